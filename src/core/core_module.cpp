#include "core/core_module.hpp"

#include "core/click.hpp"
#include "platform/scene/wiring.hpp"

namespace klipso {

namespace paths {
constexpr const char* tuber = "Menus/MainMenu/Video/Tuber";
} // namespace paths

void CoreModule::install(Scene& scene) {
    if (scene.number() != 1) return;
    const Wiring w(scene, "Click");
    SceneObject& tuber = w.object(paths::tuber);
    Click& click = tuber.add<Click>();
    click.gpc = w.text("HUD/PerTap");
    click.goldDisplay = w.text("HUD/Coins");
    click.levelText = w.text("HUD/Level");
    click.expInfo = w.text("HUD/XpText");
    click.efekt = w.particles("Menus/MainMenu/Video/Tuber/TapCoins");
    click.efekt1 = w.particles("Menus/MainMenu/Video/Tuber/TapSparks");
    click.lvlupsource = w.audio("Overlays/LevelUp/Sound");
    click.lvlupsound = click.lvlupsource->clip;
    click.lvlupanim = &w.object("Overlays/LevelUp");
    click.UserName = w.text("Menus/MainMenu/Channel/ChannelName");
    click.suby_text = w.text("Menus/MainMenu/Channel/Subscribers");
    click.wyswietlenia_text = w.text("Menus/MainMenu/Channel/Views");
    click.like_text = w.text("Menus/MainMenu/Channel/Likes");
    click.dislike_text = w.text("Menus/MainMenu/Channel/Dislikes");
    click.pluswidzowie = w.text("Overlays/LevelUp/PlusSubscribers");
    click.pluslike = w.text("Overlays/LevelUp/PlusLikes");
    click.pluswyswietlenia = w.text("Overlays/LevelUp/PlusViews");
    w.bind(paths::tuber, "Clicked", [&click] { click.Clicked(); });
    w.bind("Menus/MainMenu/LeaderboardButton", "ShowLeaderboard", [&click] { click.ShowLeaderboard(); });

    auto& bar = w.object("HUD/XpBar").add<expslider>();
    bar.click = &click;
    bar.suwakexp = w.slider("HUD/XpBar");
}

} // namespace klipso
