/*
 * Turns content/interface.json into an InterfaceLook, with unknown or malformed fields rejected
 * while it is read, and then uses that look to equip the main scene. Each install function adds
 * components to scene objects, fills in their targets and colours, and binds buttons to their
 * methods. The handlers capture the components and not the Wiring, which lasts only for the
 * install call. The theme switch keeps a pointer to the look's dark palette, so the module must
 * outlive the scene.
 */
#include "ui/settings_module.hpp"

#include "core/paths.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/scene/wiring.hpp"
#include "ui/display.hpp"
#include "ui/menu_manager.hpp"
#include "ui/music.hpp"
#include "ui/panel_switch.hpp"
#include "ui/themes.hpp"

#include <array>

namespace klipso {

namespace {

// The names serve both as the JSON keys and as the keys of theme_colours. install_themes and
// read_dark_rest fetch colours with at(), which throws for a name absent from this list, so a new
// theme colour has to be added here as well.
constexpr std::array<const char*, 12> kThemeColours = {
    "bialy", "szary",  "szarobury",   "usernameklolor", "tlobiale",   "tlociemne",
    "paski", "paski2", "banerybiale", "baneryciemne",   "efektbialy", "efektciemny"};

// A dark colour is a theme colour by name or "#rrggbb".
Colour dark_colour(const JsonField& f, const InterfaceLook& look) {
    // Names are resolved against theme_colours, which must be filled before this is called. With
    // "paski" the result is whatever colour the file gave for paski; an unknown name fails on the
    // field itself.
    const std::string s = f.string();
    if (s.starts_with("#")) return f.colour();
    const auto it = look.theme_colours.find(s);
    if (it == look.theme_colours.end()) f.fail("is neither #rrggbb nor a theme colour's name");
    return it->second;
}

// Calls `read` with each member of the array at `key`.
template <class Read>
void each(const JsonField& list, std::string_view key, Read read) {
    const JsonField items = list.at(key);
    for (std::size_t i = 0; i < items.size(); ++i)
        read(items.at(i));
}

// Fills dark_rest with the light-to-dark swaps for images, texts and sprites, then checks them
// against the colours Motywy::apply sets. The check comes last because it needs the complete
// palette.
void read_dark_rest(const JsonField& dark, InterfaceLook& look) {
    dark.only({"tints", "texts", "sprites"});
    each(dark, "tints", [&](const JsonField& t) {
        t.only({"sprite", "light", "dark"});
        // A tint swap is tied to a sprite as well as a light colour, whereas a text swap below
        // depends on the colour alone.
        look.dark_rest.swap_tint({t.at("sprite").string()}, t.at("light").colour(),
                                 dark_colour(t.at("dark"), look));
    });
    each(dark, "texts", [&](const JsonField& t) {
        t.only({"light", "dark"});
        look.dark_rest.swap_text(t.at("light").colour(), dark_colour(t.at("dark"), look));
    });
    each(dark, "sprites", [&](const JsonField& t) {
        t.only({"light", "dark"});
        look.dark_rest.swap_sprite({t.at("light").string()}, {t.at("dark").string()});
    });
    // The theme's own targets take these colours in the dark theme: swapping them again would
    // undo the theme.
    for (const char* name : {"bialy", "szary"})
        if (look.dark_rest.replaces_text(look.theme_colours.at(name)))
            dark.fail(std::string("swaps the dark theme's own text colour ") + name);
    // These are the dark colours Motywy::apply gives to its images: the large backdrop, the bars
    // and the banners. If apply starts using another dark colour for an image, it belongs in this
    // list too.
    for (const char* name : {"tlociemne", "paski", "baneryciemne"})
        if (look.dark_rest.replaces_tint(look.theme_colours.at(name)))
            dark.fail(std::string("swaps the dark theme's own colour ") + name);
}

// The size is checked first, so a list of two or four numbers is refused and not cut short or
// padded.
Vec3 vec3(const JsonField& f) {
    if (f.size() != 3) f.fail("must be three numbers");
    return {f.at(0).real(), f.at(1).real(), f.at(2).real()};
}

} // namespace

// Sections are read in a fixed order, and each only() call names the keys its object may hold, so
// a new setting must be added to that list as well as read. The first bad field ends the read, and
// no partly filled look is returned.
InterfaceLook InterfaceLook::read(const JsonField& file) {
    file.only({"comment", "themes", "tabs", "music", "background", "camera"});
    InterfaceLook look;
    const JsonField themes = file.at("themes");
    themes.only({"colours", "slonce", "ksiezyc", "dark"});
    const JsonField colours = themes.at("colours");
    // Each listed colour is required, as at() is asked for every name.
    for (const char* name : kThemeColours)
        look.theme_colours[name] = colours.at(name).colour();
    look.slonce = {themes.at("slonce").string()};
    look.ksiezyc = {themes.at("ksiezyc").string()};
    // Must follow the colour loop: dark entries may refer to theme colours by name, and the final
    // checks look up five of them.
    read_dark_rest(themes.at("dark"), look);

    const JsonField tabs = file.at("tabs");
    tabs.only({"bialy", "czerwony", "szary"});
    look.tab_chosen_icon = tabs.at("bialy").colour();
    look.tab_chosen_caption = tabs.at("czerwony").colour();
    look.tab_other = tabs.at("szary").colour();

    const JsonField music = file.at("music");
    music.only({"clips", "zielony", "czerwony"});
    each(music, "clips", [&](const JsonField& c) { look.music.push_back({c.string()}); });
    // An empty list would leave musicchanger with nothing to play, since its frame() returns at
    // once without clips. The failure is raised on the clips field so the message points there.
    if (look.music.empty()) music.at("clips").fail("must name at least one clip");
    look.music_on = music.at("zielony").colour();
    look.music_off = music.at("czerwony").colour();

    const JsonField back = file.at("background");
    back.only({"speed", "startX", "endX"});
    look.background_speed = back.at("speed").real();
    look.background_start = back.at("startX").real();
    look.background_end = back.at("endX").real();

    const JsonField cam = file.at("camera");
    cam.only({"ReferenceResolution", "ZoomFactor"});
    look.camera_reference = cam.at("ReferenceResolution").vec2();
    look.camera_zoom = vec3(cam.at("ZoomFactor"));
    return look;
}

SettingsModule::SettingsModule(const ContentDir& content)
    : look_(InterfaceLook::read(
          JsonField(content.read("interface.json"), "content/interface.json", ""))) {}

namespace {

// Gives menumanager both the object of each menu, for its canvas, and the object's layout
// rectangle, for the slide. The four tabs then call the manager's methods.
void install_menus(const Wiring& w) {
    auto& menus = w.object(paths::menus).add<menumanager>();
    // Takes the manager's fields by reference, so one call fills the three that belong to one
    // menu.
    const auto menu = [&](std::string_view path, RectLayout*& rect, SceneObject*& object,
                          float& y) {
        object = &w.object(path);
        rect = &object->rect;
        // Replaces the default height in menumanager. The slide changes x but targets this y, so a
        // menu keeps the height it had at install.
        y = object->rect.position.y; // the layout's height of each menu
    };
    menu(paths::main_menu, menus.mainMenu, menus.mainMenuM, menus.mainmenuy);
    menu(paths::upgrade_menu, menus.upgradeMenu, menus.upgradeMenuM, menus.upgrademenuy);
    menu(paths::level_menu, menus.levelMenu, menus.levelMenuM, menus.levelmenuy);
    menu(paths::case_menu, menus.caseMenu, menus.caseMenuM, menus.casemenuy);
    w.bind(paths::main_tab, "mainMenu_c", [&menus] { menus.mainMenu_c(); });
    w.bind(paths::upgrade_tab, "upgradeMenu_c", [&menus] { menus.upgradeMenu_c(); });
    w.bind(paths::level_tab, "levelMenu_c", [&menus] { menus.levelMenu_c(); });
    w.bind(paths::case_tab, "caseMenu_c", [&menus] { menus.caseMenu_c(); });
}

// Each tab marks its own icon chosen and the three others not.
void install_tab_icons(const Wiring& w, const InterfaceLook& look) {
    // The order matters only in that icons[i] belongs to tabs[i]; the loops below rely on that
    // pairing.
    const std::array<std::string_view, 4> tabs = {paths::main_tab, paths::upgrade_tab,
                                                  paths::level_tab, paths::case_tab};
    // Filled completely before anything is bound, because each tab's handlers reach the icons of
    // all four tabs.
    std::array<colorchanger*, 4> icons{};
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        SceneObject& tab = w.object(tabs[i]);
        auto& cc = tab.add<colorchanger>();
        cc.ikona = w.image(paths::below(tabs[i], "Icon"));
        // Looks at direct children only. If several carry text, the last one becomes the caption;
        // if none does, TextIkony is left as it was.
        for (const auto& child : tab.children())
            if (child->text) cc.TextIkony = child->text.get();
        cc.bialy = look.tab_chosen_icon;
        cc.czerwony = look.tab_chosen_caption;
        cc.szary = look.tab_other;
        icons[i] = &cc;
    }
    // Binds four handlers to each tab, sixteen in all. Pressing tabs[1] calls clickikon on
    // icons[1] and clickotherikon on icons 0, 2 and 3, so exactly one tab ends up chosen whatever
    // was chosen before.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        for (std::size_t j = 0; j < tabs.size(); ++j) {
            // Copied into the handler by value: the array is local and is gone by the time a tab
            // is pressed.
            colorchanger* cc = icons[j];
            if (i == j)
                w.bind(tabs[i], "clickikon", [cc] { cc->clickikon(); });
            else
                w.bind(tabs[i], "clickotherikon", [cc] { cc->clickotherikon(); });
        }
}

