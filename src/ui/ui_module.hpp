#pragma once

#include "platform/scene/module.hpp"

namespace klipso {

// The two tabs of the upgrade and the level menus.
class UiModule final : public GameModule {
public:
    void install_main(Scene& scene) override;
};

} // namespace klipso
