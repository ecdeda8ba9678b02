/*
 * Parses JSON files and hands out checked views of their values, turning faults into ContentErrors
 * that name the file and the field. read_json_file makes the Json; a JsonField points at one node
 * of it, and stepping down to a member or element gives a new field that shares its parent's path.
 * A field may also carry the matching node of an overlay, which decides only the file named in a
 * fault, not the value read. Nodes are held as bare pointers, so the Json and its overlay must
 * outlive the fields.
 */
#include "platform/content/json_reader.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace klipso {

namespace {

// Follows the parser through the file, so that a fault it meets can be named by its field.
class FieldTracker {
public:
    bool on_event(Json::parse_event_t event, const Json& parsed) {
        using Event = Json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            // The new list or object is itself an element of the list around it, so it is counted
            // there before its own level is pushed.
            count_element();
            levels_.push_back({event == Event::array_start, 0, {}});
            break;
        case Event::object_end:
        case Event::array_end:
            if (!levels_.empty()) levels_.pop_back();
            // After the pop the last level is the enclosing one, whose member has just ended.
            member_done();
            break;
        case Event::key:
            if (!levels_.empty() && parsed.is_string())
                levels_.back().key = parsed.get<std::string>();
            break;
        case Event::value:
            count_element();
            member_done();
            break;
        }
        // The parser drops a value whose callback returns false, so true keeps the result
        // complete.
        return true;
    }

    // The field being read: in each open list the element under way, in each object the last key.
    std::string path() const {
        // In {"a": [1, 2, 1e400 the list has counted two values when the parser stops, which gives
        // "a[2]". In [{"b": 1e400 the outer list has already counted its object, so 1 - 1 gives
        // "[0].b".
        std::string out;
        for (std::size_t i = 0; i < levels_.size(); ++i) {
            const Level& l = levels_[i];
            const bool innermost = i + 1 == levels_.size();
            if (l.array) {
                // An open list's element was counted when it began; a number under way was not.
                const std::size_t index = innermost ? l.count : (l.count ? l.count - 1 : 0);
                out += "[" + std::to_string(index) + "]";
            } else if (!l.key.empty()) {
                out += (out.empty() ? "" : ".") + l.key;
            }
        }
        return out;
    }

private:
    // Lists use `count`, the elements begun so far, and objects use `key`, which is empty while no
    // member is under way.
    struct Level {
        bool array;
        std::size_t count;
        std::string key;
    };
    // Between members a fault belongs to the object, not to the member before it.
    void member_done() {
        if (!levels_.empty() && !levels_.back().array) levels_.back().key.clear();
    }
    void count_element() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().count;
    }
    std::vector<Level> levels_;
};

} // namespace

