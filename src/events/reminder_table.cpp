/*
 * Turns the reminders' JSON into a table and picks one language's texts by number. `read` takes
 * the delays first, because their count is the length that `read_language` then demands of every
 * order of messages in both languages. A position in the delay list is therefore a valid position
 * in each order.
 */
#include "events/reminder_table.hpp"

namespace klipso {

namespace {

ReminderTable::Language read_language(const JsonField& field, std::size_t delays) {
    field.only({"title", "orders"});
    ReminderTable::Language language;
    language.title = field.at("title").string();
    const JsonField orders = field.at("orders");
    orders.expect_array();
    if (orders.size() != ReminderTable::kOrders) orders.fail("expected 3 orders of messages");
    for (std::size_t o = 0; o < language.orders.size(); ++o) {
        const JsonField order = orders.at(o);
        order.expect_array();
        // With delays of 4, 8 and 24 hours, each of the three orders must hold exactly 3 messages;
        // 2 or 4 are refused.
        if (order.size() != delays) order.fail("expected one message per delay");
        for (std::size_t i = 0; i < order.size(); ++i)
            language.orders[o].push_back(order.at(i).string());
    }
    return language;
}

} // namespace

const ReminderTable::Language* ReminderTable::for_language(std::int32_t jezyk) const {
    if (jezyk == 0) return &english;
    if (jezyk == 1) return &polish;
    return nullptr;
}

ReminderTable ReminderTable::read(const JsonField& root) {
    root.only({"comment", "delays_hours", "en", "pl"});
    ReminderTable table;
    const JsonField delays = root.at("delays_hours");
    delays.expect_array();
    // The loop accepts an empty list, and then every order must be empty too.
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const int hours = delays.at(i).integer();
        if (hours <= 0) delays.at(i).fail("a delay is a whole number of hours above 0");
        table.delays_hours.push_back(hours);
    }
    table.english = read_language(root.at("en"), table.delays_hours.size());
    table.polish = read_language(root.at("pl"), table.delays_hours.size());
    return table;
}

} // namespace klipso
