#pragma once
// The reminders' texts and delays (content/reminders.json): a title per language and three
// orders of that language's messages, one message per delay.

#include "platform/content/json_reader.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace klipso {

struct ReminderTable {
    static constexpr int kOrders = 3;

    struct Language {
        std::string title;
        std::array<std::vector<std::string>, kOrders> orders; // one message per delay
    };

    std::vector<std::int32_t> delays_hours;
    Language english;
    Language polish;

    // The texts for a saved language selector: nullptr for any value but 0 and 1.
    const Language* for_language(std::int32_t jezyk) const;

    // Throws ContentError naming the field at fault.
    static ReminderTable read(const JsonField& root);
};

} // namespace klipso
