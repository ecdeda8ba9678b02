#pragma once

#include "platform/content/content_dir.hpp"
#include "platform/content/layout.hpp"
#include "platform/scene/module.hpp"
#include "shop/shop_content.hpp"

namespace klipso {

// Fills the shop's two lists with one entry per row of content/shop.json and puts the passive
// income on the main screen. The table is read and checked when the game starts.
class ShopModule final : public GameModule {
public:
    ShopModule(const ContentDir& content, const SceneLayout& main_layout);
    void install_main(Scene& scene) override;

    const ShopTable& table() const { return table_; }

private:
    void check_entry_template(const std::string& file) const;

    ShopTable table_;
    Template entry_;
};

} // namespace klipso
