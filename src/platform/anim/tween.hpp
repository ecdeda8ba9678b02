#pragma once
// Moving an interface element's anchored position to a target over a duration. Positions are
// never snapped to whole units. A tween advances with the frame's effects, so a move asked for
// during a frame shows from that frame's picture on and ends exactly on its target.
//
// A second move of an element that is still moving replaces the first: it starts where the
// element stands at that moment and takes its own full duration, so a quick second tap turns
// the slide round smoothly instead of jumping or running two movements against each other.

#include "platform/geometry.hpp"
#include "platform/ui/ui.hpp"

#include <cstdint>
#include <vector>

namespace klipso {

enum class Easing : std::uint8_t {
    Linear,
    OutQuad,   // fast start, soft stop: a panel slides in and settles
    InOutQuad, // soft start and soft stop
};

// What a tween does when the caller names no easing.
inline constexpr Easing kDefaultEasing = Easing::OutQuad;

// The eased fraction of the way done for a fraction `t` of the time (both from 0 to 1).
float ease(Easing easing, float t);

class Tweens {
public:
    // Moves `rect`'s anchored position from where it is now to `to` in `seconds`. A duration of 0
    // or less places it at the end of the frame's effects.
    void move_anchored(RectLayout& rect, Vec2 to, float seconds, Easing easing = kDefaultEasing);
    // One frame of `dt` seconds for every running tween; finished ones are dropped.
    void advance(float dt);
    // The element goes away (or is placed by hand): its movement ends where it is.
    void stop(const RectLayout& rect);
    void stop_all() { moves_.clear(); }
    // Every move, those asked for from now on and those under way, ends at once: reduced motion.
    void set_instant(bool instant) {
        instant_ = instant;
        if (instant)
            for (Move& m : moves_)
                m.seconds = 0.0f;
    }
    bool instant() const { return instant_; }
    bool running() const { return !moves_.empty(); }
    bool moving(const RectLayout& rect) const;
    std::size_t count() const { return moves_.size(); }
    // Calls `f(rect, to)` for each movement under way: where it ends.
    template <class F>
    void each_destination(F&& f) const {
        for (const Move& m : moves_)
            f(*m.rect, m.to);
    }
    // Movements asked for so far: changes whenever one starts.
    std::uint64_t started() const { return started_; }

private:
    struct Move {
        RectLayout* rect;
        Vec2 from;
        Vec2 to;
        float seconds;
        double elapsed; // summed in double: 24 frames of 1/60 s must reach 0.4 s
        Easing easing;
        bool finished() const;
    };
    std::vector<Move> moves_;
    std::uint64_t started_ = 0;
    bool instant_ = false;
};

} // namespace klipso
