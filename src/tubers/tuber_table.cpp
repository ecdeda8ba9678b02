/*
 * Turns the shop's JSON into a checked TuberTable, section by section, and swaps out pictures that
 * have no file. Small helpers read one value each and report a bad one on its own field, so the
 * message points at the exact place. Reading and replacing are separate steps: read does not look
 * at the disk, and replace_missing_pictures needs a filled table, because it copies
 * missing_picture over what it cannot find.
 */
#include "tubers/tuber_table.hpp"

#include "platform/services/log.hpp"

namespace klipso {

namespace {

Sprite read_sprite(const JsonField& f) {
    Sprite s{f.string()};
    if (s.empty()) f.fail("must name a picture");
    return s;
}

float read_non_negative(const JsonField& f) {
    const float v = f.real();
    // Written as a negated >= so that NaN fails too: a plain v < 0 is false for NaN and would let
    // it through.
    if (!(v >= 0.0f)) f.fail("must be 0 or more");
    return v;
}

ShopTuber read_tuber(const JsonField& f, std::int32_t expected_number) {
    f.only({"number", "name", "picture", "price", "level", "dislike_rate"});
    ShopTuber t;
    t.number = f.at("number").integer();
    // The number must match the place in the list, which rules out gaps, duplicates and swaps at
    // once: the fifth entry has to say 5. The first-run setup relies on this when it uses number -
    // 1 as an index.
    if (t.number != expected_number)
        f.at("number").fail("expected " + std::to_string(expected_number) +
                            ": the Tubers are numbered 1 to " + std::to_string(kShopTubers) +
                            " in order");
    t.name = f.at("name").string();
    t.picture = read_sprite(f.at("picture"));
    t.price = read_non_negative(f.at("price"));
    t.required_level = read_non_negative(f.at("level"));
    t.dislike_rate = read_non_negative(f.at("dislike_rate"));
    if (t.dislike_rate > 100.0f)
        f.at("dislike_rate").fail("is dislikes per hundred likes: at most 100");
    return t;
}

} // namespace

TuberTable TuberTable::read(const JsonField& file) {
    file.only({"comment", "starting_slot", "banner", "missing_picture", "channel", "tubers"});
    TuberTable table;

    const JsonField slot = file.at("starting_slot");
    slot.only({"required_level", "cost", "reputation", "zenbolt", "mirraq"});
    table.starting_slot.required_level = read_non_negative(slot.at("required_level"));
    table.starting_slot.cost = read_non_negative(slot.at("cost"));
    table.starting_slot.reputation = read_non_negative(slot.at("reputation"));
    table.starting_slot.zenbolt = read_sprite(slot.at("zenbolt"));
    table.starting_slot.mirraq = read_sprite(slot.at("mirraq"));

    const JsonField banner = file.at("banner");
    banner.only({"bought", "chosen", "error"});
    table.banner = {banner.at("bought").colour(), banner.at("chosen").colour(),
                    banner.at("error").colour()};

    table.missing_picture = read_sprite(file.at("missing_picture"));

    const JsonField channel = file.at("channel");
    channel.only({"avatars", "chosen", "other"});
    const JsonField avatars = channel.at("avatars");
    // Checked before the loop, which runs to the array's fixed length of five and would ask a
    // shorter list for entries it does not have.
    if (avatars.size() != table.channel.avatars.size())
        avatars.fail("must list 5 pictures: the one shown before a choice, then avatars 1 to 4");
    for (std::size_t i = 0; i < table.channel.avatars.size(); ++i)
        table.channel.avatars[i] = read_sprite(avatars.at(i));
    table.channel.chosen = channel.at("chosen").colour();
    table.channel.other = channel.at("other").colour();

    const JsonField tubers = file.at("tubers");
    if (tubers.size() != static_cast<std::size_t>(kShopTubers))
        tubers.fail("must list " + std::to_string(kShopTubers) + " Tubers, not " +
                    std::to_string(tubers.size()));
    // n is both the expected number and, less one, the list index: Tuber 1 is read from index 0
    // and Tuber 47 from index 46.
    for (std::int32_t n = 1; n <= kShopTubers; ++n)
        table.tubers.push_back(read_tuber(tubers.at(static_cast<std::size_t>(n - 1)), n));
    return table;
}

void TuberTable::replace_missing_pictures(const std::function<bool(const Sprite&)>& exists,
                                          Log& log) {
    auto check = [&](Sprite& picture, const std::string& whose) {
        if (exists(picture)) return;
        // Logged before the assignment below, which overwrites the id the message has to name.
        log.error("the picture " + picture.id + " of " + whose + " is missing; " +
                  missing_picture.id + " stands in for it");
        picture = missing_picture;
    };
    check(starting_slot.zenbolt, "Zenbolt");
    check(starting_slot.mirraq, "Mirra Q");
    for (auto& t : tubers)
        check(t.picture, "Tuber " + std::to_string(t.number) + " (" + t.name + ")");
}

} // namespace klipso
