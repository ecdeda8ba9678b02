#pragma once
// The player's display and sound choices, each saved under a key of its own (0, the default,
// keeps the game as it always was) and shown on its button of the display panel. A value
// written while playing (a script's `set`) takes effect on the next frame, as a press does.
//
// - `NotationChoice`: the notation of coins and incomes, cycled through the four; the button
//   shows fifteen million in the chosen one.
// - `MotionChoice`: reduced motion: the scene moves elements at once and the window draws fades
//   only, no particles; the components in `drifting` (the background's drift) stand still.
// - `MuteChoice`: all sound off (the M key too) without touching the music switch or the volume:
//   the mixer is muted, and the volume comes back as it was.

#include "platform/scene/scene.hpp"
#include "platform/ui/shown_text.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace klipso {

// An ON/OFF button: its caption and its tint follow the saved switch.
struct SwitchLook {
    TextElement* caption = nullptr;
    Image* button = nullptr;
    Colour on{0.26f, 0.63f, 0.28f, 1.0f};
    Colour off{0.9f, 0.22f, 0.21f, 1.0f};
    void show(bool is_on) const;
};

class NotationChoice final : public Component {
public:
    TextElement* caption = nullptr;
    void frame() override;
    void next_notation();

private:
    ShownText<std::int32_t> example_;
};

class MotionChoice final : public Component {
public:
    SwitchLook look;
    std::vector<Component*> drifting;
    void create() override { frame(); }
    void frame() override;
    void toggle_reduced_motion();

private:
    std::optional<bool> applied_;
};

class MuteChoice final : public Component {
public:
    SwitchLook look;             // ON while sound plays
    SceneObject* mark = nullptr; // shown while muted
    void create() override { frame(); }
    void frame() override;
    void toggle_mute();

private:
    std::optional<bool> applied_;
};

} // namespace klipso
