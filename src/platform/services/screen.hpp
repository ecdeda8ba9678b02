#pragma once

namespace klipso {

// The screen the game draws on, in pixels, and the frame rate it asked for (-1: the back end's).
struct Screen {
    int width = 540;
    int height = 960;
    int target_frame_rate = -1;
};

} // namespace klipso
