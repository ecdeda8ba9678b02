#pragma once
// The main scene's interface and settings: the sliding menu strip and its tab icons, the themes
// and the scrolling background, the display settings, the music and the volume. Their colours,
// clips and speeds come from content/interface.json, read and checked when the game starts.

#include "platform/audio/audio.hpp"
#include "platform/scene/module.hpp"
#include "platform/ui/palette.hpp"

#include <map>
#include <string>
#include <vector>

namespace klipso {

class ContentDir;
class JsonField;

struct InterfaceLook {
    std::map<std::string, Colour, std::less<>> theme_colours; // by the theme switch's names
    Sprite slonce, ksiezyc;
    Palette dark_rest; // what the rest of the screen becomes in the dark theme
    Colour tab_chosen_icon, tab_chosen_caption, tab_other;
    std::vector<AudioClip> music;
    Colour music_on, music_off;
    float background_speed = 0.0f, background_start = 0.0f, background_end = 0.0f;
    Vec2 camera_reference{1920.0f, 1080.0f};
    Vec3 camera_zoom{1.0f, 1.0f, 1.0f};

    // Throws ContentError naming content/interface.json and the field.
    static InterfaceLook read(const JsonField& file);
};

class SettingsModule final : public GameModule {
public:
    explicit SettingsModule(const ContentDir& content);
    void install_main(Scene& scene) override;

private:
    InterfaceLook look_;
};

} // namespace klipso
