#pragma once
// Reading content files with errors that say where: every accessor knows the file and the field
// path it is reading, and throws ContentError naming both.

#include "platform/content/content_error.hpp"
#include "platform/geometry.hpp"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace klipso {

using Json = nlohmann::json;

// A parsed file; throws ContentError when it is missing or not JSON.
Json read_json_file(const std::filesystem::path& file, const std::string& shown_name);

class JsonField {
public:
    JsonField(const Json& node, std::string file, std::string path);
    // A node merged from two files: where `overlay` (the same place in the second file) has the
    // field, faults name `overlay_file` instead.
    JsonField(const Json& node, std::string file, std::string path, const Json* overlay,
              std::string overlay_file);

    const Json& node() const { return *node_; }
    // The file this field comes from.
    const std::string& file() const;
    std::string path() const;

    bool has(std::string_view key) const;
    JsonField at(std::string_view key) const; // required member
    std::optional<JsonField> maybe(std::string_view key) const;
    JsonField at(std::size_t index) const;
    std::size_t size() const; // of an array
    // Fails on any member not in `allowed`: a misspelt field is an error, not a silent default.
    void only(std::initializer_list<std::string_view> allowed) const;

    std::string string() const;
    double number() const;
    float real() const { return static_cast<float>(number()); }
    int integer() const;
    bool boolean() const;
    Vec2 vec2() const;
    Colour colour() const; // "#rrggbb" or "#rrggbbaa"

    std::string string_or(std::string_view key, std::string fallback) const;
    float real_or(std::string_view key, float fallback) const;
    int integer_or(std::string_view key, int fallback) const;
    bool boolean_or(std::string_view key, bool fallback) const;
    Vec2 vec2_or(std::string_view key, Vec2 fallback) const;
    Colour colour_or(std::string_view key, Colour fallback) const;

    [[noreturn]] void fail(const std::string& problem) const;
    void expect_array() const;
    void expect_object() const;

private:
    template <class T, class Read>
    T value_or(std::string_view key, T fallback, Read read) const;
    struct PathStep;
    JsonField child(const Json& node, std::shared_ptr<const PathStep> step,
                    const Json* overlay) const;
    JsonField member(const Json& node, std::string_view key, const Json* overlay) const;
    std::string member_path(std::string_view key) const;
    const std::string& member_file(const Json* overlay) const;
    const Json* overlay_member(std::string_view key) const;
    // Shared by a file's fields: reading a field copies no text.
    const Json* node_;
    std::shared_ptr<const std::string> file_;
    std::shared_ptr<const PathStep> path_;
    const Json* overlay_ = nullptr;
    std::shared_ptr<const std::string> overlay_file_;
};

} // namespace klipso
