#pragma once
// Scenes as data: objects, their rects and interface parts, read from JSON files and checked when
// they are loaded (a bad file stops the game with the file, the field and the reason).
//
// A file holds {"parent": "path/of/an/object" (optional), "objects": [...], "templates": [...]}.
// Objects are added under `parent` (the scene root by default) in file order; templates are kept
// for cloning. See content/README.md for every field an object can have.

#include "platform/anim/animation.hpp"
#include "platform/content/json_reader.hpp"
#include "platform/scene/scene.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace klipso {

// Fills `object` with the parts and children that `node` describes.
void build_object(SceneObject& object, const JsonField& node);

// Every clip of an animations file ({"clips": [{"name", "duration", "loop", "tracks"}]}).
void load_animations(const JsonField& file, AnimationLibrary& library);

class SceneLayout {
public:
    SceneLayout() = default;
    SceneLayout(SceneLayout&&) = default;
    SceneLayout& operator=(SceneLayout&&) = default;
    SceneLayout(const SceneLayout&) = delete; // templates point into the files it holds

    // Reads one file, or every *.json file of a folder in name order; `root` is what names are
    // shown relative to. Throws ContentError.
    static SceneLayout load(const std::filesystem::path& root,
                            const std::filesystem::path& relative,
                            const AnimationLibrary* animations);

    void build(Scene& scene) const;
    bool has_template(const std::string& name) const { return templates_.contains(name); }
    // The file that holds the template (as errors name it); empty when there is none.
    std::string template_file(const std::string& name) const;
    // A template whose copies are built from the layout, then given to `attach` for components.
    Template make_template(const std::string& name, Vec2 position,
                           std::function<void(SceneObject&)> attach = {}) const;
    // The ids of the sprites that the objects shown when it is built draw (their images and
    // particles), once each: found while the layout was checked, so a window can have them
    // decoded before it builds the scene.
    const std::vector<std::string>& sprites_shown() const { return sprites_shown_; }

private:
    struct File {
        std::string shown_name;
        Json json;
    };
    void check(const AnimationLibrary* animations);
    std::vector<File> files_;
    std::vector<std::string> sprites_shown_;
    std::map<std::string, std::pair<const File*, std::size_t>> templates_;
};

} // namespace klipso
