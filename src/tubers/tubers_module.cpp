/*
 * Builds the shop, the first-run screens and the channel screen into a scene: it adds the
 * components, fills their pointers and values from the content table, and binds buttons to their
 * methods. The constructor reads the table and replaces missing pictures first, so the sprites
 * that install_main later copies into the cards are already settled. The shop cards share one
 * Click component and one notice, while each card has its own script and its own TuberLook. The
 * bound lambdas hold references to the added components, so a component must stay in place for as
 * long as its button can be pressed.
 */
#include "tubers/tubers_module.hpp"

#include "core/click.hpp"
#include "core/paths.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/content/layout.hpp"
#include "platform/scene/wiring.hpp"
#include "tubers/channel.hpp"
#include "tubers/level.hpp"
#include "tubers/savepostac.hpp"
#include "tubers/tuber_looks.hpp"
#include "ui/panel_switch.hpp"

#include <cstdio>
#include <filesystem>

namespace klipso {

namespace {

// Components sit on objects that are active from the start, as their creation steps must run at
// every start of the game, not when their screen is first opened.
constexpr std::string_view kShopHolder = paths::menus;
constexpr std::string_view kFirstRunHolder = paths::overlays;

constexpr const char* kEntryTemplate = "TuberEntry";

std::string entry_name(std::int32_t number) {
    // Two digits at least, so Tuber 7 becomes "Tuber07" and Tuber 47 "Tuber47"; both fit the
    // buffer with room to spare.
    char name[16];
    std::snprintf(name, sizeof name, "Tuber%02d", number);
    return name;
}

// The object at `path`, checked to carry the part that `part` looks up (a missing one stops the
// game naming the path).
template <class Part>
SceneObject* object_with(const Wiring& w, const std::string& path,
                         Part* (Wiring::*part)(std::string_view) const) {
    (w.*part)(path);
    return &w.object(path);
}

// The active mark and the payable look of a card (its buy button is none on the starting slot).
void add_look(const Wiring& w, const std::string& at, const TuberCard& card,
              std::vector<std::int32_t> active_numbers, Image* buy) {
    auto& look = w.object(kShopHolder).add<TuberLook>();
    look.click = card.click;
    look.active_numbers = std::move(active_numbers);
    // The level and the price are copied here once, so the caller must set them on the card before
    // calling add_look; a later change to the card would not reach the look.
    look.required_level = card.required_level;
    look.price = card.cost_of_character;
    look.buy = buy;
    look.choose = w.image(at + "/Choose");
    look.play_sign = &w.object(at + "/Choose/Icon");
    look.active_label = &w.object(at + "/Choose/Active");
    // The result is dropped on purpose: the lookup is made for its check that the label carries a
    // text, as in object_with.
    w.text(at + "/Choose/Active");
}

// The parts every card has, by their names in the template.
void wire_card(TuberCard& card, const Wiring& w, const std::string& at, Click& click,
               const TuberTable& table) {
    // Fills the parts that shop entries and the starting slot have in common. Values that differ,
    // such as the level, the cost and the name, are left to the caller.
    card.click = &click;
    card.required_level_text = w.text(at + "/Level");
    card.required_level_text_black = w.text(at + "/LevelShadow");
    card.cost_of_character_text = w.text(at + "/Buy/Price");
    card.cost_of_character_text_black = w.text(at + "/Buy/PriceShadow");
    card.character_text = w.text(at + "/Name");
    card.character_text_black = w.text(at + "/NameShadow");
    card.reputation_text = w.text(at + "/Rating");
    card.reputation_text_black = w.text(at + "/RatingShadow");
    card.character_image_object = object_with(w, at + "/Portrait", &Wiring::image);
    card.setactive = &w.object(at + "/Choose");
    // The notice is a single object outside the cards, so every card writes its message to the
    // same place and a newer message takes over from an older one.
    card.warning_object = object_with(w, std::string(paths::tuber_notice), &Wiring::image);
    card.notification = w.text(paths::below(paths::tuber_notice, "Message"));
    card.character_chosen = table.banner.chosen;
}

void add_shop_entry(const Wiring& w, SceneObject& panel, const Template& card,
                    const ShopTuber& tuber, Click& click, const TuberTable& table) {
    // The Tuber's number doubles as its place in the stack. Place 0 belongs to the starting slot,
    // so Tuber 1 follows it at place 1 and no shift is needed.
    SceneObject& o =
        panel.add_stacked(card, entry_name(tuber.number), static_cast<std::size_t>(tuber.number));
    // The path is taken from the object just created, so the lookups below reach this copy of the
    // template and not a neighbour's.
    const std::string at = o.path();
    Level& entry = w.object(kShopHolder).add<Level>();
    wire_card(entry, w, at, click, table);
    entry.charactername = tuber.name;
    entry.image_of_character = tuber.picture;
    entry.character_count = tuber.number;
    entry.required_level = tuber.required_level;
    entry.cost_of_character = tuber.price;
    // The script's reputation field receives the dislike rate, in dislikes per hundred likes, so a
    // higher number here means a worse rating.
    entry.reputation = tuber.dislike_rate;
    entry.buy = &w.object(at + "/Buy");
    entry.character_bought = table.banner.bought;
    entry.character_error = table.banner.error;
    entry.sound_confirm =
        object_with(w, paths::below(paths::tuber_sounds, "Confirm"), &Wiring::audio);
    entry.sound_error = object_with(w, paths::below(paths::tuber_sounds, "Error"), &Wiring::audio);
    entry.padlock = &w.object(at + "/Padlock");
    entry.slider = object_with(w, at + "/RatingBar", &Wiring::slider);
    w.bind(at + "/Buy", "KupPostac", [&entry] { entry.KupPostac(); });
    w.bind(at + "/Choose", "ustawpostac", [&entry] { entry.ustawpostac(); });
    // Comes after the level and the cost are set, since add_look copies them. A shop card is
    // active for one number, its own.
    add_look(w, at, entry, {tuber.number}, w.image(at + "/Buy"));
}

// The starting slot is never bought: no buy button, no padlock, and until a starting Tuber is
// picked it shows the stand-in picture and a choose button that cannot be pressed.
void add_starting_slot(const Wiring& w, SceneObject& panel, const Template& card, Click& click,
                       const TuberTable& table) {
    SceneObject& o = panel.add_stacked(card, "StartSlot", 0);
    const std::string at = o.path();
    // Hidden but not removed: wire_card still looks up the price texts under Buy, and would not
    // find them if the button were gone.
    w.object(at + "/Buy").set_active(false);
    w.object(at + "/Padlock").set_active(false);
    w.image(at + "/Portrait")->sprite = table.missing_picture;
    w.button(at + "/Choose")->interactable = false;
    // The slot has no bar of its own to drive: it shows the rating of the rate it displays.
    w.slider(at + "/RatingBar")->set_value(rating_percentage(table.starting_slot.reputation));
    lvlstart& slot = w.object(kShopHolder).add<lvlstart>();
    // The slot's own values are set after the shared parts and before add_look, which reads the
    // level and the cost from it.
    wire_card(slot, w, at, click, table);
    slot.zenbolt = table.starting_slot.zenbolt;
    slot.mirraq = table.starting_slot.mirraq;
    slot.reputation = table.starting_slot.reputation;
    slot.required_level = table.starting_slot.required_level;
    slot.cost_of_character = table.starting_slot.cost;
    w.bind(at + "/Choose", "ustawpostac", [&slot] { slot.ustawpostac(); });
    // Either starting Tuber (102 and 103 show their pictures on the main screen too).
    add_look(w, at, slot, {kFirstStartingTuber, kSecondStartingTuber, 102, 103}, nullptr);
}

void install_shop(const Wiring& w, const SceneLayout& layout, const TuberTable& table,
                  Click& click) {
    SceneObject& panel = w.list(paths::tuber_panel);
    // One template serves the starting slot and the 47 shop entries; each call to add_stacked
    // makes a separate card from it.
    const Template card = layout.make_template(kEntryTemplate, {});
    add_starting_slot(w, panel, card, click, table);
    for (const auto& tuber : table.tubers)
        add_shop_entry(w, panel, card, tuber, click, table);

    auto& layout_script = w.object(kShopHolder).add<postac_script>();
    layout_script.panel_postaci = &panel;
    // Counts the shop Tubers without the starting slot: 47, although the panel holds 48 cards.
    layout_script.liczba_postaci = static_cast<std::int32_t>(table.tubers.size());
    // Position and height are read once the cards are in the panel, so whatever stacking them did
    // to its rectangle is included.
    layout_script.y = panel.rect.position.y;
    layout_script.height = panel.rect.size.y;
}

void install_first_run(const Wiring& w, const TuberTable& table, SceneObject& tuber_button) {
    auto& first_run = w.object(kFirstRunHolder).add<savepostac>();
    first_run.btnklik = &tuber_button;
    // Numbers start at 1 and the array at 0, so Tuber 1 goes to index 0 and Tuber 47 to index 46.
    // The table's numbering check keeps this index in range.
    for (const auto& t : table.tubers)
        first_run.jpg[static_cast<std::size_t>(t.number - 1)] = t.picture;
    first_run.wybor1jpg = table.starting_slot.zenbolt;
    first_run.wybor2jpg = table.starting_slot.mirraq;
    first_run.menuwyboru = &w.object(paths::first_pick);
    first_run.menupseudonim = &w.object(paths::channel_name);
    const std::string name(paths::channel_name);
    first_run.wpisz = w.input(name + "/Card/NameField");
    first_run.warning = w.text(name + "/Card/Warning");
    const std::string pick(paths::first_pick);
    w.bind(pick + "/Card/Zenbolt/Pick", "wyborek1", [&first_run] { first_run.wyborek1(); });
    w.bind(pick + "/Card/MirraQ/Pick", "wyborek2", [&first_run] { first_run.wyborek2(); });
    w.bind(name + "/Card/ConfirmName", "wybornazwy", [&first_run] { first_run.wybornazwy(); });
    // Submitting the text field does the same as pressing the confirm button, so both ways go
    // through one method and its checks.
    first_run.wpisz->on_submit = [&first_run] { first_run.wybornazwy(); };
}

void install_channel(const Wiring& w, const TuberTable& table) {
    const std::string screen(paths::channel_screen);
    auto& channel = w.object(screen).add<ytmanager>();
    channel.wpisz = w.input(screen + "/Card/TitleField");
    channel.menuytber = &w.object(screen);
    channel.warning = w.text(screen + "/Card/Warning");
    channel.wybor = table.channel.chosen;
    channel.wybornie = table.channel.other;
    // Avatars count from 1 in object names and in clickav, but from 0 in the array: Avatar3 is
    // stored at index 2 and its button calls clickav(3). The lambda takes k by value because the
    // loop variable is gone by the time the button is pressed.
    for (int k = 1; k <= 4; ++k) {
        const std::string button = screen + "/Card/Avatars/Avatar" + std::to_string(k);
        channel.avatar[static_cast<std::size_t>(k - 1)] = object_with(w, button, &Wiring::image);
        w.bind(button, "clickav" + std::to_string(k), [&channel, k] { channel.clickav(k); });
    }
    w.bind(screen + "/Card/ConfirmTitle", "wybornazwy", [&channel] { channel.wybornazwy(); });
    w.bind(screen + "/Card/Close", "close_channel", [&channel] { channel.close(); });
    channel.wpisz->on_submit = [&channel] { channel.wybornazwy(); };

    const std::string bar(paths::title_bar);
    auto& display = w.object(bar).add<tytuliavatar>();
    display.tytul = w.text(bar + "/Title");
    display.avatar = object_with(w, bar + "/Avatar", &Wiring::image);
    // Five pictures against four buttons: index 0 is the picture shown before a choice, so here
    // avatar k sits at index k, not k - 1.
    display.av = table.channel.avatars;
    // The avatar in the title bar is the way into the channel screen, so the display and the
    // screen's script are wired in the same function.
    w.bind(bar + "/Avatar", "open_channel", [&channel] { channel.open(); });
}

} // namespace

// The layout is kept by reference and used again in install_main, so it must outlive the module.
// The content directory and the log serve during construction alone.
TubersModule::TubersModule(const ContentDir& content, const SceneLayout& layout, Log& log)
    : table_(TuberTable::read(JsonField(content.read("tubers.json"), "content/tubers.json", ""))),
      layout_(layout) {
    table_.replace_missing_pictures(
        [&content](const Sprite& s) {
            // Sprite ids carry no extension, so either a .png or an .svg file of that name counts
            // as present.
            return std::filesystem::exists(content.asset_path(s.id + ".png")) ||
                   std::filesystem::exists(content.asset_path(s.id + ".svg"));
        },
        log);
}

void TubersModule::install_main(Scene& scene) {
    const Wiring w(scene, "the Tuber shop");
    SceneObject& tuber_button = w.object(paths::tuber);
    Click& click = w.component<Click>(paths::tuber);
    install_shop(w, layout_, table_, click);
    install_first_run(w, table_, tuber_button);
    install_channel(w, table_);
}

} // namespace klipso
