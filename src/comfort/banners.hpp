#pragma once
// The short message banners over the menus (the Tuber shop's notice, the crates' and rewards'
// popup) belong to the menu they were shown in: switching menu puts them away, and only one
// shows at a time, the newest, instead of one over the other.

#include "platform/scene/scene.hpp"

#include <vector>

namespace klipso {

class BannerKeeper final : public Component {
public:
    static constexpr const char* kHiddenState = "hidden";

    std::vector<SceneObject*> banners; // each with an animator

    void frame() override;
    // Bound to the tab bar's buttons.
    void hide_banners();

private:
    struct Seen {
        bool showing = false;
        float time = 0.0f;
    };
    static bool showing(const SceneObject& banner);
    std::vector<Seen> seen_;
    std::size_t newest_ = 0;
};

} // namespace klipso
