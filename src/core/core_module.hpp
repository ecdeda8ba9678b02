#pragma once

#include "platform/scene/module.hpp"

namespace klipso {

// Puts `Click` on the Tuber's picture and `expslider` on the XP bar of the main scene.
class CoreModule final : public GameModule {
public:
    void install_main(Scene& scene) override;
};

} // namespace klipso
