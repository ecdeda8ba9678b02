/*
 * Wires the buttons for outside links, the privacy policy, the full reset and the start scene's
 * play button. The constructor reads the addresses and the policy's path once, and each install
 * then copies them into components newly added to that scene. The button handlers capture those
 * components by reference, so a handler must not outlive its component.
 */
#include "online/links_module.hpp"

#include "core/paths.hpp"
#include "online/outside_links.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/scene/wiring.hpp"

namespace klipso {

// An address that is no web address is the links' to refuse when pressed, with a line in the log.
LinksModule::LinksModule(const ContentDir& content)
    : policy_(content.asset_path(privacy_policy::kFileName)) {
    const JsonField s = content.settings_section("links");
    s.only({"fb", "license", "recommend", "klipso"});
    // Filled by position in the order of LinkSettings; all four are strings, so the compiler would
    // not notice a swap.
    links_ = {s.at("fb").string(), s.at("license").string(), s.at("recommend").string(),
              s.at("klipso").string()};
}

void LinksModule::install_start(Scene& scene) {
    const Wiring w(scene, "the play button");
    auto& play = w.object(paths::play_button).add<swicthscene>();
    w.bind(paths::play_button, "sceneloader", [&play] { play.sceneloader(); });
}

void LinksModule::install_main(Scene& scene) {
    const Wiring w(scene, "the links and the reset");
    SceneObject& credits = w.object(paths::credits_card);
    const auto button = [](std::string_view name) {
        return paths::below(paths::credits_card, name);
    };

    auto& urls = credits.add<url>();
    urls.fb_address = links_.fb;
    urls.license_address = links_.license;
    urls.recommend_address = links_.recommend;
    w.bind(button("FacebookButton"), "fb", [&urls] { urls.fb(); });
    w.bind(button("LicenseButton"), "license", [&urls] { urls.license(); });
    w.bind(button("RecommendButton"), "recommend", [&urls] { urls.recommend(); });

    auto& channel = credits.add<urlklipso>();
    channel.ytber = links_.klipso;
    w.bind(button("ChannelButton"), "klik", [&channel] { channel.klik(); });

    // One component serves two buttons, in the credits and in the first run, so both open the same
    // document.
    auto& policy = credits.add<privacy_policy>();
    policy.shipped = policy_;
    w.bind(button("PolicyButton"), "policy", [&policy] { policy.policy(); });
    w.bind(paths::first_pick_policy, "policy", [&policy] { policy.policy(); });

    // The settings button only opens the confirmation; nothing is erased until confirm_reset runs
    // from the card's own button.
    auto& reset = w.object(paths::settings_reset).add<restart>();
    reset.Przycisk = &w.object(paths::settings_reset);
    reset.confirmation = &w.object(paths::reset_confirm);
    const auto part = [](std::string_view name) {
        return paths::below(paths::reset_confirm, name);
    };
    // This message sits inside the confirmation card. When a reset fails, confirm_reset returns
    // before hiding the card, so the message can be seen and the player can retry or cancel;
    // odnowa hides it again at the next opening.
    reset.failure = &w.object(part("Card/reset_blad"));
    w.bind(paths::settings_reset, "odnowa", [&reset] { reset.odnowa(); });
    w.bind(part("Card/ConfirmButton"), "confirm_reset", [&reset] { reset.confirm_reset(); });
    w.bind(part("Card/CancelButton"), "cancel_reset", [&reset] { reset.cancel_reset(); });
}

} // namespace klipso
