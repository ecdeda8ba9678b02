/*
 * Finds the main screen's objects by path, hands them to a new Click and a new expslider, and
 * binds the tap and leaderboard handlers. Click's leaderboards pointer stays null here, and Click
 * checks it before each use.
 */
#include "core/core_module.hpp"

#include "core/click.hpp"
#include "core/paths.hpp"
#include "platform/scene/wiring.hpp"

namespace klipso {

void CoreModule::install_main(Scene& scene) {
    const Wiring w(scene, "Click");
    SceneObject& tuber = w.object(paths::tuber);
    Click& click = tuber.add<Click>();
    click.gpc = w.text(paths::per_tap);
    click.goldDisplay = w.text(paths::coins);
    click.levelText = w.text(paths::level);
    click.expInfo = w.text(paths::xp_text);
    click.efekt = w.particles(paths::tap_coins);
    click.efekt1 = w.particles(paths::tap_sparks);
    click.lvlupsource = w.audio(paths::level_up_sound);
    // Read from the source just found, so that must not be null; Click::create() puts the same
    // clip back on it.
    click.lvlupsound = click.lvlupsource->clip;
    click.lvlupanim = &w.object(paths::level_up);
    click.UserName = w.text(paths::channel_name_text);
    click.suby_text = w.text(paths::subscribers_text);
    click.wyswietlenia_text = w.text(paths::views_text);
    click.like_text = w.text(paths::likes_text);
    click.dislike_text = w.text(paths::dislikes_text);
    click.pluswidzowie = w.text(paths::plus_subscribers);
    click.pluslike = w.text(paths::plus_likes);
    click.pluswyswietlenia = w.text(paths::plus_views);
    // Both handlers hold a reference, so the component must outlive the bindings.
    w.bind(paths::tuber, "Clicked", [&click] { click.Clicked(); });
    w.bind(paths::leaderboard_button, "ShowLeaderboard", [&click] { click.ShowLeaderboard(); });

    auto& bar = w.object(paths::xp_bar).add<expslider>();
    bar.click = &click;
    bar.suwakexp = w.slider(paths::xp_bar);
}

} // namespace klipso
