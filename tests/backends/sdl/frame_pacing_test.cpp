// When the window's frames are due: at the rate on average, whatever each wait overshoots.

#include "backends/sdl/frame_pacing.hpp"

#include <gtest/gtest.h>

namespace klipso::test {
namespace {

using namespace std::chrono_literals;
using sdl::FrameClock;

TEST(FramePacing, EachFrameIsDueAPeriodAfterTheLastWasDueUnlessTheLoopFellBehind) {
    // One second rather than zero, so the default-constructed last_due of the first-frame case
    // lies far in the past and gets a stall's answer, now plus a period.
    const FrameClock::time_point t0{1s};
    const auto period = std::chrono::duration_cast<FrameClock::duration>(1s) / 60;
    const struct {
        const char* when;
        FrameClock::time_point last_due, now, next;
    } cases[] = {
        {"taken on time", t0, t0, t0 + period},
        {"taken a little late", t0, t0 + 700us, t0 + period},
        {"taken a little early", t0, t0 - 600us, t0 + period},
        {"late by a whole period", t0, t0 + period, t0 + 2 * period},
        {"after a stall", t0, t0 + 3s, t0 + 3s + period},
        {"the first frame", FrameClock::time_point{}, t0, t0 + period},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        EXPECT_EQ(sdl::next_frame_due(c.last_due, c.now, period), c.next);
    }
    // A second of frames each taken 0.7 ms late is still 60 frames.
    FrameClock::time_point due = t0;
    int frames = 0;
    // After the first, frame k is taken at t0 + k periods + 0.7 ms: frame 59 at about 984.0 ms,
    // frame 60 at 1000.7 ms, which ends the loop. Counting each period from now would stretch it
    // to 17.37 ms and give 58.
    for (FrameClock::time_point now = t0; now < t0 + 1s; now = due + 700us, ++frames)
        due = sdl::next_frame_due(due, now, period);
    EXPECT_EQ(frames, 60);
}

TEST(FramePacing, AWaitInWholeMillisecondsNeverOutlastsTheFrame) {
    // Rounded down, since 17 ms would overshoot by 0.3 ms.
    EXPECT_EQ(sdl::whole_milliseconds_to_wait(16700us), 16);
    EXPECT_EQ(sdl::whole_milliseconds_to_wait(1000us), 1);
    EXPECT_EQ(sdl::whole_milliseconds_to_wait(999us), 0);
    // A frame already overdue gives zero, not a negative wait.
    EXPECT_EQ(sdl::whole_milliseconds_to_wait(-5ms), 0);
}

} // namespace
} // namespace klipso::test
