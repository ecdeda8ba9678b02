#pragma once
// Fitting the game to the screen: `fpsmax` fixes the frame rate, `CameraAspectRatioScaler` keeps
// the camera's framing on screens of another shape, `camera` has a canvas's camera draw once at
// the start, `naprzebudzenie` hides an object when the scene starts, and `fullscreen` switches the
// video between its normal and its enlarged layout.

#include "platform/geometry.hpp"
#include "platform/scene/scene.hpp"

namespace klipso {

class fpsmax final : public Component {
public:
    static constexpr int kFramesPerSecond = 60;
    void create() override;
};

class CameraAspectRatioScaler final : public Component {
public:
    Vec2 ReferenceResolution{1920.0f, 1080.0f};
    Vec3 ZoomFactor{1.0f, 1.0f, 1.0f};
    Vec3 OriginPosition;

    void create() override;
    void frame() override;
};

class camera final : public Component {
public:
    SceneObject* objekt = nullptr;
    void create() override;
};

class naprzebudzenie final : public Component {
public:
    SceneObject* objekt = nullptr;
    void create() override;
};

struct VideoLayout;

class fullscreen final : public Component {
public:
    SceneObject* film = nullptr;
    SceneObject* click = nullptr;
    SceneObject* image = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* pasek = nullptr;
    SceneObject* osczasu = nullptr;
    SceneObject* btnsize = nullptr;
    Sprite fullsize;
    Sprite minsize;

    void create() override;
    void klikwfs();

private:
    void lay_out(const VideoLayout& layout, const Sprite& icon);
};

} // namespace klipso
