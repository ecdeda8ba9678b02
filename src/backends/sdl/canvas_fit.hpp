#pragma once
// Canvas-to-window geometry of the window back end (no SDL here, so it is tested on its own):
// the 2D affine transforms that poses and rect scales stack into, and the uniform letterboxed fit
// of the design canvas into the window's pixels.

#include "platform/geometry.hpp"
#include "platform/ui/ui.hpp"

namespace klipso::sdl {

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine translate(Vec2 t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
    static Affine scale(float sx, float sy) { return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}; }
    // Counter-clockwise in a y-up space.
    static Affine rotate(float degrees);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& r) const; // r first, then this
    Affine inverse() const;
    bool axis_aligned() const { return b == 0.0f && c == 0.0f; }
    friend bool operator==(const Affine&, const Affine&) = default;
};

// A rect in window pixels (y grows downwards).
struct PixelRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    PixelRect intersect(const PixelRect& o) const;
    bool empty() const { return !(w > 0.0f && h > 0.0f); }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where the design canvas lands in a window of `pixels`: scaled uniformly, centred, the rest bars.
struct CanvasFit {
    Vec2 design{540.0f, 960.0f};
    float scale = 1.0f; // pixels per canvas unit
    PixelRect area;     // the canvas in window pixels
    friend bool operator==(const CanvasFit&, const CanvasFit&) = default;

    static CanvasFit fit(Vec2 design, int pixel_width, int pixel_height);
    // Canvas space (centred, y up) to window pixels.
    Affine canvas_to_pixels() const;
};

// The four corners of a box, in the order top-left, top-right, bottom-right, bottom-left on
// screen, after `m`.
struct Quad {
    Vec2 p[4];
};
Quad transform_box(const Affine& m, const Box& box);
PixelRect bounds(const Quad& q);

} // namespace klipso::sdl
