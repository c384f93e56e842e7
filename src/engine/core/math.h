/*
 * Supplies the arithmetic for positions, directions and tints as plain values with component-wise
 * operators. Nothing here reports an error: normalizing a near-zero vector gives the zero vector,
 * while dividing by a zero scalar gives infinity or NaN, which isFinite can detect afterwards.
 */
#pragma once
// Small value types shared by every engine module and the game: plane and space vectors,
// colours. The playfield is the plane z = 0; z is depth.
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of each component, without a tolerance: results that differ by rounding are
    // unequal, and a NaN is unequal even to itself.
    constexpr bool operator==(const Vec2&) const = default;

    // Saves the square root when lengths are only compared; the limit must then be squared too.
    // For (3, 4) this is 25 and magnitude is 5.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec2 normalized() const {
        const float m = magnitude();
        // (3, 4) becomes (0.6, 0.8). The test is also false for a NaN length, so that gives the
        // zero vector as well.
        return m > 1e-12f ? Vec2{x / m, y / m} : Vec2{};
    }
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}
constexpr float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// z of the 3D cross product: positive when b lies counter-clockwise of a.
constexpr float cross(Vec2 a, Vec2 b) {
    // For a = (1, 0) and b = (0, 1) this is 1; swapping them gives -1, and parallel vectors give
    // 0.
    return a.x * b.y - a.y * b.x;
}

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Explicit, so that a plane vector does not turn into a space vector with z = 0 unnoticed.
    constexpr explicit Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec3 normalized() const {
        const float m = magnitude();
        return m > 1e-12f ? Vec3{x / m, y / m, z / m} : Vec3{};
    }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

// Colour with float channels 0..1.
struct Color {
    // The defaults make opaque white, which leaves the other colour unchanged in operator*.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Channels are multiplied, not clamped: values within 0..1 stay there, as 0.5 times 0.5 gives
    // 0.25.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

// No NaN or infinity in any component (outside input must pass this before physics sees it).
inline bool isFinite(float v) {
    return std::isfinite(v);
}
inline bool isFinite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool isFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <typename T>
constexpr T clamp(T v, T lo, T hi) {
    // Expects lo <= hi. A NaN fails both comparisons and comes back unchanged, so clamping does
    // not replace an isFinite test.
    return v < lo ? lo : (hi < v ? hi : v);
}
constexpr float lerp(float a, float b, float t) {
    // t is not limited to 0..1: from 2 to 6, t = 0.5 gives 4 and t = 1.5 runs on to 8.
    return a + (b - a) * t;
}

}  // namespace engine
