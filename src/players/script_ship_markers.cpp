/*
 * Each frame this turns the world positions of ships and destroyed pilots into points of one
 * pilot's interface and puts pooled labels and arrows there. Everything positional goes through
 * cameras(): WorldToInterface maps a world point to interface units and place() moves an object to
 * such a point, turned upright for the pilot. Names and arrows are handed out afresh in ship order
 * every frame and the surplus is hidden, whereas a kill label stays with its pilot until it
 * expires. Arrows depend on an order of steps: the panels to avoid are collected first, then each
 * arrow is spread away from those already placed, moved clear of the panels and recorded for the
 * next one.
 */
#include "players/script_ship_markers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/identifiers/weapons.h"
#include "common/script_misc.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "players/hud_turn.h"
#include "players/script_save_game_manager.h"
#include "ships/script_rocket_ship.h"

namespace {

// The query answers with a number, and zero already counts as active, so the test must be >= 0 and
// not a plain truth test.
bool warping(const scriptRocketShip& ship) {
    return ship.ROVOD_IsSpecialWeaponActivated(GunIds::GUN_WARP) >= 0;
}

// The match's record for a pilot; quiet when there is none (ships without a record are normal
// here, and this runs every frame).
const scriptRemotePlayer* findRecord(std::string_view iD, int localPlayerIndex) {
    // A host's AI pilots share its identifier in a network match too.
    const bool byLocalIndex = localPlayerIndex != -1;
    // An index of -1 matches by identifier alone; otherwise both must agree, so two AI pilots
    // sharing an identifier with indices 1 and 2 get their own records. The first match wins. The
    // pointer refers into the player list and must not be kept beyond the current use.
    for (const scriptRemotePlayer& player : scriptMatchData::GetPlayerList())
        if (player.m_iD == iD && (!byLocalIndex || player.m_localPlayerIndex == localPlayerIndex))
            return &player;
    return nullptr;
}

const scriptRemotePlayer* recordOf(const scriptRocketShip& ship) {
    return findRecord(ship.m_ownPlayerID, ship.m_localPlayerIndex);
}

// The display's turn in degrees (tablet play turns it toward its pilot).
float turnDegrees(const scriptPlayer* player) {
    return player ? hud::kQuarterTurnDrawDegrees * static_cast<float>(player->m_hudQuarterTurn) : 0.0f;
}

}  // namespace

// Both outputs are cleared first, so after a false return at least one is null and no stale camera
// is left behind. Callers must use them only on true.
bool scriptShipMarkers::cameras(engine::Camera*& world, engine::UICamera*& ui) const {
    world = nullptr;
    ui = nullptr;
    if (!m_player || !m_player->m_camera || !m_player->m_uiRoot)
        return false;
    world = m_player->m_camera->getComponent<engine::Camera>();
    if (const auto* root = m_player->m_uiRoot->getComponent<engine::UIRoot>())
        ui = root->camera();
    return world && ui;
}

// Does not clip: a point outside the view gives a result beyond half the area, which the
// off-screen test relies on. On false, out is left unchanged.
bool scriptShipMarkers::WorldToInterface(engine::Vec3 world, engine::Vec2& out) const {
    engine::Camera* worldCamera = nullptr;
    engine::UICamera* ui = nullptr;
    if (!cameras(worldCamera, ui))
        return false;
    // Both cameras share the pilot's viewport, so viewport fractions carry straight over.
    const engine::Vec2 v = worldCamera->worldToViewport(world);
    const engine::Vec2 area = ui->areaSize();
    // Moves the origin from the viewport corner to the centre. In an area of 1280 by 720, the
    // fraction (0.75, 0.5) gives (320, 0).
    out = {(v.x - 0.5f) * area.x, (v.y - 0.5f) * area.y};
    return true;
}

void scriptShipMarkers::place(engine::GameObject& object, engine::Vec2 interfacePoint) const {
    engine::Camera* worldCamera = nullptr;
    engine::UICamera* ui = nullptr;
    if (!cameras(worldCamera, ui))
        return;
    const engine::Vec2 p = ui->interfaceToWorld(interfacePoint);
    // Only x and y follow the interface point; the object's own depth is kept.
    object.transform().setPosition({p.x, p.y, object.transform().position().z});
    // Upright for the pilot whichever way the display is turned.
    const float degrees = turnDegrees(m_player);
    if (object.transform().localRotation() != degrees)
        object.transform().setLocalRotation(degrees);
}

