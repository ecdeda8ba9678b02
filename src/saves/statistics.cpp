/*
 * Keeps running totals of play in members and copies them to the preferences after each step.
 * create() loads the saved totals and takes the present coins and item copies as the starting
 * point; frame() and the routine then count the differences from the last look. Until create() has
 * set started_, write() does nothing, so an early call cannot put zeros over the saved totals.
 */
#include "saves/statistics.hpp"

#include "core/click.hpp"
#include "core/saturating.hpp"
#include "platform/prefs/prefs.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace klipso {

std::string Statistics::today() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
    return day;
}

namespace {
// A negative saved count is taken as 0, so that it cannot cancel copies of other items.
std::int32_t copies_held(const Prefs& p,
                         const std::array<std::string, keys::item_numbers.size()>& keys) {
    std::int32_t sum = 0;
    for (const auto& key : keys)
        sum = saturating_add(sum, std::max(0, p.get_int(key, 0)));
    return sum;
}
} // namespace

void Statistics::create() {
    auto& p = prefs();
    if (!p.has(keys::stats_first_played)) p.set_string(keys::stats_first_played, today());
    taps_ = p.get_int(keys::stats_taps, 0);
    earned_ = p.get_float(keys::stats_coins_earned, 0.0f);
    spent_ = p.get_float(keys::stats_coins_spent, 0.0f);
    crates_ = p.get_int(keys::stats_crates_opened, 0);
    seconds_ = p.get_int(keys::stats_seconds_played, 0);
    for (std::size_t i = 0; i < copies_keys_.size(); ++i)
        copies_keys_[i] = keys::ItemKeys(keys::item_numbers[i]).baseilosc;
    last_copies_ = copies_held(p, copies_keys_);
    last_gold_ = click->gold;
    started_ = true;
    // Started after the passive income's (its component was created before this one), this
    // routine looks at the coins once the income has ticked.
    start_routine(after_routines());
    write();
}

void Statistics::frame() {
    take_coins();
    count_time();
    count_crates();
    write();
}

Routine Statistics::after_routines() {
    for (;;) {
        co_await WaitSeconds{0.0f};
        take_coins();
        write();
    }
}

// Coins going from 100 to 130 add 30 to earned, and then from 130 to 50 add 80 to spent. Moving
// last_gold_ each time keeps the two looks of a frame from counting one change twice.
void Statistics::take_coins() {
    const float now = click->gold;
    if (now > last_gold_) earned_ += now - last_gold_;
    if (now < last_gold_) spent_ += last_gold_ - now;
    last_gold_ = now;
}

void Statistics::count_time() {
    unsaved_seconds_ += static_cast<double>(delta_time());
    if (unsaved_seconds_ < 1.0) return;
    // Whole seconds move to the total and the rest is carried: 0.75 s held and a frame of 0.5 s
    // make 1.25, so 1 is added and 0.25 stays.
    const auto whole = static_cast<std::int32_t>(unsaved_seconds_);
    seconds_ = saturating_add(seconds_, whole);
    unsaved_seconds_ -= whole;
}

// Only an opened crate adds copies of an item (an upgrade takes them), one crate a frame.
void Statistics::count_crates() {
    // 26 keys: read again only when the saved state changed since.
    if (copies_read_at_ != prefs().changes()) {
        copies_ = copies_held(prefs(), copies_keys_);
        copies_read_at_ = prefs().changes();
    }
    const std::int32_t copies = copies_;
    if (copies > last_copies_) crates_ = saturating_add(crates_, 1);
    // Follows falls as well: after an upgrade takes 5 copies down to 3, a crate raising them to 4
    // is still counted.
    last_copies_ = copies;
}

// A tap before create() is dropped, as loading the saved total would overwrite it.
void Statistics::tapped() {
    if (started_) taps_ = saturating_add(taps_, 1);
    write();
}

// Takes in the coins changed since the last look, so that the save does not miss them.
void Statistics::before_save() {
    if (!started_) return;
    take_coins();
    write();
}

void Statistics::write() {
    if (!started_) return;
    auto& p = prefs();
    p.set_int(keys::stats_taps, taps_);
    p.set_float(keys::stats_coins_earned, earned_);
    p.set_float(keys::stats_coins_spent, spent_);
    p.set_int(keys::stats_crates_opened, crates_);
    p.set_int(keys::stats_seconds_played, seconds_);
    p.set_int(keys::stats_best_level, std::max(p.get_int(keys::stats_best_level, 1), click->lvl));
}

std::int32_t items_found(const Prefs& prefs) {
    std::int32_t found = 0;
    for (const std::int32_t n : keys::item_numbers)
        if (prefs.get_float(std::to_string(n), 0.0f) == static_cast<float>(n)) ++found;
    return found;
}

std::int32_t tubers_owned(const Prefs& prefs, std::int32_t shop_tubers) {
    std::int32_t owned = 0;
    for (std::int32_t n = 1; n <= shop_tubers; ++n)
        if (prefs.get_int(keys::postac(n), 0) == n) ++owned;
    // Counted apart from the shop's range, so shop_tubers must stay below 100 or these would count
    // twice.
    for (const std::int32_t n : {100, 101})
        if (prefs.get_int(keys::postac(n), 0) == n) ++owned;
    return owned;
}

} // namespace klipso