Json read_json_file(const std::filesystem::path& file, const std::string& shown_name) {
    std::ifstream in(file);
    if (!in) throw ContentError(shown_name, "", "cannot be read (missing or not readable)");
    // A good file is parsed once, without the tracker's cost; only a bad one is read again to
    // name the field the parser stopped at.
    try {
        return Json::parse(in, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception&) {
    }
    // seekg fails while the stream's fail bit is set, so the state is cleared before going back to
    // the start.
    in.clear();
    in.seekg(0);
    FieldTracker tracker;
    // out_of_range derives from Json::exception, so its handler has to stand first to be reached.
    try {
        return Json::parse(
            in,
            [&tracker](int, Json::parse_event_t event, Json& parsed) {
                return tracker.on_event(event, parsed);
            },
            true, /*ignore_comments=*/true);
    } catch (const Json::out_of_range& e) {
        // A number beyond what a double holds (1e400) is rejected here, not in parse_error.
        throw ContentError(shown_name, tracker.path(),
                           std::string("holds a number too large: ") + e.what());
    } catch (const Json::exception& e) {
        throw ContentError(shown_name, tracker.path(),
                           std::string("is not valid JSON: ") + e.what());
    }
}

// One step of a field's path; the text is built only when a fault names it.
struct JsonField::PathStep {
    // Steps link from child to parent. Shared ownership keeps a path whole after the field it came
    // from is gone, and lets siblings use the same parent step.
    std::shared_ptr<const PathStep> parent;
    std::string key; // a member's name, or the whole path of the first field
    std::size_t index = 0;
    enum Kind : std::uint8_t { Start, Member, Element } kind = Start;
};

// The file name is shared too, so a child field copies a pointer instead of the text. An empty
// path is stored as no step at all.
JsonField::JsonField(const Json& node, std::string file, std::string path)
    : node_(&node), file_(std::make_shared<const std::string>(std::move(file))),
      path_(path.empty() ? nullptr
                         : std::make_shared<const PathStep>(PathStep{nullptr, std::move(path)})) {}

JsonField::JsonField(const Json& node, std::string file, std::string path, const Json* overlay,
                     std::string overlay_file)
    : JsonField(node, std::move(file), std::move(path)) {
    overlay_ = overlay;
    overlay_file_ = std::make_shared<const std::string>(std::move(overlay_file));
}

const std::string& JsonField::file() const {
    return member_file(overlay_);
}

std::string JsonField::path() const {
    // The links run from the innermost step outwards, so the steps are gathered first and written
    // in reverse: Start "a", Member "b", Element 2 gives "a.b[2]".
    std::vector<const PathStep*> steps;
    for (const PathStep* s = path_.get(); s; s = s->parent.get())
        steps.push_back(s);
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const PathStep& s = **it;
        if (s.kind == PathStep::Element)
            out += "[" + std::to_string(s.index) + "]";
        else
            out += (out.empty() || s.kind == PathStep::Start ? "" : ".") + s.key;
    }
    return out;
}

JsonField JsonField::child(const Json& node, std::shared_ptr<const PathStep> step,
                           const Json* overlay) const {
    // The copy brings along both file names; the overlay set below then decides which of them the
    // child reports.
    JsonField f(*this);
    f.node_ = &node;
    f.path_ = std::move(step);
    f.overlay_ = overlay;
    return f;
}

JsonField JsonField::member(const Json& node, std::string_view key, const Json* overlay) const {
    return child(
        node,
        std::make_shared<const PathStep>(PathStep{path_, std::string(key), 0, PathStep::Member}),
        overlay);
}

std::string JsonField::member_path(std::string_view key) const {
    std::string p = path();
    return p.empty() ? std::string(key) : p + "." + std::string(key);
}

const std::string& JsonField::member_file(const Json* overlay) const {
    // The result is a reference, so the case without a name needs a string that outlives the call.
    static const std::string none;
    const auto& f = overlay ? overlay_file_ : file_;
    return f ? *f : none;
}

void JsonField::fail(const std::string& problem) const {
    throw ContentError(file(), path(), problem);
}

const Json* JsonField::overlay_member(std::string_view key) const {
    // Null means that the overlay did not give this member, and a fault in it is then put down to
    // the main file.
    if (!overlay_ || !overlay_->is_object()) return nullptr;
    auto it = overlay_->find(key);
    return it == overlay_->end() ? nullptr : &*it;
}

void JsonField::expect_object() const {
    if (!node_->is_object()) fail("expected an object");
}

void JsonField::expect_array() const {
    if (!node_->is_array()) fail("expected a list");
}

bool JsonField::has(std::string_view key) const {
    return node_->is_object() && node_->contains(key);
}

JsonField JsonField::at(std::string_view key) const {
    expect_object();
    // Looked up before the missing check, because that error also picks its file by the overlay.
    const Json* overlay = overlay_member(key);
    auto it = node_->find(key);
    if (it == node_->end())
        throw ContentError(member_file(overlay), member_path(key), "is missing");
    return member(*it, key, overlay);
}

