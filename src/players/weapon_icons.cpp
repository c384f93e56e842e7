/*
 * Each gun id selects a row of kIcons, a shape and a colour. The shape is a yes-or-no test on a
 * point of the unit square, built from circles, rings, triangles and bars, with y growing upward.
 * WeaponIconCoverage runs that test, WeaponIconPixel turns the answer into the row's colour or
 * transparency, and MakeWeaponIcon hands the pixel function to the texture generator. Edges are
 * hard, since coverage has no values between 0 and 1.
 */
#include "players/weapon_icons.h"

#include <cmath>

#include "common/identifiers/weapons.h"
#include "engine/render/texture.h"

namespace hud {

namespace {

// Each value needs its own case in covered(). Bullets comes first and so has value 0, which is
// what a row left out of kIcons would get.
enum class Shape {
    Bullets,
    Rocket,
    Ball,
    Flame,
    TwinRockets,
    Cluster,
    Target,
    Mine,
    Zigzag,
    Rings,
    Diamond,
    Chevrons,
    HollowBox,
    Cross
};

// The rows of kIcons follow the gun ids by position, so a new row must go in at its id.
struct IconLook {
    Shape shape;
    engine::Color color;
};

// Indexed by gun id.
constexpr IconLook kIcons[GunIds::GUNS_MAX] = {
    {Shape::Bullets, {1.0f, 0.9f, 0.3f, 1}},     {Shape::Rocket, {1.0f, 0.45f, 0.2f, 1}},
    {Shape::Ball, {0.3f, 0.9f, 0.4f, 1}},        {Shape::Flame, {1.0f, 0.55f, 0.1f, 1}},
    {Shape::TwinRockets, {1.0f, 0.7f, 0.4f, 1}}, {Shape::Cluster, {0.85f, 0.85f, 0.85f, 1}},
    {Shape::Target, {1.0f, 0.3f, 0.3f, 1}},      {Shape::Mine, {0.75f, 0.4f, 1.0f, 1}},
    {Shape::Zigzag, {0.4f, 0.8f, 1.0f, 1}},      {Shape::Rings, {0.5f, 0.6f, 1.0f, 1}},
    {Shape::Diamond, {0.8f, 0.4f, 1.0f, 1}},     {Shape::Chevrons, {1.0f, 0.8f, 0.2f, 1}},
    {Shape::HollowBox, {0.6f, 0.75f, 0.8f, 1}},  {Shape::Cross, {0.3f, 1.0f, 0.5f, 1}},
};

// Compares squared lengths, which spares a square root; the rim itself is covered.
bool inCircle(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool inRing(float x, float y, float cx, float cy, float r0, float r1) {
    const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d2 >= r0 * r0 && d2 <= r1 * r1;
}

// An upward arrow head of the given half width, tip at tipY, base at baseY.
bool inTriangle(float x, float y, float cx, float baseY, float tipY, float halfWidth) {
    // Rows outside the height must go first, because the width formula below would turn negative
    // above the tip and keep growing below the base.
    if (y < baseY || y > tipY)
        return false;
    // The half width shrinks evenly to 0 at the tip: base 0.35, tip 0.92 and half width 0.25 leave
    // 0.125 at y = 0.635. Callers keep tipY above baseY, so the divisor is not 0.
    const float w = halfWidth * (tipY - y) / (tipY - baseY);
    return std::fabs(x - cx) <= w;
}

bool inRocket(float x, float y, float cx, float bottom, float top, float halfWidth) {
    // The nose takes the top 30 percent: from 0.1 to 0.92 it begins at 0.674. The body below has
    // 0.6 of the nose's half width, so the nose overhangs it like an arrow head.
    const float noseBase = top - (top - bottom) * 0.3f;
    if (inTriangle(x, y, cx, noseBase, top, halfWidth))
        return true;
    return y >= bottom && y < noseBase && std::fabs(x - cx) <= halfWidth * 0.6f;
}

bool covered(Shape shape, float x, float y) {
    switch (shape) {
        case Shape::Bullets:
            return inCircle(x, y, 0.2f, 0.5f, 0.11f) || inCircle(x, y, 0.5f, 0.5f, 0.11f) ||
                   inCircle(x, y, 0.8f, 0.5f, 0.11f);
        case Shape::Rocket:
            return inRocket(x, y, 0.5f, 0.1f, 0.92f, 0.22f);
        case Shape::Ball:
            return inCircle(x, y, 0.5f, 0.5f, 0.36f);
        case Shape::Flame: {
            // A drop wide at the bottom, narrowing to a point at the top.
            if (inCircle(x, y, 0.5f, 0.35f, 0.25f))
                return true;
            // The triangle's base runs through the circle's centre and is as wide as the circle,
            // so the two join without a step.
            return inTriangle(x, y, 0.5f, 0.35f, 0.92f, 0.25f);
        }
        case Shape::TwinRockets:
            return inRocket(x, y, 0.3f, 0.15f, 0.85f, 0.13f) || inRocket(x, y, 0.7f, 0.15f, 0.85f, 0.13f);
        case Shape::Cluster:
            return inCircle(x, y, 0.5f, 0.5f, 0.2f) || inCircle(x, y, 0.15f, 0.5f, 0.08f) ||
                   inCircle(x, y, 0.85f, 0.5f, 0.08f) || inCircle(x, y, 0.5f, 0.15f, 0.08f) ||
                   inCircle(x, y, 0.5f, 0.85f, 0.08f);
        case Shape::Target:
            return inRing(x, y, 0.5f, 0.5f, 0.28f, 0.38f) || inCircle(x, y, 0.5f, 0.5f, 0.1f);
        case Shape::Mine:
            // The bars reach 0.42 from the centre and the disc 0.24, so four spikes stick out by
            // 0.18.
            return inCircle(x, y, 0.5f, 0.5f, 0.24f) ||
                   (std::fabs(x - 0.5f) < 0.05f && std::fabs(y - 0.5f) < 0.42f) ||
                   (std::fabs(y - 0.5f) < 0.05f && std::fabs(x - 0.5f) < 0.42f);
        case Shape::Zigzag: {
            // A lightning bolt: a line bouncing between two columns as it climbs.
            if (y < 0.08f || y > 0.92f)
                return false;
            // The height of 0.84 holds three strokes of 0.28: right, left, right. At y = 0.22 the
            // phase is 0.5 and the line is at x = 0.5; at y = 0.5 the phase is 1.5 and the line is
            // back at 0.5 on its way left.
            const float phase = std::fmod((y - 0.08f) / 0.28f, 2.0f);
            const float lineX = phase < 1.0f ? 0.3f + 0.4f * phase : 0.7f - 0.4f * (phase - 1.0f);
            return std::fabs(x - lineX) < 0.09f;
        }
        case Shape::Rings:
            return inRing(x, y, 0.5f, 0.5f, 0.38f, 0.45f) || inRing(x, y, 0.5f, 0.5f, 0.22f, 0.29f) ||
                   inCircle(x, y, 0.5f, 0.5f, 0.08f);
        case Shape::Diamond: {
            // The sum of the two distances is constant along a diamond, so two limits on it give
            // an outline.
            const float d = std::fabs(x - 0.5f) + std::fabs(y - 0.5f);
            return d <= 0.42f && d >= 0.26f;
        }
        case Shape::Chevrons: {
            // Each chevron is a triangle with a smaller one on the same base cut out. The lower
            // tip, at 0.48, ends inside the notch of the upper one, which spans 0.42 to 0.64, so
            // the two stay apart.
            for (float base : {0.12f, 0.42f}) {
                const float tip = base + 0.36f;
                if (inTriangle(x, y, 0.5f, base, tip, 0.4f) &&
                    !inTriangle(x, y, 0.5f, base, tip - 0.14f, 0.25f))
                    return true;
            }
            return false;
        }
        case Shape::HollowBox: {
            const float dx = std::fabs(x - 0.5f), dy = std::fabs(y - 0.5f);
            // The larger of the two distances is constant along a square, so the limits below
            // leave a frame 0.08 thick. The dashes follow x + y with a period of 0.2: a sum of
            // 0.30 gives 0.5 and is drawn, 0.34 gives 0.7 and is a gap.
            const float d = dx > dy ? dx : dy;
            // Dashed outline: the cloak is a ship that is only partly there.
            return d <= 0.4f && d >= 0.32f && std::fmod((x + y) * 5.0f, 1.0f) < 0.6f;
        }
        case Shape::Cross:
            return (std::fabs(x - 0.5f) < 0.13f && std::fabs(y - 0.5f) < 0.4f) ||
                   (std::fabs(y - 0.5f) < 0.13f && std::fabs(x - 0.5f) < 0.4f);
    }
    // Reached only by a value outside the enum, as each case returns.
    return false;
}

}  // namespace

float WeaponIconCoverage(int gun, float u, float v) {
    // Must come before the table is indexed.
    if (!GunIds::isGun(gun))
        return 0.0f;
    return covered(kIcons[gun].shape, u, v) ? 1.0f : 0.0f;
}

engine::Color WeaponIconPixel(int gun, float u, float v) {
    // Also covers ids outside the range: their coverage is 0, so kIcons below is indexed with
    // valid ids only.
    if (WeaponIconCoverage(gun, u, v) <= 0.0f)
        return {0, 0, 0, 0};
    return kIcons[gun].color;
}

std::shared_ptr<engine::Texture> MakeWeaponIcon(int gun) {
    if (!GunIds::isGun(gun))
        return nullptr;
    // The id is captured by value, so the function stays valid however long the texture keeps it.
    return engine::Texture::generate(kWeaponIconPixels, kWeaponIconPixels,
                                     [gun](float u, float v) { return WeaponIconPixel(gun, u, v); });
}

}  // namespace hud
