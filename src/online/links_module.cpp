#include "online/links_module.hpp"

#include "core/paths.hpp"
#include "online/outside_links.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/scene/wiring.hpp"
#include "platform/services/links.hpp"

namespace klipso {

namespace {

// An address the settings give must be one the links will open: a typo stops the game at start
// rather than a button doing nothing.
std::string address(const JsonField& section, const char* key) {
    const JsonField f = section.at(key);
    const std::string a = f.string();
    if (const std::string problem = web_address_problem(a); !problem.empty()) f.fail(problem);
    return a;
}

} // namespace

LinksModule::LinksModule(const ContentDir& content)
    : policy_(content.asset_path(privacy_policy::kFileName)) {
    const JsonField s = content.settings_section("links");
    s.only({"fb", "license", "recommend", "klipso"});
    links_ = {address(s, "fb"), address(s, "license"), address(s, "recommend"),
              address(s, "klipso")};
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

    auto& policy = credits.add<privacy_policy>();
    policy.shipped = policy_;
    w.bind(button("PolicyButton"), "policy", [&policy] { policy.policy(); });
    w.bind(paths::first_pick_policy, "policy", [&policy] { policy.policy(); });

    auto& reset = w.object(paths::settings_reset).add<restart>();
    reset.Przycisk = &w.object(paths::settings_reset);
    reset.confirmation = &w.object(paths::reset_confirm);
    const auto part = [](std::string_view name) {
        return paths::below(paths::reset_confirm, name);
    };
    reset.failure = &w.object(part("Card/reset_blad"));
    w.bind(paths::settings_reset, "odnowa", [&reset] { reset.odnowa(); });
    w.bind(part("Card/ConfirmButton"), "confirm_reset", [&reset] { reset.confirm_reset(); });
    w.bind(part("Card/CancelButton"), "cancel_reset", [&reset] { reset.cancel_reset(); });
}

} // namespace klipso
