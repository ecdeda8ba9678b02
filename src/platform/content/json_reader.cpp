#include "platform/content/json_reader.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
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
            count_element();
            levels_.push_back({event == Event::array_start, 0, {}});
            break;
        case Event::object_end:
        case Event::array_end:
            if (!levels_.empty()) levels_.pop_back();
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
        return true;
    }

    // The field being read: in each open list the element under way, in each object the last key.
    std::string path() const {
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
    FieldTracker tracker;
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

void JsonField::fail(const std::string& problem) const {
    throw ContentError(file(), path_, problem);
}

const Json* JsonField::overlay_member(std::string_view key) const {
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
    const std::string sub = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    const Json* overlay = overlay_member(key);
    auto it = node_->find(key);
    if (it == node_->end()) throw ContentError(overlay ? overlay_file_ : file_, sub, "is missing");
    return child(*it, sub, overlay);
}

std::optional<JsonField> JsonField::maybe(std::string_view key) const {
    if (!has(key)) return std::nullopt;
    return at(key);
}

JsonField JsonField::at(std::size_t index) const {
    expect_array();
    if (index >= node_->size()) fail("has no element " + std::to_string(index));
    // A merged list comes whole from one file.
    const Json* overlay = overlay_ && overlay_->is_array() && index < overlay_->size()
                              ? &(*overlay_)[index]
                              : nullptr;
    return child((*node_)[index], path_ + "[" + std::to_string(index) + "]", overlay);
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
        if (!known) {
            const std::string sub = path_.empty() ? it.key() : path_ + "." + it.key();
            throw ContentError(overlay_member(it.key()) ? overlay_file_ : file_, sub,
                               "is not a field this file can have");
        }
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
    if (!node_->is_number_integer()) fail("expected a whole number");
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

Vec2 JsonField::vec2() const {
    if (!node_->is_array() || node_->size() != 2) fail("expected two numbers [x, y]");
    return {at(std::size_t{0}).real(), at(std::size_t{1}).real()};
}

Colour JsonField::colour() const {
    const std::string s = string();
    auto hex = [&](std::size_t i) {
        const std::string pair = s.substr(i, 2);
        std::size_t used = 0;
        int v = -1;
        try {
            v = std::stoi(pair, &used, 16);
        } catch (...) {
        }
        if (used != 2 || v < 0)
            fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", not \"" + s + "\"");
        return static_cast<float>(v) / 255.0f;
    };
    if (s.size() != 7 && s.size() != 9)
        fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", not \"" + s + "\"");
    if (s[0] != '#') fail("expected a colour starting with '#', not \"" + s + "\"");
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
}

template <class T, class Read>
T JsonField::value_or(std::string_view key, T fallback, Read read) const {
    auto f = maybe(key);
    return f ? ((*f).*read)() : fallback;
}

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