std::optional<JsonField> JsonField::maybe(std::string_view key) const {
    // Unlike `at`, a node that is not an object counts as having no members instead of being a
    // fault.
    if (!node_->is_object()) return std::nullopt;
    auto it = node_->find(key); // once: content reads most fields this way
    if (it == node_->end()) return std::nullopt;
    return member(*it, key, overlay_member(key));
}

JsonField JsonField::at(std::size_t index) const {
    expect_array();
    // The index is checked first because operator[] on a const Json does not check it.
    if (index >= node_->size()) fail("has no element " + std::to_string(index));
    // A merged list comes whole from one file.
    const Json* overlay = overlay_ && overlay_->is_array() && index < overlay_->size()
                              ? &(*overlay_)[index]
                              : nullptr;
    auto step = std::make_shared<const PathStep>(PathStep{path_, {}, index, PathStep::Element});
    return child((*node_)[index], std::move(step), overlay);
}

std::size_t JsonField::size() const {
    expect_array();
    return node_->size();
}

void JsonField::only(std::initializer_list<std::string_view> allowed) const {
    expect_object();
    for (auto it = node_->begin(); it != node_->end(); ++it) {
        bool known = false;
        for (auto a : allowed)
            known = known || it.key() == a;
        // The first key not listed ends the check. Its own overlay entry picks the file, so a
        // stray override is put down to the overrides and not to the main file.
        if (!known)
            throw ContentError(member_file(overlay_member(it.key())), member_path(it.key()),
                               "is not a field this file can have");
    }
}

std::string JsonField::string() const {
    if (!node_->is_string()) fail("expected a text");
    return node_->get<std::string>();
}

double JsonField::number() const {
    if (!node_->is_number()) fail("expected a number");
    const double v = node_->get<double>();
    if (!std::isfinite(v)) fail("expected a finite number");
    return v;
}

int JsonField::integer() const {
    // A number written as 2.0 is stored as floating point and is refused here, though its value is
    // whole.
    if (!node_->is_number_integer()) fail("expected a whole number");
    // Unsigned values are compared as unsigned: 18446744073709551615 taken as an int64 would be -1
    // and pass the range test.
    const bool fits =
        node_->is_number_unsigned()
            ? node_->get<std::uint64_t>() <= std::uint64_t{INT32_MAX}
            : node_->get<std::int64_t>() >= INT32_MIN && node_->get<std::int64_t>() <= INT32_MAX;
    if (!fits) fail("expected a whole number from -2147483648 to 2147483647, not " + node_->dump());
    return node_->get<int>();
}

