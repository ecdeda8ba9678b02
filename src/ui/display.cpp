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

// The two layouts of the video, element by element (sizes height by width).
struct VideoLayout {
    Vec2 film_size, film_at;
    bool panel_shown;
    Vec2 click_size, click_at;
    Vec2 image_size;
    bool pasek_shown;
    Vec2 osczasu_at, btnsize_at;
};

namespace {
constexpr VideoLayout kNormal{{253, 450}, {0, 220}, true,      {250, 250}, {0, -27},
                              {341, 512}, false,    {0, -125}, {198, -106}};
constexpr VideoLayout kEnlarged{{800, 450},  {0, 0}, false,     {500, 500}, {0, -75},
                                {800, 1400}, true,   {0, -314}, {198, -295}};
} // namespace

void fullscreen::klikwfs() {
    if (!btnsize || !btnsize->image) return;
    const Sprite shown = btnsize->image->sprite;
    if (shown == fullsize)
        lay_out(kEnlarged, minsize);
    else if (shown == minsize)
        lay_out(kNormal, fullsize);
}

// In the order the switch has always taken: the button's icon first, the buttons' places last.
void fullscreen::lay_out(const VideoLayout& l, const Sprite& icon) {
    btnsize->image->sprite = icon;
    resize(film, l.film_size.x, l.film_size.y);
    set_local_position(film, l.film_at);
    show(panel, l.panel_shown);
    resize(click, l.click_size.x, l.click_size.y);
    set_local_position(click, l.click_at);
    resize(image, l.image_size.x, l.image_size.y);
    show(pasek, l.pasek_shown);
    set_local_position(osczasu, l.osczasu_at);
    set_local_position(btnsize, l.btnsize_at);
}

} // namespace klipso
