// The display side of the controls: which touch controls are drawn, the landed controls
// beside a ship standing on a plain base, the check box that hides the touch controls, and
// the quarter turn of the whole display in tablet play.
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "common/identifiers/player_numbers.h"
#include "common/script_misc.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/check_box.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "players/hud_turn.h"
#include "players/script_player_control_buttons.h"
#include "players/script_player_profiles.h"
#include "ships/script_rocket_ship.h"

namespace {

using engine::GameObject;

// Depth first, active objects only: after the handedness choice each name is found once.
GameObject* findShown(GameObject* root, std::string_view name) {
    // A null root gives null, so lookups can be chained: when the zoom button is not found,
    // directChild receives null and answers null as well.
    if (!root)
        return nullptr;
    // An inactive child is passed over together with everything below it. That is why setUpDisplay
    // switches the handedness panels before it fills its lists: a control inside the panel just
    // turned off cannot be picked up. The root's own name is not tested.
    for (GameObject* child : root->children()) {
        if (!child || !child->activeSelf())
            continue;
        if (child->name() == name)
            return child;
        if (GameObject* found = findShown(child, name))
            return found;
    }
    return nullptr;
}

// Unlike findShown this looks one level down and also finds inactive children, which setUpDisplay
// needs in order to turn on a panel that is currently off.
GameObject* directChild(GameObject* parent, std::string_view name) {
    if (parent)
        for (GameObject* c : parent->children())
            if (c && c->name() == name)
                return c;
    return nullptr;
}

// Acts just when the object's own flag differs, so the calls made every frame cost a comparison
// while nothing changes. Null is accepted.
void setActive(GameObject* o, bool shown) {
    if (o && o->activeSelf() != shown)
        o->setActive(shown);
}

// Switches the direct children and leaves the object itself as it is, so a control whose pictures
// are hidden keeps its own active state.
void showChildren(GameObject* o, bool shown) {
    if (o)
        for (GameObject* c : o->children())
            setActive(c, shown);
}

// Guards the per-profile arrays: test the number here before casting it to an index, since a slot
// may have no profile and OnCheckboxControlsVisible uses -1 when there is no player.
bool validProfile(int profile) {
    return PlayerNumbers::isProfile(profile);
}

// Rotates counter-clockwise for positive degrees with y pointing up: {75, 0} becomes {0, 75} at 90
// and {0, -75} at -90.
engine::Vec2 turned(engine::Vec2 v, float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    // Exact quarter turns, so turned offsets land on whole units.
    const float cr = std::round(c), sr = std::round(s);
    // Both values must lie close to a whole number before the rounded pair is used. In float the
    // cosine of 90 degrees comes out as a tiny nonzero value, which this snaps to 0; an angle such
    // as 45 fails the test and keeps its unrounded values.
    const bool quarter = std::fabs(c - cr) < 1e-5f && std::fabs(s - sr) < 1e-5f;
    return quarter ? engine::Vec2{v.x * cr - v.y * sr, v.x * sr + v.y * cr}
                   : engine::Vec2{v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// Binds message names to methods. The names are matched as text, so renaming a method here must
// leave the string as the interface controls send it.
void scriptPlayerControlButtons::registerTouchHandlers() {
    struct Entry {
        const char* name;
        Handler handler;
    };
    using C = scriptPlayerControlButtons;
    static constexpr Entry kHandlers[] = {
        {"OnButtonMessageLeft", &C::OnButtonMessageLeft},
        {"OnButtonMessageLeftRelease", &C::OnButtonMessageLeftRelease},
        {"OnButtonMessageRight", &C::OnButtonMessageRight},
        {"OnButtonMessageRightRelease", &C::OnButtonMessageRightRelease},
        {"OnButtonMessageThrust", &C::OnButtonMessageThrust},
        {"OnButtonMessageThrustRelease", &C::OnButtonMessageThrustRelease},
        {"OnButtonMessageWeapon1", &C::OnButtonMessageWeapon1},
        {"OnButtonMessageWeapon1Release", &C::OnButtonMessageWeapon1Release},
        {"OnButtonMessageWeapon2", &C::OnButtonMessageWeapon2},
        {"OnButtonMessageWeapon2Release", &C::OnButtonMessageWeapon2Release},
        {"OnButtonZoomOutPress", &C::OnButtonZoomOutPress},
        {"OnButtonZoomOutRelease", &C::OnButtonZoomOutRelease},
        {"OnButtonZoomInPress", &C::OnButtonZoomInPress},
        {"OnButtonZoomInRelease", &C::OnButtonZoomInRelease},
        {"OnButtonMessageWeapon1Down", &C::OnButtonMessageWeapon1Down},
        {"OnButtonMessageWeapon1Up", &C::OnButtonMessageWeapon1Up},
        {"OnButtonMessageWeapon2Down", &C::OnButtonMessageWeapon2Down},
        {"OnButtonMessageWeapon2Up", &C::OnButtonMessageWeapon2Up},
        {"OnButtonMessageShipUp", &C::OnButtonMessageShipUp},
        {"OnButtonMessageShipDown", &C::OnButtonMessageShipDown},
        {"OnButtonMessageSuicide", &C::OnButtonMessageSuicide},
        {"OnButtonMessageExit", &C::OnButtonMessageExit},
    };
    // The member pointer is copied into the lambda, and the message argument is dropped because
    // these handlers take none.
    for (const Entry& e : kHandlers)
        addMessageHandler(e.name, [this, h = e.handler](const engine::MessageArg&) { (this->*h)(); });
    // The check box message is registered apart from the table because its argument matters: a
    // nonzero int means ticked, while zero or an argument of another type counts as unticked.
    addMessageHandler("OnCheckboxControlsVisible", [this](const engine::MessageArg& arg) {
        const int* value = std::get_if<int>(&arg);
        OnCheckboxControlsVisible(value && *value != 0);
    });
}

// Evaluated afresh on each call, so a change to the player's override or AI flag takes effect the
// next time visibility is worked out.
bool scriptPlayerControlButtons::guiHidden() const {
    return m_hideGUIOverride || (m_player && (m_player->m_hideGUIOverride || m_player->m_ai));
}

// The steps depend on their order: handedness decides which panels are active, the lists are
// collected from active objects, and the final hiding works through those lists. Without an
// interface root nothing is set up and m_displayReady stays as it was.
void scriptPlayerControlButtons::setUpDisplay() {
    GameObject* root = m_player ? m_player->m_uiRoot : nullptr;
    if (!root)
        return;
    const int profile = m_player->m_usedPlayerProfileID;
    if (validProfile(profile))
        scriptMisc::DebugLog("m_player.m_usedPlayerProfileID = " + std::to_string(profile));

    // Handedness keeps one turning and one weapons panel. A slot without a profile (the
    // editor's test play) is right-handed rather than showing both sets on top of each other.
    using Profiles = scriptPlayerProfiles;
    // The profile check comes first so that an invalid number never reaches the array index.
    const bool left = validProfile(profile) &&
                      Profiles::sm_handedness[static_cast<size_t>(profile)] == Profiles::Handedness::Left;
    GameObject* bottomLeft = directChild(root, "Anchor, bottom-left");
    GameObject* bottomRight = directChild(root, "Anchor, bottom-right");
    // Right-handed play turns at the bottom left and fires at the bottom right; left-handed play
    // swaps the two. All four panels are written, so the result does not depend on which were
    // active before.
    setActive(directChild(bottomLeft, "Panel, Turning - Left"), !left);
    setActive(directChild(bottomRight, "Panel, Weapons - Right"), !left);
    setActive(directChild(bottomRight, "Panel, Turning - Right"), left);
    setActive(directChild(bottomLeft, "Panel, Weapons - Left"), left);

    // Every control of this display talks to this slot.
    std::vector<engine::Control*> controls;
    root->getComponentsInChildren(controls, true);
    for (engine::Control* c : controls)
        c->setTarget(&gameObject());

    // Emptied first, so running the set-up again does not list the same objects twice.
    m_landingSwitchControls.clear();
    m_inFlightGUIElements.clear();
    m_inFlightVisibleWhenLanded.clear();
    // Names that are not found are left out, so the lists hold no null entries.
    auto collect = [root](std::vector<GameObject*>& list, std::initializer_list<std::string_view> names) {
        for (std::string_view n : names)
            if (GameObject* o = findShown(root, n))
                list.push_back(o);
    };
    collect(m_landingSwitchControls, {"buttonShip_down", "buttonShip_up", "buttonWeapon1_down",
                                      "buttonWeapon1_up", "buttonWeapon2_down", "buttonWeapon2_up"});
    GameObject* checkBoxObject = findShown(root, "CheckBoxInFlightGUI");
    // For the check box and the zoom buttons the listed pieces are the children, not the control's
    // own object, which therefore stays active when the landed controls hide.
    for (std::string_view n : {"Label", "Background", "Checkmark", "ouyaRoot"})
        if (GameObject* o = directChild(checkBoxObject, n))
            m_landingSwitchControls.push_back(o);
    for (std::string_view zoom : {"buttonZoomOut", "buttonZoomIn"})
        for (std::string_view n : {"Background", "Image", "ouyaRoot"})
            if (GameObject* o = directChild(findShown(root, zoom), n))
                m_landingSwitchControls.push_back(o);
    collect(m_inFlightGUIElements, {"buttonSuicide", "buttonTurnLeft", "buttonTurnRight", "buttonThrust",
                                    "buttonWeapon1", "buttonWeapon2"});
    // The same six controls stand in both lists. UpdateInFlightGUIVisibility writes this list
    // after the other and on every call, so this list's rule has the last word on what is drawn.
    collect(m_inFlightVisibleWhenLanded, {"buttonWeapon1", "buttonWeapon2", "buttonTurnLeft",
                                          "buttonTurnRight", "buttonThrust", "buttonSuicide"});
    // These two are in the landed list as well; they are kept separately because
    // UpdatePlayerLanded also moves them to the ship.
    m_shipLeftButton = findShown(root, "buttonShip_down");
    m_shipRightButton = findShown(root, "buttonShip_up");
    m_checkBoxInFlightGUI = checkBoxObject ? checkBoxObject->getComponent<engine::CheckBox>() : nullptr;

    // Without a valid profile the touch controls start out wanted.
    InitInFlightHUDCheckbox(validProfile(profile) ? Profiles::sm_showInFlightHUD[static_cast<size_t>(profile)]
                                                  : true);

    m_ouyaButtonImages.clear();
    engine().findObjectsWithTag("OuyaButton", m_ouyaButtonImages);

    // Start with the landed controls marked shown, so hiding them reaches every piece.
    m_landedButtonsVisible = true;
    // The empty position and null camera are not read, because landed is false.
    UpdatePlayerLanded(false, {}, nullptr);
    m_displayReady = true;
}

// The wish is stored even when the display has no check box, since UpdateInFlightGUIVisibility
// reads the field and not the box.
void scriptPlayerControlButtons::InitInFlightHUDCheckbox(bool mode) {
    m_wantedInFlightGUIVisiblity = mode;
    if (m_checkBoxInFlightGUI)
        m_checkBoxInFlightGUI->setValue(mode, false);
}

// Records the choice without redrawing; the pictures follow at the next
// UpdateInFlightGUIVisibility. With no valid profile the choice lives in this component alone.
void scriptPlayerControlButtons::OnCheckboxControlsVisible(bool flag) {
    m_wantedInFlightGUIVisiblity = flag;
    const int profile = m_player ? m_player->m_usedPlayerProfileID : -1;
    if (validProfile(profile))
        scriptPlayerProfiles::sm_showInFlightHUD[static_cast<size_t>(profile)] = flag;
}

// A missing device service counts as ready, whereas a missing input service on a desktop counts as
// not ready, because no touch can have been reported.
bool scriptPlayerControlButtons::TouchControlsReady() const {
    const engine::Device* device = engine().service<engine::Device>();
    if (!device)
        return true;
    const std::string platform = device->platformName();
    if (platform == "Android" || platform == "iOS")
        return true;
    const engine::Input* input = engine().service<engine::Input>();
    return input && input->touchSeen();
}

void scriptPlayerControlButtons::UpdateInFlightGUIVisibility() {
    // On a desktop the touch controls wait for the first touch (the check box choice stays).
    const bool touchReady = TouchControlsReady();
    // Landing overrides an unticked check box: with touch ready, the box off and the landed
    // controls showing, this is true unless the interface is hidden for this slot.
    const bool wanted =
        touchReady && (m_wantedInFlightGUIVisiblity || m_landedButtonsVisible) && !guiHidden();
    // The children are switched on a change, and the new state is stored before the next loop
    // reads it.
    if (wanted != m_currentInFlightGUIVisiblity) {
        for (GameObject* o : m_inFlightGUIElements)
            showChildren(o, wanted);
        m_currentInFlightGUIVisiblity = wanted;
    }
    // guiHidden needs no second test here: it has already forced the current flag to false, and
    // UpdatePlayerLanded drops the landed flag for a hidden interface.
    for (GameObject* o : m_inFlightVisibleWhenLanded)
        showChildren(o, touchReady && (m_landedButtonsVisible || m_currentInFlightGUIVisiblity));
    for (GameObject* o : m_ouyaButtonImages)
        setActive(o, false);
}

void scriptPlayerControlButtons::UpdatePlayerLanded(bool landed, engine::Vec3 worldPosition,
                                                    engine::Camera* worldCamera) {
    bool target = false;
    if (landed && !guiHidden() && worldCamera) {
        // If the root or its camera is missing, the landed controls still show, but the ship
        // buttons stay where they were.
        const engine::UIRoot* root =
            m_player && m_player->m_uiRoot ? m_player->m_uiRoot->getComponent<engine::UIRoot>() : nullptr;
        const engine::UICamera* ui = root ? root->camera() : nullptr;
        if (ui) {
            // Viewport coordinates run from 0 to 1, so taking off 0.5 measures from the centre.
            // With an area of 1280 by 720, a ship at {0.75, 0.5} gives {320, 0}.
            const engine::Vec2 v = worldCamera->worldToViewport(worldPosition);
            const engine::Vec2 area = ui->areaSize();
            const engine::Vec2 p{(v.x - 0.5f) * area.x, (v.y - 0.5f) * area.y};
            // Along the pilot's own left and right, which the quarter turn moves.
            const engine::Vec2 offset = turned({sm_shipButtonOffset.x, sm_shipButtonOffset.y},
                                               m_uiRotatedAngle * 180.0f / std::numbers::pi_v<float>);
            // The left button takes the offset negated. After a clockwise turn the offset {75, 0}
            // is {0, -75}, so the left button sits 75 units above the ship's place and the right
            // one 75 below.
            for (auto [button, sign] :
                 {std::pair{m_shipLeftButton, -1.0f}, std::pair{m_shipRightButton, 1.0f}}) {
                if (!button)
                    continue;
                const engine::Vec2 w = ui->interfaceToWorld(p + offset * sign);
                // The button keeps its own depth, so moving it does not change its drawing order
                // against other parts.
                button->transform().setPosition({w.x, w.y, button->transform().position().z});
            }
        }
        target = true;
    } else if (landed && !guiHidden()) {
        // Landed with no camera to place the buttons by: whatever is showing stays.
        return;
    }
    // This exit comes after the placing above, so the buttons keep following the ship on calls
    // where the visibility does not change.
    if (target == m_landedButtonsVisible)
        return;
    m_landedButtonsVisible = target;
    for (GameObject* o : m_landingSwitchControls)
        setActive(o, target);
}

// The angle and the applied turn are stored even without an interface root, and UpdatePlayerLanded
// uses the angle to place the ship buttons. A repeated call replaces the earlier turn instead of
// adding to it.
void scriptPlayerControlButtons::RotateButtonsNinetyDegrees(bool clockWise) {
    m_uiRotatedAngle = (clockWise ? -0.5f : 0.5f) * std::numbers::pi_v<float>;
    m_appliedQuarterTurn =
        clockWise ? scriptPlayer::HUD_TURN_CLOCKWISE : scriptPlayer::HUD_TURN_COUNTER_CLOCKWISE;
    GameObject* root = m_player ? m_player->m_uiRoot : nullptr;
    if (!root)
        return;
    // Recorded on the first turn alone, while the layout is still unturned. An offset {10, 20}
    // goes to {20, -10} clockwise; a later counter-clockwise call starts again from {10, 20} and
    // gives {-20, 10}. The records are raw pointers, so the parts must still exist at every later
    // turn.
    if (m_turnedParts.empty()) {
        // Anchored parts anywhere, and the free captions straight under the root.
        std::vector<engine::Anchor*> anchors;
        root->getComponentsInChildren(anchors, true);
        for (engine::Anchor* a : anchors)
            m_turnedParts.push_back({&a->gameObject(), a, a->side(), a->offset(),
                                     a->gameObject().transform().localPosition(),
                                     a->gameObject().transform().localRotation()});
        // Anchored children are already recorded above and would otherwise be turned twice. The
        // interface camera is left out because turning it along with the parts would cancel the
        // effect.
        for (GameObject* c : root->children())
            if (c && !c->getComponent<engine::Anchor>() && !c->getComponent<engine::UICamera>())
                m_turnedParts.push_back({c,
                                         nullptr,
                                         engine::AnchorSide::Center,
                                         {},
                                         c->transform().localPosition(),
                                         c->transform().localRotation()});
    }
    const float degrees = clockWise ? -90.0f : 90.0f;
    // Drawing has its own angle constant, separate from the exact 90 degrees used for moving the
    // parts.
    const float drawDegrees = clockWise ? -hud::kQuarterTurnDrawDegrees : hud::kQuarterTurnDrawDegrees;
    for (const TurnedPart& part : m_turnedParts) {
        engine::Transform& t = part.object->transform();
        t.setLocalRotation(part.rotation + drawDegrees);
        if (part.anchor) {
            // Side and offset are both set before apply, so the anchor is placed once from a
            // matching pair.
            part.anchor->setSide(engine::rotateAnchorSide(part.side, clockWise));
            part.anchor->setOffset(turned(part.offset, degrees));
            part.anchor->apply();
        } else {
            // Free parts swing around the root's origin and keep their depth.
            const engine::Vec2 p = turned({part.position.x, part.position.y}, degrees);
            t.setLocalPosition({p.x, p.y, part.position.z});
        }
    }
}
