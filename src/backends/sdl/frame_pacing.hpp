#pragma once
// When the window's frames are due, without SDL: each a period after the last one was due, so a
// wait that ends a little late (SDL waits whole milliseconds, the system wakes a little after)
// does not slow every frame; after a stall, from now, with no burst of frames to catch up.

#include <chrono>

namespace klipso::sdl {

using FrameClock = std::chrono::steady_clock;

// The frame after one due at `last_due` and taken at `now`.
FrameClock::time_point next_frame_due(FrameClock::time_point last_due, FrameClock::time_point now,
                                      FrameClock::duration period);

// How long a wait in whole milliseconds may last for a frame due in `left`: the whole
// milliseconds of it, so it never ends after the frame is due; 0 when less than one is left, and
// the frame is taken then (the schedule keeps the rate exact on average).
int whole_milliseconds_to_wait(FrameClock::duration left);

} // namespace klipso::sdl
