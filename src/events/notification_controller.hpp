#pragma once
// Reminders for a player who leaves: once per start, going to the background schedules five
// reminders over the next eight days in the player's language; the next start withdraws those
// still pending.

#include "events/reminder_table.hpp"
#include "platform/scene/scene.hpp"

#include <cstdint>

namespace klipso {

class NotificationController : public Component {
public:
    bool notif = false;      // armed: from creation until the batch is scheduled
    std::int32_t liczba = 1; // which order of messages this run uses, 1 to 3

    const ReminderTable* table = nullptr;

    void create() override;
    // Going to the background and coming back alike.
    void application_paused() override { SendNotif(); }
    void SendNotif();
};

} // namespace klipso
