#include "backends/sdl/frame_pacing.hpp"

#include <algorithm>
#include <climits>

namespace klipso::sdl {

FrameClock::time_point next_frame_due(FrameClock::time_point last_due, FrameClock::time_point now,
                                      FrameClock::duration period) {
    const FrameClock::time_point next = last_due + period;
    // Already due (the last frame ran long, or the first frame), or further off than a frame
    // taken a little early explains (the rate went up): a period from now.
    if (next <= now || next > now + 2 * period) return now + period;
    return next;
}

int whole_milliseconds_to_wait(FrameClock::duration left) {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, INT_MAX));
}

} // namespace klipso::sdl
