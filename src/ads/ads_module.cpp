/*
 * Reads the ad settings and connects the ad components to the scene's objects. The constructor
 * loads the unit identifiers and the offers' looks once; install_main then uses them to fill each
 * scene it is given. It puts the overlay, the two dialog offers, the banner and the menu
 * interstitial on one host object, while a free-purchase offer goes on each shop entry's own
 * object. The four kinds of offer share the module's failure limiter, and the button handlers
 * bound here lead back into the components.
 */
#include "ads/ads_module.hpp"

#include "ads/ad_overlay.hpp"
#include "ads/banner_ad.hpp"
#include "ads/coins_and_xp_offer.hpp"
#include "ads/double_coins_offer.hpp"
#include "ads/free_purchase_offer.hpp"
#include "core/click.hpp"
#include "core/paths.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/scene/wiring.hpp"
#include "shop/item_manager.hpp"
#include "shop/upgrade_manager.hpp"
#include "ui/panel_switch.hpp"

#include <vector>

namespace klipso {

namespace {

// Runs before the entry's own buy handler: the coins are compared with the price the player
// saw, not with the next one that a purchase in the same press has just set.
void bind_first(Button& button, std::string handler, std::function<void()> call) {
    button.on_press.insert(button.on_press.begin(), Binding{std::move(handler), std::move(call)});
}

// Fills the overlay's parts from fixed paths under the card panel and the banner. Only the bottom
// banner gets a place, so show_banner logs an error for a top one and shows nothing.
void install_screen(const Wiring& w, AdOverlay& overlay) {
    const std::string panel(paths::ad_card_panel);
    overlay.card.root = &w.object(paths::ad_card);
    overlay.card.panel = w.image(panel);
    overlay.card.picture = w.image(panel + "/Picture");
    overlay.card.title = w.text(panel + "/Title");
    overlay.card.line = w.text(panel + "/Line");
    overlay.card.badge = w.text(panel + "/Badge");
    overlay.card.countdown = w.text(panel + "/Countdown");
    overlay.card.close = &w.object(panel + "/Close");
    overlay.card.close_label = w.text(panel + "/Close/Label");
    overlay.card.skip = &w.object(panel + "/Skip");
    overlay.card.skip_label = w.text(panel + "/Skip");
    w.bind(panel + "/Close", "close_ad", [&overlay] { overlay.close_ad(); });
    w.bind(panel + "/Skip", "skip_ad", [&overlay] { overlay.skip_ad(); });

    const std::string banner(paths::ad_banner);
    overlay.bottom_banner.root = &w.object(banner);
    overlay.bottom_banner.panel = w.image(banner);
    overlay.bottom_banner.picture = w.image(banner + "/Picture");
    overlay.bottom_banner.title = w.text(banner + "/Title");
    overlay.bottom_banner.badge = w.text(banner + "/Badge");
}

// An offer dialog: its opening button, and a "Yes" that leaves the dialog once the video is up.
template <class Offer>
void install_dialog(const Wiring& w, Offer& offer, std::string_view dialog,
                    std::string_view open_at, const char* open_handler) {
    SceneObject* panel = &w.object(dialog);
    w.bind(open_at, open_handler, [panel] { show_screen(panel, true); });
    const std::string yes = paths::below(dialog, "Card/YesButton");
    w.bind(yes, "ShowAd", [&offer] { offer.ShowAd(); });
    // The second handler of "Yes" closes the dialog only if a video is really showing, so when
    // none was ready the dialog stays open and the player can press again. It has to run after
    // ShowAd, which is what starts the video.
    w.bind(yes, "leave_offer_for_video", [panel, &offer] {
        if (offer.runtime().ads && offer.runtime().ads->rewarded_video().showing())
            show_screen(panel, false);
    });
}

// Gives one shop entry its own offer. `served` names the member that points back at the entry (um
// in buyrew, im in buyrew2), so one template does for both kinds. An entry without a buy button
// still gets the offer, but no press reaches it.
template <class Offer, class Entry>
void add_free_purchase(Entry& entry, Entry* Offer::*served, const std::string& unit,
                       const std::shared_ptr<RepeatLimiter>& lines) {
    auto& offer = entry.object().template add<Offer>();
    offer.*served = &entry;
    offer.adUnitId = unit;
    // The shared limiter replaces the offer's own, so the same failure reported by many entries
    // does not fill the log with one line for each of them.
    offer.failure_lines = lines;
    if (entry.wylacznikbtn && entry.wylacznikbtn->button)
        bind_first(*entry.wylacznikbtn->button, "klik_nomoney", [&offer] { offer.klik_nomoney(); });
}

} // namespace

AdUnits read_ad_units(const ContentDir& content) {
    const JsonField ads = content.settings_section("ads");
    ads.only({"provider", "units", "house"});
    const std::string provider = ads.string_or("provider", "house");
    if (provider != "house")
        ads.at("provider").fail("unknown provider \"" + provider + "\" (known: house)");
    const JsonField u = ads.at("units");
    u.only({"rewarded_coins_and_xp", "rewarded_double_coins", "rewarded_free_purchase",
            "interstitial_menu", "banner_main"});
    // The values must stand in the order of the fields of AdUnits: all five are strings, so two
    // swapped ones would still compile and send an offer to the wrong unit.
    return {u.at("rewarded_coins_and_xp").string(), u.at("rewarded_double_coins").string(),
            u.at("rewarded_free_purchase").string(), u.at("interstitial_menu").string(),
            u.at("banner_main").string()};
}

AdsModule::AdsModule(const ContentDir& content) : units_(read_ad_units(content)) {
    const Json file = content.read("offers.json");
    const JsonField root(file, "content/offers.json", "");
    root.only({"comment", "popup_tint", "double_coins"});
    looks_.popup_tint = root.at("popup_tint").colour();
    const JsonField mode = root.at("double_coins");
    mode.only({"yes", "no", "yescolor", "nocolor"});
    looks_.yes.id = mode.at("yes").string();
    looks_.no.id = mode.at("no").string();
    looks_.yescolor = mode.at("yescolor").colour();
    looks_.nocolor = mode.at("nocolor").colour();
}

void AdsModule::install_main(Scene& scene) {
    const Wiring w(scene, "the ads");
    SceneObject& host = w.object(paths::ad_screen);
    // The screen first: a network that shows something at once finds it.
    install_screen(w, host.add<AdOverlay>());

    auto& coins = host.add<rewardads>();
    coins.adUnitId = units_.rewarded_coins_and_xp;
    coins.failure_lines = failure_lines_;
    coins.click = &w.component<Click>(paths::tuber);
    coins.niepostac = looks_.popup_tint;
    coins.textowo = &w.object(paths::info_popup);
    coins.text = w.text(paths::info_popup_text);
    install_dialog(w, coins, paths::gift_offer, paths::gift_button, "open_gift_offer");

    auto& doubled = host.add<rewardads2>();
    doubled.adUnitId = units_.rewarded_double_coins;
    doubled.failure_lines = failure_lines_;
    doubled.guzik = &w.object(paths::double_coins_button);
    w.button(paths::double_coins_button);
    w.image(paths::double_coins_button);
    doubled.czas = w.text(paths::below(paths::double_coins_row, "WatchTime"));
    doubled.ikona = w.image(paths::below(paths::double_coins_row, "Icon"));
    doubled.yes = looks_.yes;
    doubled.no = looks_.no;
    doubled.yescolor = looks_.yescolor;
    doubled.nocolor = looks_.nocolor;
    // Needs a button object that carries an image, since the tint is written straight through
    // guzik->image.
    doubled.guzik->image->tint = looks_.nocolor; // the starting look: the mode is off
    doubled.ikona->sprite = looks_.no;
    install_dialog(w, doubled, paths::double_coins_offer, paths::double_coins_button,
                   "open_double_coins_offer");

    // Only entries already in the scene get an offer, so this has to run after the shop's entries
    // are there.
    for (UpgradeManager* entry : scene.components_of<UpgradeManager>())
        add_free_purchase<buyrew>(*entry, &buyrew::um, units_.rewarded_free_purchase,
                                  failure_lines_);
    for (ItemManager* entry : scene.components_of<ItemManager>())
        add_free_purchase<buyrew2>(*entry, &buyrew2::im, units_.rewarded_free_purchase,
                                   failure_lines_);

    host.add<BannerAd>().adUnitId = units_.banner_main;
    auto& menu_ads = host.add<adsmenu>();
    menu_ads.adUnitId = units_.interstitial_menu;
    // The four tabs share one counter, so presses on different tabs add up: four raise ilosc from
    // 0 to 4, and the fifth, on whichever tab, finds it above 3, resets it and asks for the
    // interstitial.
    for (const std::string_view tab :
         {paths::main_tab, paths::upgrade_tab, paths::level_tab, paths::case_tab})
        w.bind(tab, "click", [&menu_ads] { menu_ads.click(); });
}

} // namespace klipso
