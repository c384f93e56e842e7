/*
 * Moves anchored interface elements inward and rescales interface roots while the overscan setting
 * is on, and puts them back when it is off. The ApplySafeZone calls go to the single current
 * instance and do nothing without one. apply() records each object's original value as it changes
 * it; those records let restore() undo the change and keep a repeated call from adding it twice.
 */
#include "presentation/safe_zone_manager_script.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/anchor.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "players/script_save_game_manager.h"

namespace {

// Per anchor side (engine::AnchorSide order): the signs of the inset across and up.
struct InsetSigns {
    float h, v;
};
constexpr InsetSigns kInsets[engine::kAnchorSides] = {
    {+1, +1},  // bottom left
    {+1, 0},   // left
    {+1, -1},  // top left
    {0, -1},   // top
    {-1, -1},  // top right
    {-1, 0},   // right
    {-1, +1},  // bottom right
    {0, +1},   // bottom
    {0, 0},    // centre
};

}  // namespace

// A corner moves on both axes, an edge on one and the centre on none: top left with h 0.05 and v
// 0.03 gives (0.05, -0.03).
engine::Vec2 SafeZoneManagerScript::InsetFor(int side, float h, float v) {
    if (side < 0 || side >= engine::kAnchorSides)
        return {};
    return {kInsets[side].h * h, kInsets[side].v * v};
}

void SafeZoneManagerScript::awake() {
    // The newest instance wins, and the older one's whole object is destroyed.
    if (sm_instance && sm_instance != this)
        engine().destroy(&sm_instance->gameObject());
    sm_instance = this;
    engine().dontDestroyOnLoad(gameObject());
}

void SafeZoneManagerScript::onEnable() {
    // Forgets the records without restoring anything, so the present values count as the originals
    // from here on.
    m_adjustedAnchors.clear();
    m_adjustedRoots.clear();
}

void SafeZoneManagerScript::onDestroy() {
    // The check matters when a replaced instance goes away after its successor has registered: it
    // must not clear the successor.
    if (sm_instance == this)
        sm_instance = nullptr;
}

void SafeZoneManagerScript::ApplySafeZone(float multiplier) {
    // The multiplier affects the offsets; the height scale is passed on unchanged.
    if (SafeZoneManagerScript* m = sm_instance)
        m->apply(m->m_addRelativeOffsetX * multiplier, m->m_addRelativeOffsetY * multiplier,
                 m->m_scaleManualHeight);
}

void SafeZoneManagerScript::ApplySafeZone(float offsetX, float offsetY, float scale) {
    if (SafeZoneManagerScript* m = sm_instance)
        m->apply(offsetX, offsetY, scale);
}

void SafeZoneManagerScript::restore() {
    for (const AdjustedAnchor& a : m_adjustedAnchors)
        if (a.anchor) {
            a.anchor->setRelativeOffset(a.unadjusted);
            a.anchor->apply();
        }
    for (const AdjustedRoot& r : m_adjustedRoots)
        if (r.root)
            r.root->setReferenceHeight(r.unadjusted);
    // With the records gone, the next apply() treats every object as not yet adjusted.
    m_adjustedAnchors.clear();
    m_adjustedRoots.clear();
}

void SafeZoneManagerScript::apply(float offsetX, float offsetY, float scale) {
    if (!scriptSaveGameManager::sm_overscan) {
        restore();
        return;
    }
    m_found.clear();
    engine().findComponents(m_found);
    for (engine::Anchor* anchor : m_found) {
        // Anchors already recorded are left alone, so new offsets reach them only after a restore.
        const bool done = std::any_of(m_adjustedAnchors.begin(), m_adjustedAnchors.end(),
                                      [anchor](const AdjustedAnchor& a) { return a.anchor.get() == anchor; });
        const engine::UICamera* uiCamera = anchor->camera();
        const engine::Camera* camera = uiCamera ? uiCamera->camera() : nullptr;
        // Anchors without a camera are not recorded, so a later call can still adjust them once
        // they have one.
        if (done || !camera)
            continue;
        const engine::PixelRect view = camera->pixelRect();
        // Prevents dividing by zero below; such an anchor is also left for a later call.
        if (view.w <= 0 || view.h <= 0)
            continue;
        const float h = offsetY / static_cast<float>(view.w);
        const float v = offsetX / static_cast<float>(view.h);
        // Taken before the change, since this is the value restore() writes back.
        const engine::Vec2 before = anchor->relativeOffset();
        anchor->setRelativeOffset(before + InsetFor(static_cast<int>(anchor->side()), h, v));
        anchor->apply();
        m_adjustedAnchors.push_back({anchor, before});
    }
    m_foundRoots.clear();
    engine().findComponents(m_foundRoots);
    for (engine::UIRoot* root : m_foundRoots) {
        const bool done = std::any_of(m_adjustedRoots.begin(), m_adjustedRoots.end(),
                                      [root](const AdjustedRoot& r) { return r.root.get() == root; });
        // Without this the scale would compound: 0.5 applied twice would take a height of 720 to
        // 180.
        if (done)
            continue;
        // The record must come before the change for the original height to be kept. The scaled
        // height is cut to a whole number: 721 at 0.5 becomes 360.
        m_adjustedRoots.push_back({root, root->referenceHeight()});
        root->setReferenceHeight(static_cast<int>(static_cast<float>(root->referenceHeight()) * scale));
    }
}
