/*
 * Builds the item and crate tables from two JSON documents and stops at the first value that
 * breaks a rule. The tables refer to each other, so `parse` goes in three passes: the crates' own
 * fields, then the items, which find their crate by its English name, then the crates' bands,
 * which find their items by number. Items end up in the order of `keys::item_numbers` whatever
 * their order in the file, and crates must be listed in the order of `kCrateClasses`; the indexes
 * kept in rows and bands rely on both orders. Later, `band_of` maps a draw number to its band.
 */
#include "items/catalogue.hpp"

#include "platform/content/content_dir.hpp"

#include <algorithm>
#include <map>

namespace klipso {

namespace {

// The crate classes in their fixed order, with the draw each one's crates carry.
constexpr std::array<std::pair<const char*, const char*>, 4> kCrateClasses = {
    {{"Case", "randomitem"},
     {"Case2", "randomitem2"},
     {"Case3", "randomitem3"},
     {"case4", "randomitem4"}}};

std::string item_number_list() {
    std::string list;
    for (auto n : keys::item_numbers)
        list += (list.empty() ? "" : ", ") + std::to_string(n);
    return list;
}

// The match is exact, so "Blue" with a capital is refused like any unknown word.
Rarity parse_rarity(const JsonField& f) {
    const std::string s = f.string();
    if (s == "blue") return Rarity::Blue;
    if (s == "purple") return Rarity::Purple;
    if (s == "gold") return Rarity::Gold;
    f.fail("expected \"blue\", \"purple\" or \"gold\"");
}

std::int32_t positive(const JsonField& f) {
    const int v = f.integer();
    if (v < 1) f.fail("must be at least 1");
    return v;
}

float positive_price(const JsonField& f) {
    const float v = f.real();
    // The negated comparison also refuses NaN, which a test for `v <= 0` would let through.
    if (!(v > 0.0f)) f.fail("must be greater than 0");
    return v;
}

// [first, last] from a two-number list.
std::pair<std::int32_t, std::int32_t> read_range(const JsonField& f) {
    if (f.size() != 2) f.fail("expected two numbers, the first and the last");
    const std::int32_t first = f.at(std::size_t{0}).integer();
    const std::int32_t last = f.at(std::size_t{1}).integer();
    // Equal ends are allowed: [5, 5] is a range of one number.
    if (last < first) f.fail("the last number is below the first");
    return {first, last};
}

ItemRow read_item(const JsonField& f, const std::vector<CrateRow>& crates) {
    f.only({"number", "label", "english", "polish", "polish_at_draw", "rarity", "crate", "sprite",
            "panel", "upgrade"});
    ItemRow row;
    row.number = f.at("number").integer();
    // `read_items` dereferences `item_index` for this number without a check of its own, so an
    // unknown number has to be stopped here.
    if (!item_index(row.number))
        f.at("number").fail(std::to_string(row.number) + " is no item number (they are " +
                            item_number_list() + ")");
    row.label = f.at("label").string();
    if (row.label.empty()) f.at("label").fail("must not be empty");
    row.english = f.at("english").string();
    row.polish = f.at("polish").string();
    // The reveal's Polish name is optional and falls back to the panel's.
    row.polish_at_draw = f.string_or("polish_at_draw", row.polish);
    row.rarity = parse_rarity(f.at("rarity"));
    row.sprite.id = f.at("sprite").string();
    const JsonField crate = f.at("crate");
    // Items name their crate by its English name, so a crate renamed in one file must be renamed
    // in the other. If two crates shared a name, the first would be taken.
    const auto it = std::find_if(crates.begin(), crates.end(),
                                 [&](const CrateRow& c) { return c.english == crate.string(); });
    if (it == crates.end())
        crate.fail("no crate \"" + crate.string() + "\" in content/crates.json");
    row.crate = static_cast<std::size_t>(it - crates.begin());

    const JsonField panel = f.at("panel");
    panel.only({"cost", "klik", "maxilosc"});
    row.panel.cost = positive_price(panel.at("cost"));
    row.panel.klik = positive(panel.at("klik"));
    row.panel.maxilosc = positive(panel.at("maxilosc"));
    const JsonField upgrade = f.at("upgrade");
    upgrade.only({"klik", "cost", "step", "refund"});
    row.upgrade.klik = positive(upgrade.at("klik"));
    row.upgrade.cost = positive_price(upgrade.at("cost"));
    row.upgrade.step = positive(upgrade.at("step"));
    row.upgrade.refund = upgrade.at("refund").boolean();
    row.keys = keys::ItemKeys(row.number);
    return row;
}

// The rows are allocated up front and each is moved to its place in the item order. Refusing
// unknown, repeated and missing numbers together ensures that every slot is filled from the file,
// with no default row left over.
std::vector<ItemRow> read_items(const JsonField& list, const std::vector<CrateRow>& crates) {
    std::map<std::int32_t, std::size_t> row_of; // item number → its row in the file
    std::vector<ItemRow> rows(kItemCount);
    for (std::size_t i = 0; i < list.size(); ++i) {
        ItemRow row = read_item(list.at(i), crates);
        // `emplace` leaves an existing entry alone, so on a duplicate `it` still points at the
        // earlier row, whose position goes into the message.
        if (auto [it, fresh] = row_of.emplace(row.number, i); !fresh)
            list.at(i).at("number").fail("item " + std::to_string(row.number) +
                                         " is listed already, at items[" +
                                         std::to_string(it->second) + "]");
        const std::size_t index = *item_index(row.number);
        rows[index] = std::move(row);
    }
    for (auto n : keys::item_numbers)
        if (!row_of.contains(n))
            list.fail("item " + std::to_string(n) + " is missing: the table holds " +
                      std::to_string(list.size()) + " items and needs all " +
                      std::to_string(kItemCount));
    return rows;
}

// Bands in draw order from 1 to `draw_max`, each naming an item of `crate`, each of the crate's
// items in exactly one band.
std::vector<Band> read_bands(const JsonField& list, std::size_t crate,
                             const std::string& crate_name, std::int32_t draw_max,
                             const std::vector<ItemRow>& items) {
    std::vector<Band> bands;
    std::map<std::int32_t, std::size_t> band_of_item;
    // The lowest draw number without a band so far. With `draw_max` 100, the bands 1–60 and 61–100
    // move it from 1 to 61 to 101. A second band starting at 65 would leave the gap 61 to 64, and
    // one starting at 60 would overlap.
    std::int32_t next = 1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonField f = list.at(i);
        f.only({"draws", "item", "copies"});
        Band band;
        std::tie(band.first_draw, band.last_draw) = read_range(f.at("draws"));
        if (band.first_draw > next)
            f.at("draws").fail("leaves a gap: no band holds the draw numbers " +
                               std::to_string(next) + " to " + std::to_string(band.first_draw - 1));
        if (band.first_draw < next)
            f.at("draws").fail("overlaps the band before: draw number " +
                               std::to_string(band.first_draw) + " is taken already");
        if (band.last_draw > draw_max)
            f.at("draws").fail("runs past the last draw number, " + std::to_string(draw_max));
        next = band.last_draw + 1;

        const JsonField item = f.at("item");
        const auto index = item_index(item.integer());
        if (!index)
            item.fail(std::to_string(item.integer()) + " is no item number (they are " +
                      item_number_list() + ")");
        // `items` is indexed in the item order, so it must be the finished table from
        // `read_items`.
        if (items[*index].crate != crate)
            item.fail("item " + std::to_string(item.integer()) + " does not drop from the " +
                      crate_name + " (content/items.json puts it in another crate)");
        if (auto [it, fresh] = band_of_item.emplace(item.integer(), i); !fresh)
            item.fail("item " + std::to_string(item.integer()) + " has a band already, bands[" +
                      std::to_string(it->second) + "]");
        // The band keeps the item's position in the table, not its number, so a draw needs no
        // further lookup.
        band.item = *index;
        std::tie(band.min_copies, band.max_copies) = read_range(f.at("copies"));
        // Checking the lower end is enough, since `read_range` has already refused an upper end
        // below it.
        if (band.min_copies < 1) f.at("copies").fail("a drop holds at least 1 copy");
        bands.push_back(band);
    }
    // Catches bands that stop early: if the last one ends at 90 and `draw_max` is 100, the numbers
    // 91 to 100 are reported. An empty list fails here too, as `next` is still 1 and `draw_max` is
    // at least 1.
    if (next <= draw_max)
        list.fail("leaves the draw numbers " + std::to_string(next) + " to " +
                  std::to_string(draw_max) + " without a band");
    // The loop above proves that each band has an item of this crate; this one proves the reverse,
    // that no item of the crate is left without a band and so impossible to draw.
    for (const ItemRow& row : items)
        if (row.crate == crate && !band_of_item.contains(row.number))
            list.fail("item " + std::to_string(row.number) + " of the " + crate_name +
                      " has no band");
    return bands;
}

// A crate's own fields; its bands come once the items are known.
CrateRow read_crate(const JsonField& f, std::size_t index) {
    // "bands" is accepted here although it is read later, because `only` would otherwise refuse
    // the field.
    f.only(
        {"class", "draw", "offer", "english", "polish", "cost", "sprite", "open_sprite", "bands"});
    CrateRow row;
    // `index` must be below the size of `kCrateClasses`; `parse` checks the number of crates
    // before it calls this.
    const auto [expected_class, expected_draw] = kCrateClasses[index];
    row.class_name = f.at("class").string();
    if (row.class_name != expected_class)
        f.at("class").fail("expected \"" + std::string(expected_class) +
                           "\": the crates are listed as Case, Case2, "
                           "Case3, case4");
    row.draw_name = f.at("draw").string();
    if (row.draw_name != expected_draw)
        f.at("draw").fail("the crates of " + row.class_name + " carry \"" + expected_draw + "\"");
    row.offer = f.at("offer").string();
    row.english = f.at("english").string();
    row.polish = f.at("polish").string();
    row.cost = f.at("cost").real();
    // Unlike an item's price, a crate's may be 0. The negated comparison refuses NaN as well.
    if (!(row.cost >= 0.0f)) f.at("cost").fail("must not be negative");
    row.sprite.id = f.at("sprite").string();
    row.open_sprite.id = f.at("open_sprite").string();
    return row;
}

OpeningStates read_opening(const JsonField& f) {
    f.only({"tloanimenter", "tloanimexit", "anim1case", "anim1casewyjscie", "resztaanim",
            "reveal_in", "opened"});
    // The values fill `OpeningStates` by position. All its members are strings, so a changed order
    // here or in the struct would still compile and swap animations.
    return {f.at("tloanimenter").string(), f.at("tloanimexit").string(),
            f.at("anim1case").string(),    f.at("anim1casewyjscie").string(),
            f.at("resztaanim").string(),   f.at("reveal_in").string(),
            f.at("opened").string()};
}

} // namespace