// The switches sit on the scene's root, which is always active: they set the saved theme, music
// and volume when the scene starts, though the settings panel that shows them is closed.
void install_themes(const Wiring& w, const InterfaceLook& look) {
    // An empty path stands for the scene's root.
    auto& m = w.object("").add<Motywy>();
    // Copies the colour out of the look, so the theme switch holds its own colours and shares only
    // the palette.
    const auto c = [&](const char* name) { return look.theme_colours.at(name); };
    m.bialy = c("bialy");
    m.szary = c("szary");
    m.szarobury = c("szarobury");
    m.usernameklolor = c("usernameklolor");
    m.tlobiale = c("tlobiale");
    m.tlociemne = c("tlociemne");
    m.paski = c("paski");
    m.paski2 = c("paski2");
    m.banerybiale = c("banerybiale");
    m.baneryciemne = c("baneryciemne");
    m.efektbialy = c("efektbialy");
    m.efektciemny = c("efektciemny");
    m.slonce = look.slonce;
    m.ksiezyc = look.ksiezyc;
    // A plain pointer to a camera that the scene object owns.
    m.kamera = w.object(paths::camera).camera.get();
    m.tytul = w.text(paths::coins);
    m.wyswietlenia = w.text(paths::views_text);
    m.like = w.text(paths::likes_text);
    m.dislike = w.text(paths::dislikes_text);
    m.nazwa = w.text(paths::channel_name_text);
    m.subskrypcje = w.text(paths::subscribers_text);
    m.pasek1 = w.image(paths::hud_bar);
    m.pasek2 = w.image(paths::tab_bar);
    m.pasekduzy = w.image(paths::video_backdrop);
    m.pasekmaly = w.image(paths::video_frame);
    m.pasekmaly1 = w.image(paths::video_time_bar);
    m.baner1 = w.image(paths::channel_card_panel);
    m.baner2 = w.image(paths::settings_card);
    m.baner3 = w.image(paths::credits_card);
    m.baner4 = w.image(paths::instructions_card);
    m.efekt = w.particles(paths::tap_sparks);
    m.jpgksiezycslonce = w.image(paths::settings_theme);
    // Points into the module's look and is not a copy; apply() hands it to the scene each time the
    // dark theme is set.
    m.dark_palette = &look.dark_rest;
    w.bind(paths::settings_theme, "Motyw", [&m] { m.Motyw(); });

    auto& scroll = w.object(paths::background).add<movingtlo>();
    // The scrolling background is independent of the theme and takes just its speed and its two x
    // positions from the look.
    scroll.speed = look.background_speed;
    scroll.startX = look.background_start;
    scroll.endX = look.background_end;
}