bool JsonField::boolean() const {
    if (!node_->is_boolean()) fail("expected true or false");
    return node_->get<bool>();
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa" of hex digits only, as content writes its colours.
std::optional<Colour> plain_colour(std::string_view s) {
    // The length test also keeps the loop in range: with 7 or 9 characters each pair s[i], s[i +
    // 1] exists and `part` stays below 4.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // Alpha starts at 1, so a colour of six digits is opaque.
    float parts[4] = {0, 0, 0, 1.0f};
    for (std::size_t i = 1, part = 0; i < s.size(); i += 2, ++part) {
        const int high = hex_digit(s[i]), low = hex_digit(s[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        parts[part] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Colour{parts[0], parts[1], parts[2], parts[3]};
}

// A value read as its accessor would read it, when it is one that reads without a fault; a
// layout reads tens of thousands, and a field of their own (its path, the files it names) is
// only wanted for the fault.
bool read_plainly(const Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get_ref<const std::string&>();
    return true;
}
bool read_plainly(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Left to number(), which throws for a value that is not finite.
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}
bool read_plainly(const Json& v, int& out) {
    // Keep these limits the same as in integer(): a value accepted here is returned by integer_or
    // without that check.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > std::uint64_t{INT32_MAX}) return false;
    } else if (!v.is_number_integer() || v.get<std::int64_t>() < INT32_MIN ||
               v.get<std::int64_t>() > INT32_MAX) {
        return false;
    }
    out = v.get<int>();
    return true;
}
bool read_plainly(const Json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}
bool read_plainly(const Json& v, Vec2& out) {
    if (!v.is_array() || v.size() != 2) return false;
    // Both parts are read before `out` is written, so a refused pair leaves it as it was.
    float x = 0, y = 0;
    if (!read_plainly(v[0], x) || !read_plainly(v[1], y)) return false;
    out = {x, y};
    return true;
}
bool read_plainly(const Json& v, Colour& out) {
    if (!v.is_string()) return false;
    // A text refused here is not yet a fault; colour() takes it over and decides.
    const auto plain = plain_colour(v.get_ref<const std::string&>());
    if (plain) out = *plain;
    return plain.has_value();
}

} // namespace

Vec2 JsonField::vec2() const {
    if (!node_->is_array() || node_->size() != 2) fail("expected two numbers [x, y]");
    // A field of its own only for the fault naming the element: a layout reads thousands.
    if (Vec2 plain; read_plainly(*node_, plain)) return plain;
    // Reached when an element does not read plainly. Each is read through its own field, so that
    // the path ends in [0] or [1]; braces evaluate left to right, so the first element is tried
    // first.
    return {at(std::size_t{0}).real(), at(std::size_t{1}).real()};
}

Colour JsonField::colour() const {
    if (node_->is_string())
        if (auto plain = plain_colour(node_->get_ref<const std::string&>())) return *plain;
    // A node that is not a text ends here, as string() throws for it.
    const std::string s = string();
    auto hex = [&](std::size_t i) {
        const std::string pair = s.substr(i, 2);
        std::size_t used = 0;
        // Stays -1 when stoi throws, as for "zz". For "1g" stoi reads one digit, so `used` is 1
        // and the pair is refused as well.
        int v = -1;
        try {
            v = std::stoi(pair, &used, 16);
        } catch (...) {
        }
        if (used != 2 || v < 0)
            fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", not \"" + s + "\"");
        return static_cast<float>(v) / 255.0f;
    };
    // hex cuts pairs by position, so the length is settled before it is first called.
    if (s.size() != 7 && s.size() != 9)
        fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", not \"" + s + "\"");
    if (s[0] != '#') fail("expected a colour starting with '#', not \"" + s + "\"");
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
}

// Finds the member with one lookup and returns a plain value at once. Only a value that
// read_plainly refuses gets a full child field, on which `read` is called so that a fault carries
// path and file. The fallback is for an absent member or a node that is not an object; a member
// that is present, even as null, does not get it.
template <class T, class Read>
T JsonField::value_or(std::string_view key, T fallback, Read read) const {
    if (!node_->is_object()) return fallback;
    const auto it = node_->find(key);
    if (it == node_->end()) return fallback;
    if (T plain; read_plainly(*it, plain)) return plain;
    return (member(*it, key, overlay_member(key)).*read)();
}

// T is deduced from the fallback and picks the read_plainly overload. The accessor passed along
// must read the same kind of value, since it takes over when that overload refuses.
std::string JsonField::string_or(std::string_view key, std::string fallback) const {
    return value_or(key, std::move(fallback), &JsonField::string);
}
float JsonField::real_or(std::string_view key, float fallback) const {
    return value_or(key, fallback, &JsonField::real);
}
int JsonField::integer_or(std::string_view key, int fallback) const {
    return value_or(key, fallback, &JsonField::integer);
}
bool JsonField::boolean_or(std::string_view key, bool fallback) const {
    return value_or(key, fallback, &JsonField::boolean);
}
Vec2 JsonField::vec2_or(std::string_view key, Vec2 fallback) const {
    return value_or(key, fallback, &JsonField::vec2);
}
Colour JsonField::colour_or(std::string_view key, Colour fallback) const {
    return value_or(key, fallback, &JsonField::colour);
}

} // namespace klipso
