/*
 * Turns the shop's JSON into a ShopTable and stops with an error at the first value that breaks a
 * rule. read_shop_table() runs both lists through read_list(), with a ListRules telling how they
 * differ. Within a list the shared look is read first, each row then takes from it what it does
 * not give itself, and the row's names are claimed in registers that refuse a second use.
 */
#include "shop/shop_content.hpp"

#include <cmath>
#include <limits>
#include <map>

namespace klipso {

namespace {

// What differs between the two lists, so that one reader serves both.
struct ListRules {
    const char* list;        // the list's member in the file
    const char* power_field; // what one unit gives
    const char* level_field; // the required level
    bool has_locked_colour;
};

constexpr ListRules kUpgrades{"upgrades", "clickPower", "leveldoobjektu", true};
constexpr ListRules kGenerators{"generators", "tickValue", "levelobjektu", false};

std::string name_of(const JsonField& f) {
    const std::string s = f.string();
    if (s.empty()) f.fail("must not be empty");
    return s;
}

float price_of(const JsonField& f) {
    const double v = f.number();
    // Written as a negation so that NaN is refused too.
    if (!(v > 0)) f.fail("must be greater than 0, not " + f.node().dump());
    // Checked after narrowing: 1e39 is a finite double but infinite as a float, and an infinite
    // price is never paid.
    if (!std::isfinite(static_cast<float>(v))) f.fail("is beyond the largest price a float holds");
    return static_cast<float>(v);
}

std::int32_t power_of(const JsonField& f) {
    const Json& v = f.node();
    if (!v.is_number()) f.fail("expected a number, not " + v.dump());
    if (!v.is_number_integer()) f.fail("expected a whole number, not " + v.dump());
    // The sign is tested before the value is read as unsigned, where -1 would become a huge number
    // and get the wrong message.
    const bool negative = !v.is_number_unsigned() && v.get<std::int64_t>() < 0;
    if (negative || v.get<std::uint64_t>() == 0) f.fail("must be at least 1, not " + v.dump());
    // 2147483647 is the largest power accepted; past this test the cast below loses nothing.
    if (v.get<std::uint64_t>() >
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        f.fail("must fit in 32 bits, not " + v.dump());
    return static_cast<std::int32_t>(v.get<std::uint64_t>());
}

float level_of(const JsonField& f) {
    const double v = f.number();
    if (v < 0) f.fail("must not be below 0, not " + f.node().dump());
    return static_cast<float>(v);
}

// The colours and sound a list's rows share unless a row gives its own.
struct Look {
    Colour normalny, posiadanie, czarny;
    std::string sound, icon;
};

Look read_look(const JsonField& f, const ListRules& rules) {
    if (rules.has_locked_colour)
        f.only({"normalny", "posiadanie", "czarny", "sound", "icon"});
    else
        f.only({"normalny", "posiadanie", "sound", "icon"});
    Look look;
    look.normalny = f.at("normalny").colour();
    look.posiadanie = f.at("posiadanie").colour();
    if (rules.has_locked_colour) look.czarny = f.at("czarny").colour();
    look.sound = name_of(f.at("sound"));
    look.icon = name_of(f.at("icon"));
    return look;
}

ShopRow read_row(const JsonField& f, const ListRules& rules, const Look& look) {
    if (rules.has_locked_colour)
        f.only({"itemName", "itemNameENG", "cost", "clickPower", "leveldoobjektu", "normalny",
                "posiadanie", "czarny", "sound", "icon"});
    else
        f.only({"itemName", "itemNameENG", "cost", "tickValue", "levelobjektu", "normalny",
                "posiadanie", "sound", "icon"});
    ShopRow row;
    row.itemName = name_of(f.at("itemName"));
    row.itemNameENG = name_of(f.at("itemNameENG"));
    row.cost = price_of(f.at("cost"));
    // The field names in the rules must also stand among those given to only() above.
    row.power = power_of(f.at(rules.power_field));
    row.level = level_of(f.at(rules.level_field));
    row.normalny = f.colour_or("normalny", look.normalny);
    row.posiadanie = f.colour_or("posiadanie", look.posiadanie);
    // A generator's row may not give czarny, so it gets the look's, which read_look() left at its
    // default.
    row.czarny = f.colour_or("czarny", look.czarny);
    row.sound = f.has("sound") ? name_of(f.at("sound")) : look.sound;
    row.icon = f.has("icon") ? name_of(f.at("icon")) : look.icon;
    return row;
}

// Which row first used each name, so that a second use can point at it.
class NameRegister {
public:
    NameRegister(std::string field, std::string why)
        : field_(std::move(field)), why_(std::move(why)) {}
    void claim(const JsonField& row, const std::string& name) {
        // try_emplace leaves an existing entry alone, so first->second is still the path of the
        // row that used the name first, and the message can point there.
        auto [first, fresh] = first_row_.try_emplace(name, row.path());
        if (!fresh)
            row.at(field_).fail("\"" + name + "\" is also the " + field_ + " of " + first->second +
                                "; every entry needs its own (" + why_ + ")");
    }

private:
    std::string field_;
    std::string why_;
    std::map<std::string, std::string> first_row_;
};

std::vector<ShopRow> read_list(const JsonField& top, const ListRules& rules,
                               NameRegister& saved_names) {
    const JsonField list = top.at(rules.list);
    list.only({"look", "entries"});
    const Look look = read_look(list.at("look"), rules);
    const JsonField entries = list.at("entries");
    // Made anew for each list, so an upgrade and a generator may share an English name. Two
    // entries of one list may not: grant_if_selected() compares this name with the selection, and
    // both would match.
    NameRegister english("itemNameENG",
                         "a watched video pays the entry last pressed by its English name");
    std::vector<ShopRow> rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JsonField f = entries.at(i);
        rows.push_back(read_row(f, rules, look));
        saved_names.claim(f, rows.back().itemName);
        english.claim(f, rows.back().itemNameENG);
    }
    return rows;
}

} // namespace

ShopTable read_shop_table(const Json& file, const std::string& shown_name) {
    const JsonField top(file, shown_name, "");
    top.only({"comment", "upgrades", "generators"});
    // Shared by both lists, because the saved keys are built from itemName alone: a generator
    // named like an upgrade would read and overwrite its price and count.
    NameRegister saved_names("itemName", "its saved price and count are kept under it");
    ShopTable table;
    table.upgrades = read_list(top, kUpgrades, saved_names);
    table.generators = read_list(top, kGenerators, saved_names);
    return table;
}

} // namespace klipso