const Band* CrateRow::band_of(std::int32_t draw) const {
    // A binary search for the first band that ends at or after `draw`, which needs the bands in
    // ascending order. With bands 1–60, 61–85 and 86–100, draw 70 passes the first and stops at
    // the second. Draw 0 stops at the first band and is turned away by its `first_draw`; draw 101
    // reaches the end.
    auto it = std::partition_point(bands.begin(), bands.end(),
                                   [&](const Band& b) { return b.last_draw < draw; });
    if (it == bands.end() || draw < it->first_draw) return nullptr;
    // The pointer leads into `bands`, so it is valid only while that vector stays unchanged.
    return &*it;
}

ItemCatalogue ItemCatalogue::parse(const JsonField& items_file, const JsonField& crates_file) {
    ItemCatalogue catalogue;
    crates_file.only({"comment", "draw_max", "rarity_colours", "item_tint", "refusal_tint",
                      "opening", "crates"});
    catalogue.draw_max = positive(crates_file.at("draw_max"));
    const JsonField colours = crates_file.at("rarity_colours");
    colours.only({"blue", "purple", "gold"});
    // The order must follow the `Rarity` enum, because `colour_of` uses the enum's value as the
    // index.
    catalogue.rarity_colours = {colours.at("blue").colour(), colours.at("purple").colour(),
                                colours.at("gold").colour()};
    catalogue.item_tint = crates_file.at("item_tint").colour();
    catalogue.refusal_tint = crates_file.at("refusal_tint").colour();
    catalogue.opening = read_opening(crates_file.at("opening"));
    const JsonField crates = crates_file.at("crates");
    // This has to come before the loop, since `read_crate` indexes `kCrateClasses` with the
    // crate's position.
    if (crates.size() != kCrateClasses.size())
        crates.fail("holds " + std::to_string(crates.size()) +
                    " crates; the game has 4 (Case, Case2, Case3, case4)");
    for (std::size_t i = 0; i < crates.size(); ++i)
        catalogue.crates.push_back(read_crate(crates.at(i), i));

    items_file.only({"comment", "items"});
    catalogue.items = read_items(items_file.at("items"), catalogue.crates);
    // The second pass over the crates: the bands can be checked only now that each item's crate is
    // known.
    for (std::size_t i = 0; i < crates.size(); ++i) {
        CrateRow& crate = catalogue.crates[i];
        crate.bands = read_bands(crates.at(i).at("bands"), i, crate.english, catalogue.draw_max,
                                 catalogue.items);
    }
    return catalogue;
}

ItemCatalogue ItemCatalogue::load(const ContentDir& content) {
    const Json items = content.read("items.json");
    const Json crates = content.read("crates.json");
    return parse(JsonField(items, "content/items.json", ""),
                 JsonField(crates, "content/crates.json", ""));
}

} // namespace klipso