engine::Label& scriptShipMarkers::makeLabel(float size) {
    engine::GameObject& o = engine().createObject("ShipLabel", m_player->m_uiRoot);
    auto& l = o.addComponent<engine::Label>("", size);
    l.setAlignment(engine::TextAlign::Center);
    l.setPivot({0.5f, 0.0f});
    return l;
}

// Grows the pool up to the index asked for. Labels and their sources are added in pairs, so the
// same index is valid in both vectors.
engine::Label& scriptShipMarkers::label(size_t index) {
    while (m_shipLabels.size() <= index) {
        m_shipLabels.push_back(&makeLabel(20.0f));
        m_labelSources.emplace_back();
    }
    return *m_shipLabels[index];
}

// The reference points into the vector and is good only until a later call grows it;
// UpdateShipIndicators finishes with one before asking for the next.
scriptShipMarkers::Indicator& scriptShipMarkers::indicator(size_t index) {
    while (m_shipIndicators.size() <= index) {
        Indicator in;
        // Icon and distance text are children of this object, so placing, turning or hiding it
        // affects both together.
        in.object = &engine().createObject("ShipIndicator", m_player->m_uiRoot);
        engine::GameObject& icon = engine().createObject("Icon", in.object);
        // A diamond: the square turned, pointing both ways along every edge.
        icon.transform().setLocalRotation(45.0f);
        in.arrow = &icon.addComponent<engine::Sprite>(engine::Vec2{18, 18});
        engine::GameObject& text = engine().createObject("Distance", in.object);
        in.distance = &text.addComponent<engine::Label>("", 18.0f);
        in.distance->setAlignment(engine::TextAlign::Center);
        in.object->setActive(false);
        m_shipIndicators.push_back(in);
    }
    return m_shipIndicators[index];
}

void scriptShipMarkers::findKeepClear() {
    // Set before the search, so it runs once even when a panel is not found; a null panel is then
    // skipped on later frames.
    m_keepClearFound = true;
    engine::GameObject* root = m_player ? m_player->m_uiRoot : nullptr;
    m_statusCorner = scriptMisc::FindChildRecursive(root, "Anchor, top-left", true);
    m_scoreBox = scriptMisc::FindChildRecursive(root, "scoreBoxPanel", true);
}

// Builds one box per visible panel in the same centred units as the arrow points. It is redone on
// each call, so panels that move, resize or hide are followed.
void scriptShipMarkers::collectKeepClear(const engine::UICamera& ui) {
    if (!m_keepClearFound)
        findKeepClear();
    m_keepClear.clear();
    m_widgets.clear();
    for (engine::GameObject* part : {m_statusCorner, m_scoreBox}) {
        if (!part || !part->activeInHierarchy())
            continue;
        part->getComponentsInChildren(m_widgets);
        if (m_widgets.empty())
            continue;
        // Starts inside out, so the first corner replaces both min and max.
        hud::Box box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const engine::Widget* w : m_widgets)
            for (engine::Vec2 corner :
                 {engine::Vec2{0, 0}, engine::Vec2{1, 1}, engine::Vec2{0, 1}, engine::Vec2{1, 0}}) {
                // All four corners are needed: with the display turned, corner (0, 0) need not be
                // the lowest or leftmost in interface units.
                const engine::Vec2 p = ui.worldToInterface(w->worldPoint(corner).xy());
                box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
                box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
            }
        // Arrows sit on the very edge, above a box inset from it: the box counts up to the
        // edges it is near.
        const engine::Vec2 half = ui.areaSize() * 0.5f;
        constexpr float kNearEdge = 60.0f;
        // With a half height of 360, a panel reaching 320 is past 300 and its box is extended to
        // 360. Without this an arrow could sit in the narrow gap between panel and edge.
        if (box.max.y > half.y - kNearEdge)
            box.max.y = half.y;
        if (box.min.y < -half.y + kNearEdge)
            box.min.y = -half.y;
        if (box.max.x > half.x - kNearEdge)
            box.max.x = half.x;
        if (box.min.x < -half.x + kNearEdge)
            box.min.x = -half.x;
        m_keepClear.push_back(box);
        // Emptied so that the next panel's box does not include this panel's widgets.
        m_widgets.clear();
    }
}