// Sets up the camera's frame rate and scaling components, then the video with its full-screen
// button. That component receives every object it works on from here.
void install_display(const Wiring& w, const InterfaceLook& look) {
    SceneObject& cam = w.object(paths::camera);
    cam.add<fpsmax>();
    auto& scaler = cam.add<CameraAspectRatioScaler>();
    scaler.ReferenceResolution = look.camera_reference;
    scaler.ZoomFactor = look.camera_zoom;
    // The main menu's canvas draws with the scene's camera; it draws a whole frame at the start.
    SceneObject& main_menu = w.object(paths::main_menu);
    // ensure_canvas() comes first because the camera is assigned on the canvas it returns.
    main_menu.ensure_canvas().camera = cam.camera.get();
    cam.add<camera>().objekt = &main_menu;

    SceneObject& video = w.object(paths::video);
    video.add<naprzebudzenie>().objekt = &w.object(paths::video_backdrop);
    auto& fs = video.add<fullscreen>();
    fs.film = &video;
    fs.click = &w.object(paths::tuber);
    fs.image = &w.object(paths::video_screen);
    fs.panel = &w.object(paths::channel_card);
    fs.pasek = &w.object(paths::video_backdrop);
    fs.osczasu = &w.object(paths::video_time_bar);
    fs.btnsize = &w.object(paths::video_size);
    fs.fullsize = {"ui/fullsize"};
    fs.minsize = {"ui/minsize"};
    w.bind(paths::video_size, "klikwfs", [&fs] { fs.klikwfs(); });
    // The video's volume button leads to the volume setting.
    auto& settings = w.component<PanelSwitch>(paths::settings);
    // Uses the PanelSwitch that LanguageModule adds to the settings panel, so that module has to
    // be installed before this one. Adding a second switch here would duplicate it.
    w.bind(paths::video_volume, "open_volume_settings", [&settings] { settings.open(); });
}

