#pragma once
// A reminder service that reaches no desktop and remembers what the game asked of it, in order.

#include "platform/services/notifications.hpp"

#include <vector>

namespace klipso {

class RecordingNotifications final : public Notifications {
public:
    struct Request {
        bool withdraw = false; // true: withdraw_all; false: schedule `reminder`
        Reminder reminder;
    };

    void withdraw_all() override {
        history_.push_back({true, {}});
        pending_.clear();
    }
    void schedule(const Reminder& reminder) override {
        history_.push_back({false, reminder});
        pending_.push_back(reminder);
    }

    const std::vector<Request>& history() const { return history_; }
    // What a desktop would still show: scheduled since the last withdrawal.
    const std::vector<Reminder>& pending() const { return pending_; }

private:
    std::vector<Request> history_;
    std::vector<Reminder> pending_;
};

} // namespace klipso
