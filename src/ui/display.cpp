#include "ui/display.hpp"

#include "platform/services/screen.hpp"

namespace klipso {

namespace {

// A world position with depth: our objects stand in a plane whose z is their rect's depth.
Vec3 world_position_3d(const SceneObject& o) {
    const Vec2 p = o.world_position();
    return {p.x, p.y, o.rect.depth};
}

void set_world_position_3d(SceneObject& o, Vec3 p) {
    o.set_world_position({p.x, p.y});
    o.rect.depth = p.z;
}

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator*(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}

// Height before width, each keeping the element's anchors: the size it shows, whatever share of
// its parent the anchors already give it.
void set_size(SceneObject& o, float height, float width) {
    const Box parent = o.parent() ? o.parent()->box() : o.box();
    o.rect.size.y = height - parent.height() * (o.rect.anchor_max.y - o.rect.anchor_min.y);
    o.rect.size.x = width - parent.width() * (o.rect.anchor_max.x - o.rect.anchor_min.x);
}

// A position from the parent's pivot, at depth 0.
void set_local_position(SceneObject* o, Vec2 p) {
    if (!o) return;
    const Vec2 origin = o->parent() ? o->parent()->world_position() : Vec2{};
    o->set_world_position({origin.x + p.x, origin.y + p.y});
    o->rect.depth = 0.0f;
}

void resize(SceneObject* o, float height, float width) {
    if (o) set_size(*o, height, width);
}

void show(SceneObject* o, bool shown) {
    if (o) o->set_active(shown);
}

} // namespace

void fpsmax::create() {
    runtime().screen->target_frame_rate = kFramesPerSecond;
}

void CameraAspectRatioScaler::create() {
    OriginPosition = world_position_3d(object());
}

void CameraAspectRatioScaler::frame() {
    if (ReferenceResolution.x == 0.0f || ReferenceResolution.y == 0.0f) return;
    const float reference = ReferenceResolution.x / ReferenceResolution.y;
    const Screen& screen = *runtime().screen;
    const float ratio = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const float d = 1.0f - reference / ratio;
    // Objects of the plane are not turned: their axes are the world's.
    const Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    const Vec3 p = OriginPosition + forward * (d * ZoomFactor.z) + right * (d * ZoomFactor.x) +
                   up * (d * ZoomFactor.y);
    set_world_position_3d(object(), p);
}

void camera::create() {
    if (objekt && objekt->canvas && objekt->canvas->camera)
        objekt->canvas->camera->render_once_requested = true;
}

void naprzebudzenie::create() {
    if (objekt) objekt->set_active(false);
}

void fullscreen::create() {
    if (btnsize && btnsize->image) btnsize->image->sprite = fullsize;
}

void fullscreen::klikwfs() {
    if (!btnsize || !btnsize->image) return;
    const Sprite shown = btnsize->image->sprite;
    if (shown == fullsize)
        enlarge();
    else if (shown == minsize)
        restore();
}

void fullscreen::enlarge() {
    btnsize->image->sprite = minsize;
    resize(film, 800, 450);
    set_local_position(film, {0, 0});
    show(panel, false);
    resize(click, 500, 500);
    set_local_position(click, {0, -75});
    resize(image, 800, 1400);
    show(pasek, true);
    set_local_position(osczasu, {0, -314});
    set_local_position(btnsize, {198, -295});
}

void fullscreen::restore() {
    btnsize->image->sprite = fullsize;
    resize(film, 253, 450);
    set_local_position(film, {0, 220});
    show(panel, true);
    resize(click, 250, 250);
    set_local_position(click, {0, -27});
    resize(image, 341, 512);
    show(pasek, false);
    set_local_position(osczasu, {0, -125});
    set_local_position(btnsize, {198, -106});
}

} // namespace klipso
