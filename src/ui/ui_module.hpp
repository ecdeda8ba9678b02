#pragma once

#include "platform/scene/module.hpp"

namespace klipso {

// The main scene's menu switching.
class UiModule final : public GameModule {
public:
    void install_main(Scene& scene) override;
};

} // namespace klipso
