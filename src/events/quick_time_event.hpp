#pragma once
// The tapping challenge: every counted tap fills the bar by one, the bar drains while the player
// pauses, and a full bar of 500 gives 60 seconds of double XP, announced by an animation and
// marked by an icon, a tint and the time left on the bar.

#include "platform/scene/scene.hpp"
#include "platform/ui/shown_text.hpp"

namespace klipso {

class quicktimeevent : public Component {
public:
    static constexpr float kGoal = 500.0f;
    static constexpr float kDoubleXpSeconds = 60.0f;
    static constexpr float kDrainDelay = 1.0f; // seconds after the last counted tap
    static constexpr float kDrainStep = 0.2f;  // seconds per drained unit

    float klikniecia = 0.0f;     // the bar's fill: counted taps minus drained units
    float czasklikniecia = 1.0f; // seconds left before draining starts
    float timer = 1.0f;          // seconds left before the next drained unit
    Slider* slider = nullptr;
    SceneObject* expwarning = nullptr;    // plays the announcement "expx3"
    float podwojnyexp = kDoubleXpSeconds; // seconds of double XP left; exactly 60 while off
    SceneObject* guzik = nullptr;         // has an image: tinted while on and after
    Sprite yes;                           // the icon while double XP is on
    Sprite no;                            // and after it ends
    Colour yescolor;
    Colour nocolor;
    Image* ikona = nullptr;
    // Shows the fill out of 500 while filling and the time left while double XP is on.
    TextElement* bar_text = nullptr;
    // The card's caption: how to fill the bar, or what double XP does while it is on.
    SceneObject* filling_caption = nullptr;
    SceneObject* double_xp_caption = nullptr;

    void create() override;
    void frame() override;
    // The taps that fill the bar.
    void Click();
    void timerek();
    void minusclick();

private:
    bool mode_on() const;
    void run_double_xp(float dt);
    void fill_and_drain(float dt);
    void end_double_xp_when_over();
    void show_mode_on_card();
    ShownText<bool, int> bar_shown_; // the time left, or the clicks made
};

} // namespace klipso
