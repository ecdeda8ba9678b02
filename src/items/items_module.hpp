#pragma once
// Puts the items and crates into the main scene: the item panel and the 26 item upgrades on an
// object of their own (so they run and load their values from the scene's first frame, panel
// first), the two bars on each item's entry, the four crate offers on the crate menu, and the
// draw and opening components on every opened crate a purchase copies.

#include "items/catalogue.hpp"
#include "platform/scene/module.hpp"
#include "platform/scene/scene.hpp"

#include <array>

namespace klipso {

class ContentDir;
class SceneLayout;

class ItemsModule final : public GameModule {
public:
    // Reads and checks the tables and the opened crate's template; throws ContentError.
    ItemsModule(const ContentDir& content, const SceneLayout& layout);
    ItemsModule(const ItemsModule&) = delete;
    ItemsModule& operator=(const ItemsModule&) = delete;

    void install_main(Scene& scene) override;
    const ItemCatalogue& catalogue() const { return catalogue_; }

private:
    void check_states(const ContentDir& content) const;
    void check_templates(const ContentDir& content) const;
    void install_items(Scene& scene) const;
    void install_crates(Scene& scene) const;
    void attach_crate(SceneObject& copy, std::size_t crate) const;

    ItemCatalogue catalogue_;
    std::vector<Template> crate_templates_; // one per crate, in class order
};

} // namespace klipso
