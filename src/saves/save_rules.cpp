/*
 * Builds a table from save key to the type and values it may hold, then holds the rows of a save
 * against it. The constructor fills the table from fixed keys and from the shop names and Tuber
 * numbers it is given, using small makers that each turn one kind of limit into a Rule. check()
 * looks up each row, compares the type before it reads the number, and throws at the first row
 * that fails, so later rows go unexamined.
 */
#include "saves/save_rules.hpp"

#include "core/keys.hpp"
#include "platform/prefs/save_text.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <fmt/format.h>

namespace klipso {

namespace {

// These must follow the order of the alternatives in PrefValue, since check() compares them with
// value.index(); kTypeNames is indexed the same way.
constexpr std::size_t kInt = 0, kFloat = 1, kString = 2;

// The default limits lie beyond any finite float, so a rule made without limits still turns away
// infinities, and NaN fails because its comparisons are false.
SaveRules::Rule make(std::size_t type, double low = -1e300, double high = 1e300,
                     std::vector<double> only = {}) {
    SaveRules::Rule r;
    r.type = type;
    r.low = low;
    r.high = high;
    r.only = std::move(only);
    return r;
}
SaveRules::Rule whole(double low, double high = INT32_MAX) {
    return make(kInt, low, high);
}
SaveRules::Rule one_of(std::vector<double> values) {
    return make(kInt, -1e300, 1e300, std::move(values));
}
SaveRules::Rule amount() {
    return make(kFloat, 0.0);
}
SaveRules::Rule any_float() {
    return make(kFloat);
}
SaveRules::Rule text() {
    return make(kString);
}
SaveRules::Rule toggle() {
    return one_of({0, 1});
}
// Leaves out the low limit itself: 0 passes amount() but fails here, while 0.5 passes both.
SaveRules::Rule positive() {
    SaveRules::Rule r = amount();
    r.above_low = true;
    return r;
}

std::string shown(const PrefValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
    return fmt::format("\"{}\"", std::get<std::string>(v));
}

constexpr const char* kTypeNames[] = {"a whole number (int)", "a number (float)",
                                      "a text (string)"};

} // namespace

SaveRules::SaveRules(const std::vector<std::string>& shop_names,
                     const std::vector<std::int32_t>& tubers) {
    // Assigns rather than inserts, so a second rule for the same key replaces the first.
    auto put = [this](std::string_view key, Rule rule) {
        rules_[std::string(key)] = std::move(rule);
    };
    put(keys::gold, amount());
    put(keys::exp, amount());
    put(keys::expMax, positive());
    put(keys::lvl, whole(1, INT32_MAX - 1));
    put(keys::goldperclick, whole(1));
    put(keys::suby, amount());
    put(keys::wyswietlenia, amount());
    put(keys::like, amount());
    put(keys::mnoznik, toggle());
    put(keys::doubleexp, toggle());
    put(keys::ad, whole(0, 4));
    put(keys::pseudonim, text());
    put(keys::pseudonimwpis, toggle());
    put(keys::yttytul, text());
    put(keys::avatarek, whole(0, 4));
    put(keys::dajsuba, toggle());
    put(keys::likeup, toggle());
    put(keys::likedown, toggle());
    put(keys::reputacja123, amount());
    put(keys::jezyk, toggle());
    put(keys::motyw, toggle());
    put(keys::muzyka, toggle());
    put(keys::muzyczka, whole(INT32_MIN));
    put(keys::slidervolume, any_float());
    put(keys::activeUpgrade, text());
    put(keys::activeItem, text());

    // Collects the numbers the active Tuber may have: for shop Tubers 1 and 2 the list ends as 0,
    // 100, 101, 1, 2. Each Tuber's own key is narrower, holding 0 or that Tuber's number.
    std::vector<double> active = {0, 100, 101};
    for (const std::int32_t n : tubers) {
        active.push_back(n);
        put(keys::postac(n), one_of({0, static_cast<double>(n)}));
    }
    for (const std::int32_t n : {100, 101})
        put(keys::postac(n), one_of({0, static_cast<double>(n)}));
    // Comes after the loop that fills the list, because the list is moved away here.
    put(keys::dziala, one_of(std::move(active)));

    for (const auto& name : shop_names) {
        put(keys::entry_base_cost(name), amount());
        put(keys::entry_cost(name), amount());
        put(keys::entry_count(name), whole(0));
    }
    for (const std::int32_t n : keys::item_numbers) {
        const keys::ItemKeys k(n);
        // A float that is either 0 or the item's own number. The two zero limits play no part, as
        // a list of allowed values replaces the range.
        put(k.found, make(kFloat, 0, 0, {0, static_cast<double>(n)}));
        put(k.random, whole(0));
        put(k.baseilosc, whole(0));
        put(k.maxilosc, whole(1));
        put(k.cost, amount());
        put(k.itemek_lvl, whole(0));
        put(k.klik, whole(0));
    }

    put(keys::stats_seconds_played, whole(0));
    put(keys::stats_taps, whole(0));
    put(keys::stats_coins_earned, amount());
    put(keys::stats_coins_spent, amount());
    put(keys::stats_crates_opened, whole(0));
    put(keys::stats_best_level, whole(1));
    put(keys::stats_first_played, text());
}

const SaveRules::Rule* SaveRules::rule(std::string_view key) const {
    // The map's std::less<> lets a string_view be looked up without building a string.
    const auto it = rules_.find(key);
    return it == rules_.end() ? nullptr : &it->second;
}

void SaveRules::check(const std::vector<PrefChange>& rows) const {
    for (const auto& [key, value] : rows) {
        const Rule* r = rule(key);
        if (!r) continue;
        // Has to come before the std::get calls below, which would throw std::bad_variant_access
        // on a value of another type.
        if (value.index() != r->type)
            throw SaveTextError("type", key,
                                fmt::format("\"{}\" holds {}, not {}", key, kTypeNames[r->type],
                                            kTypeNames[value.index()]));
        if (r->type == kString) continue;
        const double v = r->type == kInt ? std::get<std::int32_t>(value) : std::get<float>(value);
        const bool allowed = r->only.empty()
                                 ? (r->above_low ? v > r->low : v >= r->low) && v <= r->high
                                 : std::find(r->only.begin(), r->only.end(), v) != r->only.end();
        if (!allowed)
            throw SaveTextError("value", key,
                                fmt::format("\"{}\" cannot be {} in a game", key, shown(value)));
    }
}

} // namespace klipso