void scriptShipMarkers::lateUpdate() {
    UpdateKillLabels();
    UpdateLabels();
    UpdateShipIndicators();
}

// Works in three steps: release expired labels, give one to each pilot whose record has a
// killed-by text and no label, then place those in use. Since release comes first, a label that
// expires while the text remains is taken again in the same call with a fresh second.
void scriptShipMarkers::UpdateKillLabels() {
    if (!m_player || !m_player->m_uiRoot)
        return;
    const double now = engine().clock().time;
    for (KillLabel& k : m_killLabels)
        if (k.inUse && now >= k.expiry) {
            k.inUse = false;
            k.label->gameObject().setActive(false);
        }
    for (const scriptRemotePlayer& record : scriptMatchData::GetPlayerList()) {
        if (record.m_lastKilledByWithColor.empty())
            continue;
        bool labelled = false;
        // Compares identifier and local index together, so AI pilots under one identifier can each
        // have a label.
        for (const KillLabel& k : m_killLabels)
            labelled = labelled || (k.inUse && k.playerID == record.m_iD &&
                                    k.localPlayerIndex == record.m_localPlayerIndex);
        if (labelled)
            continue;
        KillLabel* free = nullptr;
        for (KillLabel& k : m_killLabels)
            if (!k.inUse && !free)
                free = &k;
        if (!free) {
            // Growing the vector may move its elements, so the pointer is taken afterwards; the
            // Label objects live elsewhere and stay put.
            m_killLabels.emplace_back();
            free = &m_killLabels.back();
            free->label = &makeLabel(26.0f);
            free->label->setBold(true);
        }
        free->inUse = true;
        free->playerID = record.m_iD;
        free->localPlayerIndex = record.m_localPlayerIndex;
        free->expiry = now + 1.0;
        if (free->label->text() != record.m_lastKilledByWithColor)
            free->label->setText(record.m_lastKilledByWithColor);
        free->label->gameObject().setActive(true);
    }
    for (KillLabel& k : m_killLabels) {
        if (!k.inUse)
            continue;
        // Looked up again each frame because the pilot may have left the match; the label is then
        // released before its second is over.
        const scriptRemotePlayer* record = findRecord(k.playerID, k.localPlayerIndex);
        engine::Vec2 p;
        if (!record) {
            k.inUse = false;
            k.label->gameObject().setActive(false);
        } else if (WorldToInterface(record->m_lastKilledPosition + engine::Vec3{0, kLabelHeight, 0}, p)) {
            place(k.label->gameObject(), p);
        }
    }
}

// A label belongs to a position in the frame's order, not to a ship. When a ship goes, the
// following ones move up a label, and the source comparison renews their texts.
void scriptShipMarkers::UpdateLabels() {
    size_t used = 0;
    if (m_player && m_player->m_uiRoot && scriptSaveGameManager::sm_showPlayersNames) {
        const scriptRocketShip* own = m_player->RocketShip();
        for (scriptRocketShip* ship : scriptRocketShip::sm_instances) {
            if (!ship || ship == own)
                continue;
            const scriptRemotePlayer* record = recordOf(*ship);
            if (!record || !record->m_labelVisibility)
                continue;
            engine::Vec3 at = ship->gameObject().transform().position();
            at.y += kLabelHeight;
            engine::Vec2 p;
            // Leaves the loop instead of skipping the ship: the conversion fails just for missing
            // cameras, which would fail for the remaining ships too.
            if (!WorldToInterface(at, p))
                break;
            const size_t index = used++;
            engine::Label& l = label(index);
            LabelSource& source = m_labelSources[index];
            // Name and colour are compared before the coloured text is built, so unchanged labels
            // skip both building and setting it.
            if (source.name != record->m_name || source.color != record->m_color) {
                source.name = record->m_name;
                source.color = record->m_color;
                l.setText(record->GetColorCodedName());
            }
            place(l.gameObject(), p);
            if (!l.gameObject().activeSelf())
                l.gameObject().setActive(true);
        }
    }
    // With five labels pooled and three used, numbers 3 and 4 are hidden. When names are switched
    // off, used stays 0 and the whole pool is hidden.
    for (size_t i = used; i < m_shipLabels.size(); ++i)
        if (m_shipLabels[i]->gameObject().activeSelf())
            m_shipLabels[i]->gameObject().setActive(false);
}

