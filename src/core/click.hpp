#pragma once
// The player's state and the heart of the main screen: coins, XP, level and the channel's counts.
// Other components read and write these fields directly; every frame saves them.

#include "core/leaderboards.hpp"
#include "core/numbers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/shown_text.hpp"

#include <cstdint>

namespace klipso {

class Click : public Component {
public:
    TextElement* gpc = nullptr;         // per-tap income
    TextElement* goldDisplay = nullptr; // coins
    TextElement* levelText = nullptr;
    float gold = 0.0f;
    std::int32_t goldperclick = 1;
    float exp = 0.0f;
    TextElement* expInfo = nullptr; // "XP/needed"
    float expMax = 100.0f;
    std::int32_t lvl = 1;
    ParticleEffect* efekt = nullptr;
    ParticleEffect* efekt1 = nullptr;
    AudioClip lvlupsound;
    AudioSource* lvlupsource = nullptr;
    SceneObject* lvlupanim = nullptr; // level-up panel; its animator has the state "nowypoziom"
    TextElement* UserName = nullptr;
    float suby = 0.0f;
    TextElement* suby_text = nullptr;
    float wyswietlenia = 0.0f;
    TextElement* wyswietlenia_text = nullptr;
    float like = 0.0f;
    TextElement* like_text = nullptr;
    float dislike = 0.0f; // recomputed from `like` every frame, never saved
    TextElement* dislike_text = nullptr;
    TextElement* pluswidzowie = nullptr;     // level-up gain lines: subscribers,
    TextElement* pluslike = nullptr;         // likes,
    TextElement* pluswyswietlenia = nullptr; // views
    Leaderboards* leaderboards = nullptr;    // where level-ups post (set by the online module)

    void create() override;
    void frame() override;
    // Writes the fields changed since the last frame's save (what a handler did since), and
    // nothing else: a value set in the saved state meanwhile is not overwritten with an old one.
    void before_save() override;

    // The tap on the active Tuber's picture.
    void Clicked();
    // Opens the list of all leaderboards.
    void ShowLeaderboard();

private:
    struct Saved {
        float gold, exp, suby, wyswietlenia, like;
        std::int32_t lvl, goldperclick;
        bool operator==(const Saved&) const = default;
    };
    Saved fields() const { return {gold, exp, suby, wyswietlenia, like, lvl, goldperclick}; }
    Saved last_saved_{};
    void save_state();
    void set_count_texts();
    void update_dislikes();
    void set_main_texts();
    void apply_size_ladders();
    void level_up();
    void set_per_tap_text();
    // The texts set on every frame, made again only when what they show changes.
    ShownText<float, Language> dislike_shown_, like_shown_, suby_shown_, views_shown_;
    ShownText<float> gold_shown_;
    ShownText<float, float> exp_shown_;
    ShownText<std::int32_t> level_shown_;
    ShownText<std::int64_t, Language> per_tap_shown_;
};

// Drives the XP bar from the saved XP, one frame behind Click at most.
class expslider : public Component {
public:
    Click* click = nullptr; // wired in the scene; the bar follows the saved values instead
    Slider* suwakexp = nullptr;
    float ilosc = 0.0f;
    float maxilosc = 100.0f;

    void frame() override;
};

} // namespace klipso
