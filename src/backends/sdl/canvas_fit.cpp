/*
 * Carries canvas points to window pixels and measures what lands there. CanvasFit::fit settles the
 * scale and bars, which canvas_to_pixels turns into an Affine that can be stacked with others. A
 * box put through such a transform becomes a Quad, and bounds gives the upright rect around it.
 */
#include "backends/sdl/canvas_fit.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace klipso::sdl {

Affine Affine::rotate(float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(r);
    const float sn = std::sin(r);
    return {cs, sn, -sn, cs, 0.0f, 0.0f};
}

Affine Affine::operator*(const Affine& r) const {
    return {a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
            b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A pose scaled to nothing has no inverse; nothing maps onto it, so nothing is hit.
    if (det == 0.0f || !std::isfinite(det)) return {0.0f, 0.0f, 0.0f, 0.0f, NAN, NAN};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is undone after the inverted axes are applied, hence -(inverse axes · t), not
    // plain -t.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rects that miss each other get zero width or height, not a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

CanvasFit CanvasFit::fit(Vec2 design, int pixel_width, int pixel_height) {
    CanvasFit f;
    f.design = design;
    // A zero size counts as one pixel, so the scale cannot become zero.
    const float w = static_cast<float>(std::max(pixel_width, 1));
    const float h = static_cast<float>(std::max(pixel_height, 1));
    f.scale = std::min(w / design.x, h / design.y);
    const float cw = design.x * f.scale, ch = design.y * f.scale;
    // Whole-pixel bars keep the canvas edge crisp.
    f.area = {std::floor((w - cw) / 2.0f), std::floor((h - ch) / 2.0f), cw, ch};
    return f;
}

Affine CanvasFit::canvas_to_pixels() const {
    // The negative d flips y-up to y-down. A 540x960 design in 1080x1080 pixels has scale 1.125
    // and area.x floor(236.25) = 236, so the canvas centre lands at x = 236 + 303.75 = 539.75.
    return {scale,
            0.0f,
            0.0f,
            -scale,
            area.x + design.x / 2.0f * scale,
            area.y + design.y / 2.0f * scale};
}

Quad transform_box(const Affine& m, const Box& b) {
    return {{m.apply({b.x_min, b.y_max}), m.apply({b.x_max, b.y_max}), m.apply({b.x_max, b.y_min}),
             m.apply({b.x_min, b.y_min})}};
}

PixelRect bounds(const Quad& q) {
    float x0 = q.p[0].x, x1 = x0, y0 = q.p[0].y, y1 = y0;
    for (const Vec2& p : q.p) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace klipso::sdl
