#pragma once
// Reminders the desktop shows later, even when the game is no longer running: withdraw every one
// of the game's reminders still pending, or schedule one after a delay. Results are not reported:
// a reminder that could not be scheduled changes nothing in the game.

#include "platform/geometry.hpp"

#include <cstdint>
#include <string>

namespace klipso {

struct Reminder {
    std::int64_t delay_seconds = 0; // from the moment it is scheduled
    std::string title;
    std::string message;    // UTF-8, shown exactly as written
    std::string small_icon; // the service's own icon by role ("event")
    Colour small_icon_tint;
    friend bool operator==(const Reminder&, const Reminder&) = default;
};

class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void withdraw_all() = 0;
    virtual void schedule(const Reminder& reminder) = 0;
};

} // namespace klipso
