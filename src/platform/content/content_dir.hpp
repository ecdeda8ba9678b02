#pragma once
// The game's data folder: content/ (tables, layouts, texts, settings, animations/*.json) and
// assets/ (art, sound).

#include "platform/anim/animation.hpp"
#include "platform/content/json_reader.hpp"

#include <filesystem>
#include <string>

namespace klipso {

class ContentDir {
public:
    explicit ContentDir(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path content_path(const std::string& relative) const {
        return root_ / "content" / relative;
    }
    std::filesystem::path asset_path(const std::string& relative) const {
        return root_ / "assets" / relative;
    }
    // A content file, parsed; its errors name it as "content/<relative>".
    Json read(const std::string& relative) const;

    AnimationLibrary& animations() { return animations_; }
    const AnimationLibrary& animations() const { return animations_; }

    // Build settings (content/settings.json), with the player's overrides merged over them.
    const Json& settings() const { return settings_; }
    // A fault in a value that the overrides gave names their file, `shown_name`.
    JsonField settings_section(const std::string& name) const;
    void merge_settings(const Json& patch, std::string shown_name = "the settings file");

private:
    std::filesystem::path root_;
    AnimationLibrary animations_;
    Json settings_ = Json::object();
    Json overrides_;
    std::string overrides_name_;
};

} // namespace klipso
