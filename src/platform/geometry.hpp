/*
 * Plain value types for vectors and colours; a default vector is zero and a default colour is
 * opaque white.
 */
#pragma once

namespace klipso {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    // Compares exactly, without tolerance, and a NaN member makes a value unequal to itself.
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Red, green, blue and alpha, each from 0 to 1.
struct Colour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace klipso
