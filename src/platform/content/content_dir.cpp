/*
 * Opens the game's data folder and loads the settings and then the animation clips, so a
 * constructed object has both ready. A required folder that is absent ends construction with a
 * ContentError. Later merges change the settings in place and keep the patches apart as well,
 * which lets a fault name the file that gave the value.
 */
#include "platform/content/content_dir.hpp"

#include "platform/content/layout.hpp"

#include <algorithm>
#include <vector>

namespace klipso {

ContentDir::ContentDir(std::filesystem::path root) : root_(std::move(root)) {
    if (!std::filesystem::is_directory(root_ / "content"))
        throw ContentError(root_.string(), "", "holds no content/ folder");
    settings_ = read("settings.json");
    // One file per subsystem, so that each keeps its own clips.
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(root_ / "content" / "animations"))
        throw ContentError("content/animations", "", "is missing (one clips file per subsystem)");
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "content" / "animations"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // directory_iterator promises no order; sorting makes the clips load in the same order
    // everywhere.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string relative = "animations/" + file.filename().string();
        const Json clips = read(relative);
        load_animations(JsonField(clips, "content/" + relative, ""), animations_);
    }
}

Json ContentDir::read(const std::string& relative) const {
    return read_json_file(content_path(relative), "content/" + relative);
}

JsonField ContentDir::settings_section(const std::string& name) const {
    // The field points into settings_ and overrides_, so read it before the next merge_settings.
    return JsonField(settings_, "content/settings.json", "",
                     overrides_.is_null() ? nullptr : &overrides_, overrides_name_)
        .at(name);
}

void ContentDir::merge_settings(const Json& patch, std::string shown_name) {
    // By the merge patch rules a null in the patch removes the member.
    settings_.merge_patch(patch);
    overrides_.merge_patch(patch);
    overrides_name_ = std::move(shown_name);
}

} // namespace klipso
