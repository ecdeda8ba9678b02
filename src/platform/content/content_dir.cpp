#include "platform/content/content_dir.hpp"

#include "platform/content/layout.hpp"

namespace klipso {

ContentDir::ContentDir(std::filesystem::path root) : root_(std::move(root)) {
    if (!std::filesystem::is_directory(root_ / "content"))
        throw ContentError(root_.string(), "", "holds no content/ folder");
    settings_ = read("settings.json");
    const Json clips = read("animations.json");
    load_animations(JsonField(clips, "content/animations.json", ""), animations_);
}

Json ContentDir::read(const std::string& relative) const {
    return read_json_file(content_path(relative), "content/" + relative);
}

JsonField ContentDir::settings_section(const std::string& name) const {
    return JsonField(settings_, "content/settings.json", "").at(name);
}

} // namespace klipso
