#pragma once
// The saved game in the main scene: the statistics counted on every frame, their panel, the
// saves panel (backups, export, import) and the "Saved" mark.

#include "platform/content/content_dir.hpp"
#include "platform/scene/module.hpp"
#include "saves/saves_texts.hpp"

#include <cstdint>

namespace klipso {

class SavesModule final : public GameModule {
public:
    explicit SavesModule(const ContentDir& content);
    void install_main(Scene& scene) override;

private:
    SavesTexts texts_;
    std::int32_t shop_tubers_; // the Tubers the shop sells; the two starting ones come on top
};

} // namespace klipso
