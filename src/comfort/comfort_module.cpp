/*
 * Builds the comfort components when the main scene is installed and connects them to the scene's
 * objects, buttons and keys. They are all added to one holder object, and the button and key
 * handlers keep references to them, so the components must live as long as those bindings. Each
 * install function looks up its objects by path through Wiring and fills in the component's
 * pointers.
 */
#include "comfort/comfort_module.hpp"

#include "comfort/banners.hpp"
#include "comfort/choices.hpp"
#include "comfort/number_notation.hpp"
#include "comfort/shortcuts.hpp"
#include "core/click.hpp"
#include "core/paths.hpp"
#include "platform/scene/wiring.hpp"
#include "shop/gold_per_sec.hpp"
#include "ui/panel_switch.hpp"
#include "ui/themes.hpp"

#include <array>

namespace klipso {

namespace {

// Components sit on the overlays, which are always active: their creation steps run at every
// start, not when the display options are first opened, and they run after the HUD's.
constexpr std::string_view kHolder = paths::overlays;

// The order matters: the place in this list decides the number key, and is the index that menu_key
// receives.
constexpr std::array<std::string_view, 4> kTabs = {paths::main_tab, paths::upgrade_tab,
                                                   paths::level_tab, paths::case_tab};

// Pairs a screen with the name of the action that closes it, for Shortcuts to use.
struct ClosablePanel {
    std::string_view panel;
    const char* close; // "" for a screen the player must answer
};

// The names match those the buttons are bound under, such as "close_display" in install_choices; a
// renamed action has to change in both places.
constexpr ClosablePanel kPanels[] = {
    {paths::settings, "close_settings"},
    {paths::instructions, "close_instructions"},
    {paths::credits, "close_credits"},
    {paths::display_options, "close_display"},
    {paths::reset_confirm, "cancel_reset"},
    {paths::statistics, "close_statistics"},
    {paths::saves, "close_saves"},
    {paths::gift_offer, "close_gift_offer"},
    {paths::double_coins_offer, "close_double_coins_offer"},
    {paths::channel_screen, "close_channel"},
    {paths::leaderboards, "close_boards"},
    {paths::first_pick, ""},
    {paths::channel_name, ""},
    {paths::ad_card, ""},
};

void install_notation(const Wiring& w, Click& click) {
    auto& notation = w.object(kHolder).add<NumberNotation>();
    notation.click = &click;
    notation.income = &w.component<GoldPerSec>(paths::income);
    notation.coins = w.text(paths::coins);
    notation.per_tap = w.text(paths::per_tap);
    notation.per_second = w.text(paths::income);
}

// Expects the button to have a child named Caption. The ON and OFF colours are left at
// SwitchLook's defaults.
SwitchLook switch_look(const Wiring& w, const std::string& button) {
    return {.caption = w.text(button + "/Caption"), .button = w.image(button)};
}

// Returns the mute choice because install_keys needs it for the M key.
MuteChoice& install_choices(const Wiring& w) {
    const std::string card = paths::below(paths::display_options, "Card");
    auto& panel = w.object(kHolder).add<PanelSwitch>();
    panel.panel = &w.object(paths::display_options);
    // `panel` is itself a reference, so the handler refers to the component and stays valid after
    // this function returns.
    w.bind(paths::display_button, "open_display", [&panel] { panel.open(); });
    w.bind(card + "/BackButton", "close_display", [&panel] { panel.close(); });

    auto& notation = w.object(kHolder).add<NotationChoice>();
    notation.caption = w.text(card + "/NotationRow/NotationButton/Caption");
    w.bind(card + "/NotationRow/NotationButton", "next_notation",
           [&notation] { notation.next_notation(); });

    auto& motion = w.object(kHolder).add<MotionChoice>();
    motion.look = switch_look(w, card + "/MotionRow/MotionButton");
    // The background's drift is the component that reduced motion disables.
    motion.drifting.push_back(&w.component<movingtlo>(paths::background));
    w.bind(card + "/MotionRow/MotionButton", "toggle_reduced_motion",
           [&motion] { motion.toggle_reduced_motion(); });

    auto& mute = w.object(kHolder).add<MuteChoice>();
    mute.look = switch_look(w, card + "/SoundRow/SoundButton");
    // The mark lies outside the display panel's card and is shown while the sound is muted.
    mute.mark = &w.object(paths::muted_mark);
    w.bind(card + "/SoundRow/SoundButton", "toggle_mute", [&mute] { mute.toggle_mute(); });
    return mute;
}

void install_keys(Scene& scene, const Wiring& w, MuteChoice& mute) {
    auto& keys = w.object(kHolder).add<Shortcuts>();
    for (const auto tab : kTabs)
        keys.menu_tabs.push_back(&w.object(tab));
    for (const auto& p : kPanels)
        keys.panels.push_back({&w.object(p.panel), p.close});
    // Each of the item panel's detail cards closes on its own button.
    for (const auto& card : w.object(paths::item_details).children())
        keys.panels.push_back({card.get(), "close_item"});
    keys.mute = &mute;
    // Keys count from 1 and tabs from 0: "1" opens kTabs[0], "4" opens kTabs[3]. `i` is captured
    // by value, as it changes with each turn of the loop.
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        scene.keys().bind(std::to_string(i + 1), "menu_key", [&keys, i] { keys.menu_key(i); });
    scene.keys().bind("Escape", "escape", [&keys] { keys.escape(); });
    scene.keys().bind("M", "mute_key", [&keys] { keys.mute_key(); });
}

void install_banners(const Wiring& w) {
    auto& keeper = w.object(kHolder).add<BannerKeeper>();
    for (const auto banner : {paths::tuber_notice, paths::info_popup}) {
        SceneObject& o = w.object(banner);
        // BannerKeeper reads a banner's state from its animator; one without it would count as not
        // showing and never be hidden.
        o.ensure_animator();
        keeper.banners.push_back(&o);
    }
    // Every tab gets this action, so a change of menu by any of them puts the banners away.
    for (const auto tab : kTabs)
        w.bind(tab, "hide_banners", [&keeper] { keeper.hide_banners(); });
}

} // namespace

void ComfortModule::install_main(Scene& scene) {
    const Wiring w(scene, "the player's comforts");
    install_notation(w, w.component<Click>(paths::tuber));
    // Made before the keys, which store its address.
    MuteChoice& mute = install_choices(w);
    install_keys(scene, w, mute);
    install_banners(w);
}

} // namespace klipso