// Connects the player, its on/off switch and the volume slider.
void install_music(const Wiring& w, const InterfaceLook& look) {
    SceneObject& player = w.object(paths::music);
    auto& changer = player.add<musicchanger>();
    changer.clips = look.music;
    changer.audioSource = w.audio(paths::music);

    // Sits on the root and not on the player, because the switch deactivates the player object and
    // must itself stay active to turn it on again.
    auto& toggle = w.object("").add<muzyczkens>();
    toggle.muzyka = &player;
    toggle.btn = &w.object(paths::settings_music);
    toggle.btn_napis = w.text(paths::below(paths::settings_music, "Caption"));
    toggle.zielony = look.music_on;
    toggle.czerwony = look.music_off;
    w.bind(paths::settings_music, "muzykaatyka", [&toggle] { toggle.muzykaatyka(); });

    SceneObject& root = w.object("");
    auto& volume = root.add<glosnosc>();
    volume.audioMixer = root.scene().runtime().mixer;
    // Dereferenced at once, so the scene must have a slider at this path.
    Slider& slider = *w.slider(paths::settings_volume);
    slider.change_handler = "SetVolume";
    // Has to be set by the time slidervolume::create() runs: when the saved volume equals the
    // slider's current value, create() calls on_change itself to get the volume to the mixer.
    slider.on_change = [&volume](float v) { volume.SetVolume(v); };
    root.add<slidervolume>().suwak = &slider;
}

} // namespace

// The look must stay at the same address after this call, since install_themes stores a pointer
// into it.
void SettingsModule::install_main(Scene& scene) {
    const Wiring w(scene, "the interface and settings");
    install_menus(w);
    install_tab_icons(w, look_);
    install_themes(w, look_);
    install_display(w, look_);
    install_music(w, look_);
}

} // namespace klipso
