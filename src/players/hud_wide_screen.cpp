/*
 * Spreads and enlarges the touch panels' pivots in step with the width of the view. Capture
 * resolves a fixed table of widget names to objects and remembers each one's position and scale;
 * Apply writes those remembered values plus a share of the table's change, so repeated calls do
 * not add up. Capture must see the layout as built, because whatever it finds becomes the new
 * baseline.
 */
#include "players/hud_wide_screen.h"

#include <algorithm>
#include <string_view>

#include "engine/core/game_object.h"

namespace hud {

namespace {

// Looks at direct children only. A null parent gives null, so lookups can be chained without
// checks in between.
engine::GameObject* childNamed(engine::GameObject* parent, std::string_view name) {
    if (parent)
        for (engine::GameObject* c : parent->children())
            if (c && c->name() == name)
                return c;
    return nullptr;
}

// movePerT and scalePerT are the change at factor 1: a scalePerT of 0.5 gives 1.25 times the
// captured size at factor 0.5.
struct Row {
    std::string_view anchor;
    std::string_view panel;
    std::string_view pivot;  // empty: the panel itself
    engine::Vec2 movePerT;
    float scalePerT;
};

// The left weapons panel mirrors the right one, so a left-handed pilot gets the same room.
constexpr Row kRows[] = {
    {"Anchor, bottom", "Panel", "", {0, 0}, 0.75f},
    {"Anchor, bottom-right", "Panel, Turning - Right", "Pivot - Turn Left", {-65, 0}, 0.5f},
    {"Anchor, bottom-right", "Panel, Turning - Right", "Pivot - Turn Right", {0, 65}, 0.5f},
    {"Anchor, bottom-left", "Panel, Turning - Left", "Pivot - Turn Right", {65, 0}, 0.5f},
    {"Anchor, bottom-left", "Panel, Turning - Left", "Pivot - Turn Left", {0, 65}, 0.5f},
    {"Anchor, bottom-right", "Panel, Weapons - Right", "Pivot - Thrust", {0, 0}, 0.6f},
    {"Anchor, bottom-right", "Panel, Weapons - Right", "Pivot - Weapon 1", {0, 85}, 0.5f},
    {"Anchor, bottom-right", "Panel, Weapons - Right", "Pivot - Weapon 2", {-85, 0}, 0.5f},
    {"Anchor, bottom-left", "Panel, Weapons - Left", "Pivot - Thrust", {0, 0}, 0.6f},
    {"Anchor, bottom-left", "Panel, Weapons - Left", "Pivot - Weapon 1", {0, 85}, 0.5f},
    {"Anchor, bottom-left", "Panel, Weapons - Left", "Pivot - Weapon 2", {85, 0}, 0.5f},
};

}  // namespace

// A 16:9 view gives (1.778 - 1.333) / (2.164 - 1.333), about 0.53.
float WideScreenFactor(float aspect) {
    const float a = std::clamp(aspect, kNarrowAspect, kWideAspect);
    return (a - kNarrowAspect) / (kWideAspect - kNarrowAspect);
}

void WideScreenLayout::Capture(engine::GameObject& uiRoot) {
    // A second capture replaces the first instead of listing pivots twice.
    m_targets.clear();
    for (const Row& r : kRows) {
        engine::GameObject* o = childNamed(childNamed(&uiRoot, r.anchor), r.panel);
        if (!r.pivot.empty())
            o = childNamed(o, r.pivot);
        if (!o)
            continue;
        m_targets.push_back(
            {o, o->transform().localPosition(), o->transform().localScale(), r.movePerT, r.scalePerT});
    }
}

void WideScreenLayout::Apply(float t) const {
    for (const Target& target : m_targets) {
        engine::Transform& tr = target.object->transform();
        // Depth stays as captured; only x and y move.
        tr.setLocalPosition({target.position.x + target.movePerT.x * t,
                             target.position.y + target.movePerT.y * t, target.position.z});
        const float s = 1.0f + target.scalePerT * t;
        tr.setLocalScale({target.scale.x * s, target.scale.y * s, target.scale.z});
    }
}

}  // namespace hud
