#include "platform/content/json_reader.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace klipso {

Json read_json_file(const std::filesystem::path& file, const std::string& shown_name) {
    std::ifstream in(file);
    if (!in) throw ContentError(shown_name, "", "cannot be read (missing or not readable)");
    try {
        return Json::parse(in, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        throw ContentError(shown_name, "", std::string("is not valid JSON: ") + e.what());
    }
}

void JsonField::fail(const std::string& problem) const { throw ContentError(file_, path_, problem); }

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
    auto it = node_->find(key);
    if (it == node_->end()) throw ContentError(file_, sub, "is missing");
    return JsonField(*it, file_, sub);
}

std::optional<JsonField> JsonField::maybe(std::string_view key) const {
    if (!has(key)) return std::nullopt;
    return at(key);
}

JsonField JsonField::at(std::size_t index) const {
    expect_array();
    return JsonField((*node_)[index], file_, path_ + "[" + std::to_string(index) + "]");
}

std::size_t JsonField::size() const {
    expect_array();
    return node_->size();
}

void JsonField::only(std::initializer_list<std::string_view> allowed) const {
    expect_object();
    for (auto it = node_->begin(); it != node_->end(); ++it) {
        bool known = false;
        for (auto a : allowed) known = known || it.key() == a;
        if (!known) {
            const std::string sub = path_.empty() ? it.key() : path_ + "." + it.key();
            throw ContentError(file_, sub, "is not a field this file can have");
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
        if (used != 2 || v < 0) fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", not \"" + s + "\"");
        return static_cast<float>(v) / 255.0f;
    };
    if (s.size() != 7 && s.size() != 9) fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", not \"" + s + "\"");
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
float JsonField::real_or(std::string_view key, float fallback) const { return value_or(key, fallback, &JsonField::real); }
int JsonField::integer_or(std::string_view key, int fallback) const {
    return value_or(key, fallback, &JsonField::integer);
}
bool JsonField::boolean_or(std::string_view key, bool fallback) const {
    return value_or(key, fallback, &JsonField::boolean);
}
Vec2 JsonField::vec2_or(std::string_view key, Vec2 fallback) const { return value_or(key, fallback, &JsonField::vec2); }
Colour JsonField::colour_or(std::string_view key, Colour fallback) const {
    return value_or(key, fallback, &JsonField::colour);
}

} // namespace klipso