// Without an own ship there is no starting point for the directions, so used stays 0 and the
// closing loop hides every arrow.
void scriptShipMarkers::UpdateShipIndicators() {
    size_t used = 0;
    const scriptRocketShip* own = m_player ? m_player->RocketShip() : nullptr;
    engine::Camera* worldCamera = nullptr;
    engine::UICamera* ui = nullptr;
    engine::Vec2 start;
    m_placed.clear();
    if (own && cameras(worldCamera, ui) &&
        WorldToInterface(own->gameObject().transform().position(), start)) {
        const engine::Vec2 area = ui->areaSize();
        collectKeepClear(*ui);
        for (scriptRocketShip* ship : scriptRocketShip::sm_instances) {
            if (!ship || ship == own)
                continue;
            // A slot is taken for ships in view as well, and hidden below, so appearing and
            // vanishing arrows do not shift the slots of the others.
            Indicator& in = indicator(used++);
            const engine::Vec3 shipAt = ship->gameObject().transform().position();
            engine::Vec2 end;
            // The result can be ignored: the same cameras have just converted the own ship's
            // position.
            WorldToInterface(shipAt, end);
            hud::EdgeHit hit;
            if (hud::OffScreen(end, area) && !warping(*ship))
                hit = hud::ScreenEdgeHit(start, end, area);
            const bool shown = hit.side != hud::IntersectionSide::None;
            if (in.object->activeSelf() != shown)
                in.object->setActive(shown);
            if (!shown)
                continue;
            // Spreading comes first and the panels have the last word. The final point is recorded
            // still on the edge, before the inset, so later arrows are compared with edge points.
            hit.point = hud::SpreadAlongEdge(hit, m_placed, area, kIndicatorSpacing);
            hit.point = hud::KeepClearOfBoxes(hit, hit.point, m_keepClear, area, kIndicatorSpacing);
            m_placed.push_back(hit.point);
            // The whole arrow inside the view, not half of it cut by the edge.
            auto inward = [](float v, float half) {
                // With a half width of 640 and an inset of 14, 640 becomes 626 and -640 becomes
                // -626, while 300 is left alone. copysign makes the shift point to the centre on
                // both sides.
                return std::fabs(v) >= half - kIndicatorInset ? v - std::copysign(kIndicatorInset, v) : v;
            };
            const engine::Vec2 inset{inward(hit.point.x, area.x * 0.5f), inward(hit.point.y, area.y * 0.5f)};
            place(*in.object, inset);
            const scriptRemotePlayer* record = recordOf(*ship);
            const engine::Color color = record ? record->m_colorColor : engine::Color{};
            in.arrow->setColor(color);
            in.distance->setColor(color);
            const engine::Vec2 o = hud::DistanceTextOffset(hit.side, m_player->m_hudQuarterTurn, 44, 30);
            in.distance->gameObject().transform().setLocalPosition({o.x, o.y, 0});
            // The world point under the arrow, to the ship, in the plane.
            const engine::Vec2 v{hit.point.x / area.x + 0.5f, hit.point.y / area.y + 0.5f};
            // Reverses the mapping of WorldToInterface: x = 640 in a width of 1280 gives fraction
            // 1. It uses the edge point and not the inset one, so the distance runs from the edge
            // of the view, at the ship's own depth.
            const engine::Vec3 under = worldCamera->viewportToWorld(v, shipAt.z);
            // World units to displayed metres: 1000 units times 0.05 reads "50 m".
            const float metres = std::hypot(shipAt.x - under.x, shipAt.y - under.y) * kDistanceScale;
            char text[32];
            std::snprintf(text, sizeof text, "%.0f m", double(metres));
            if (in.distance->text() != text)
                in.distance->setText(text);
        }
    }
    for (size_t i = used; i < m_shipIndicators.size(); ++i)
        if (m_shipIndicators[i].object->activeSelf())
            m_shipIndicators[i].object->setActive(false);
}
