/*
 * Arms itself on creation, withdraws what an earlier run scheduled and draws one order of
 * messages. The first pause then hands the service one reminder per delay in the table, and later
 * pauses do nothing until the component is created again.
 */
#include "events/notification_controller.hpp"

#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/notifications.hpp"
#include "platform/services/random.hpp"

namespace klipso {

namespace {

// The service's icon for events, in green.
constexpr const char* kSmallIcon = "event";
constexpr Colour kSmallIconTint{0.0f, 0.5f, 0.0f, 1.0f};
constexpr std::int64_t kSecondsPerHour = 3600;

} // namespace

void NotificationController::create() {
    notif = true;
    if (Notifications* service = runtime().notifications) service->withdraw_all();
    liczba = runtime().random->range(1, ReminderTable::kOrders + 1);
}

void NotificationController::SendNotif() {
    if (!notif) return;
    const ReminderTable::Language* texts =
        table ? table->for_language(prefs().get_int(keys::jezyk)) : nullptr;
    Notifications* service = runtime().notifications;
    if (texts && service && liczba >= 1 && liczba <= ReminderTable::kOrders) {
        // Orders count from 1 and the array from 0: order 3 reads index 2.
        const auto& messages = texts->orders[static_cast<std::size_t>(liczba - 1)];
        // One message goes with each delay, matched by row.
        for (std::size_t row = 0; row < table->delays_hours.size(); ++row)
            service->schedule({table->delays_hours[row] * kSecondsPerHour, texts->title,
                               messages[row], kSmallIcon, kSmallIconTint});
    }
    notif = false; // whatever the language was
}

} // namespace klipso
