#pragma once
// What each key of the saved state can hold, for a save that comes from outside the game (an
// imported text): its type, and the values play can reach where a wrong one would stop a
// component from working (coins below 0, a level of 0, a language of 7). Keys the game does not
// know are let through by type alone: a newer game's save carries its new keys along.

#include "platform/prefs/prefs.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace klipso {

class SaveRules {
public:
    // `shop_names`: the shop entries' names, which start their keys; `tubers`: the numbers of
    // the shop Tubers.
    SaveRules(const std::vector<std::string>& shop_names, const std::vector<std::int32_t>& tubers);

    // Throws SaveTextError naming the first value the game cannot hold.
    void check(const std::vector<PrefChange>& rows) const;

    struct Rule {
        std::size_t type;         // index into PrefValue: 0 int, 1 float, 2 string
        double low = -1e300;      // the least value, for numbers
        double high = 1e300;      // the greatest
        bool above_low = false;   // the value must be greater than `low`
        std::vector<double> only; // when not empty, the values allowed
    };
    const Rule* rule(std::string_view key) const;

private:
    std::map<std::string, Rule, std::less<>> rules_;
};

} // namespace klipso
