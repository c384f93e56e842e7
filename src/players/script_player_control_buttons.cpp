/*
 * Turns touch messages, gamepad buttons and input axes into flags on the player slot. Held touch
 * buttons set a Down flag on press and clear it on release, while one-shot requests and polled
 * axes raise Enabled flags. Start prepares the display, then the input settings, then the key
 * bindings, each step relying on the one before. Each update runs the gamepad buttons that found
 * no on-screen button and polls the axes for a human pilot; lateUpdate follows the display's turn
 * and the landed state.
 */
#include "players/script_player_control_buttons.h"

#include <string_view>
#include <utility>
#include <vector>

#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/key_binding.h"
#include "engine/ui/ui_camera.h"
#include "players/script_player_input.h"
#include "ships/script_rocket_ship.h"

namespace {

// Depth first, skipping inactive subtrees, so only the panel that handedness kept is searched.
engine::GameObject* findActive(engine::GameObject& root, std::string_view name) {
    // The root's own active state is not checked, only that of its descendants. A child is tested
    // before its own subtree, and the first match in child order wins.
    for (engine::GameObject* child : root.children()) {
        if (!child || !child->activeSelf())
            continue;
        if (child->name() == name)
            return child;
        if (engine::GameObject* found = findActive(*child, name))
            return found;
    }
    return nullptr;
}

}  // namespace

// False without a player too, so the handlers may use m_player once this has passed.
bool scriptPlayerControlButtons::human() const {
    return m_player && !m_player->m_ai;
}

// ---------------------------------------------------------------- held buttons

void scriptPlayerControlButtons::OnButtonMessageLeft() {
    if (!human())
        return;
    // Left and right exclude each other, and the latest press wins. If a finger slides from left
    // to right, a late release of left clears only the left flag and the right turn goes on.
    m_player->m_buttonRightDown = false;
    m_player->m_buttonLeftDown = true;
}
void scriptPlayerControlButtons::OnButtonMessageLeftRelease() {
    if (human())
        m_player->m_buttonLeftDown = false;
}
void scriptPlayerControlButtons::OnButtonMessageRight() {
    if (!human())
        return;
    m_player->m_buttonLeftDown = false;
    m_player->m_buttonRightDown = true;
}
void scriptPlayerControlButtons::OnButtonMessageRightRelease() {
    if (human())
        m_player->m_buttonRightDown = false;
}
void scriptPlayerControlButtons::OnButtonMessageThrust() {
    // Stays set until the release message comes, so each press needs its matching release.
    if (human())
        m_player->m_buttonThrustDown = true;
}
void scriptPlayerControlButtons::OnButtonMessageThrustRelease() {
    if (human())
        m_player->m_buttonThrustDown = false;
}
void scriptPlayerControlButtons::OnButtonMessageWeapon1() {
    if (human())
        m_player->m_buttonFire1Down = true;
}
void scriptPlayerControlButtons::OnButtonMessageWeapon1Release() {
    if (human())
        m_player->m_buttonFire1Down = false;
}
void scriptPlayerControlButtons::OnButtonMessageWeapon2() {
    if (human())
        m_player->m_buttonFire2Down = true;
}
void scriptPlayerControlButtons::OnButtonMessageWeapon2Release() {
    if (human())
        m_player->m_buttonFire2Down = false;
}
void scriptPlayerControlButtons::OnButtonZoomOutPress() {
    if (human())
        m_player->m_buttonZoomOutDown = true;
}
void scriptPlayerControlButtons::OnButtonZoomOutRelease() {
    if (human())
        m_player->m_buttonZoomOutDown = false;
}
void scriptPlayerControlButtons::OnButtonZoomInPress() {
    if (human())
        m_player->m_buttonZoomInDown = true;
}
void scriptPlayerControlButtons::OnButtonZoomInRelease() {
    if (human())
        m_player->m_buttonZoomInDown = false;
}

// ---------------------------------------------------------------- pulses

void scriptPlayerControlButtons::OnButtonMessageWeapon1Down() {
    // The pulses only raise a request flag; unlike the held buttons they have no release handler.
    if (human())
        m_player->m_buttonChangeGun1MinusEnabled = true;
}
void scriptPlayerControlButtons::OnButtonMessageWeapon1Up() {
    if (human())
        m_player->m_buttonChangeGun1PlusEnabled = true;
}
void scriptPlayerControlButtons::OnButtonMessageWeapon2Down() {
    if (human())
        m_player->m_buttonChangeGun2MinusEnabled = true;
}
void scriptPlayerControlButtons::OnButtonMessageWeapon2Up() {
    if (human())
        m_player->m_buttonChangeGun2PlusEnabled = true;
}
void scriptPlayerControlButtons::OnButtonMessageShipUp() {
    // Up raises the same flag as the negative side of the ship-changing axis in PollAxes, and Down
    // the same as the positive side.
    if (human())
        m_player->m_buttonChangeShipLeftEnabled = true;
}
void scriptPlayerControlButtons::OnButtonMessageShipDown() {
    if (human())
        m_player->m_buttonChangeShipRightEnabled = true;
}
void scriptPlayerControlButtons::OnButtonMessageSuicide() {
    // Accepted only while the slot has a ship and no death countdown is running, so a request
    // cannot be left over from a time without a ship.
    if (human() && m_player->m_deathCounter <= 0.0f && m_player->RocketShip())
        m_player->m_buttonSuicideEnabled = true;
}
void scriptPlayerControlButtons::OnButtonMessageExit() {
    // Also for a slot the AI flies: leaving the match must always work.
    if (m_player)
        m_player->m_buttonExitEnabled = true;
}

// ---------------------------------------------------------------- polling

bool scriptPlayerControlButtons::LandedBaseControlsShowing() const {
    // False when the slot has no ship. PollAxes and lateUpdate both ask here, so the polled
    // controls and the landed display agree.
    const scriptRocketShip* ship = m_player ? m_player->RocketShip() : nullptr;
    return ship && ship->m_landed && ship->m_landedBaseType == 0;
}

void scriptPlayerControlButtons::PollAxes() {
    if (!m_player || !m_input)
        return;
    scriptPlayer& p = *m_player;
    scriptPlayerInput& in = *m_input;
    // Read before the landed check, so thrust also works on a base and the ship can take off.
    if (in.GetPositiveActivation(in.AxisThrusting, false) ||
        in.GetPositiveActivation(in.AxisThrustingAlt, false))
        p.m_buttonThrustEnabled = true;
    // On such a base the axes for ship and guns are read instead of those for turning and
    // shooting; the return below keeps the two groups apart. In flight the changing axes are not
    // read at all.
    if (LandedBaseControlsShowing()) {
        // Within one axis the negative side is tested first, so at most one direction is requested
        // per poll.
        if (in.GetNegativeActivation(in.AxisChangingShips, true))
            p.m_buttonChangeShipLeftEnabled = true;
        else if (in.GetPositiveActivation(in.AxisChangingShips, true))
            p.m_buttonChangeShipRightEnabled = true;
        if (in.GetNegativeActivation(in.AxisChangingWeapon1, true))
            p.m_buttonChangeGun1MinusEnabled = true;
        else if (in.GetPositiveActivation(in.AxisChangingWeapon1, true))
            p.m_buttonChangeGun1PlusEnabled = true;
        if (in.GetNegativeActivation(in.AxisChangingWeapon2, true))
            p.m_buttonChangeGun2MinusEnabled = true;
        else if (in.GetPositiveActivation(in.AxisChangingWeapon2, true))
            p.m_buttonChangeGun2PlusEnabled = true;
        return;
    }
    // Either the main or the alternative axis will do. If one says left and the other right, left
    // wins because it is tested first. With neither active, both flags are left as they are.
    if (in.GetNegativeActivation(in.AxisTurning, false) ||
        in.GetNegativeActivation(in.AxisTurningAlt, false)) {
        p.m_buttonRightEnabled = false;
        p.m_buttonLeftEnabled = true;
    } else if (in.GetPositiveActivation(in.AxisTurning, false) ||
               in.GetPositiveActivation(in.AxisTurningAlt, false)) {
        p.m_buttonRightEnabled = true;
        p.m_buttonLeftEnabled = false;
    }
    if (in.GetPositiveActivation(in.AxisShooting1, false))
        p.m_buttonFire1Enabled = true;
    // Weapon 2 fires on the negative side of its axis, weapon 1 on the positive side of its own. A
    // key row with only positive keys can therefore fire weapon 1 but not weapon 2.
    if (in.GetNegativeActivation(in.AxisShooting2, false))
        p.m_buttonFire2Enabled = true;
}

// ---------------------------------------------------------------- gamepad buttons

void scriptPlayerControlButtons::bindGamepadButtons() {
    // Ties a button's name to the handlers its on-screen version would call. A null release marks
    // a one-shot request.
    struct Pair {
        std::string_view button;
        Handler press;
        Handler release;
    };
    using C = scriptPlayerControlButtons;
    static constexpr Pair kHandlers[] = {
        {"buttonWeapon1", &C::OnButtonMessageWeapon1, &C::OnButtonMessageWeapon1Release},
        {"buttonSuicide", &C::OnButtonMessageSuicide, nullptr},
        {"buttonWeapon2", &C::OnButtonMessageWeapon2, &C::OnButtonMessageWeapon2Release},
        {"buttonZoomOut", &C::OnButtonZoomOutPress, &C::OnButtonZoomOutRelease},
        {"buttonZoomIn", &C::OnButtonZoomInPress, &C::OnButtonZoomInRelease},
        {"buttonExit", &C::OnButtonMessageExit, nullptr},
    };
    // Starting from zero lets a repeated binding replace the old list. The list holds at most
    // kMaxPadButtons entries, and the loop below stops adding at that number.
    m_padButtonCount = 0;
    for (const auto& [name, key] : m_input->m_gamepadButtonMap) {
        // Only active panels are searched, so the display must already have switched off the panel
        // of the other handedness.
        engine::GameObject* target = m_player->m_uiRoot ? findActive(*m_player->m_uiRoot, name) : nullptr;
        if (auto* binding = target ? target->getComponent<engine::KeyBinding>() : nullptr) {
            // Once the on-screen button has the key, the direct list must not get it as well, or
            // one press would be handled twice.
            binding->setKey(key);
            continue;
        }
        // No on-screen button takes it (no interface yet, or one without a key binding): the
        // gamepad button still works.
        for (const Pair& h : kHandlers)
            if (h.button == name && key != engine::KeyCode::None && m_padButtonCount < kMaxPadButtons)
                m_padButtons[m_padButtonCount++] = {key, h.press, h.release};
    }
}

void scriptPlayerControlButtons::runPadButtons() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input)
        return;
    for (std::size_t i = 0; i < m_padButtonCount; ++i) {
        const PadButton& b = m_padButtons[i];
        // Press is handled before release, so a tap that begins and ends within one frame leaves
        // the button released.
        if (input->getKeyDown(b.key) && b.press)
            (this->*b.press)();
        if (input->getKeyUp(b.key) && b.release)
            (this->*b.release)();
    }
}

void scriptPlayerControlButtons::awake() {
    // A slot's own components unless the scene named others.
    if (!m_player)
        m_player = gameObject().getComponent<scriptPlayer>();
    if (!m_input)
        m_input = gameObject().getComponent<scriptPlayerInput>();
    registerTouchHandlers();
}

void scriptPlayerControlButtons::start() {
    // The display first: the gamepad buttons bind to the panels that handedness keeps.
    setUpDisplay();
    if (!m_player || !m_input)
        return;
    // Build comes first because the two calls after it read the keys, axis names and button map
    // held by m_input.
    m_input->Build();
    applyInterfaceKeys();
    bindGamepadButtons();
}

// Hands the slot's submit and cancel keys and its navigation axes to the camera of its own
// interface, so each pilot's menus can follow that pilot's controls. Without an interface or
// camera nothing is set.
void scriptPlayerControlButtons::applyInterfaceKeys() {
    engine::UICamera* camera =
        m_player->m_uiRoot ? m_player->m_uiRoot->getComponentInChildren<engine::UICamera>(true) : nullptr;
    if (!camera)
        return;
    std::vector<engine::KeyCode> submit;
    std::vector<engine::KeyCode> cancel;
    // Unassigned keys are left out; if both are unassigned the camera is given an empty list.
    for (engine::KeyCode k : {m_input->UISubmitKey0, m_input->UISubmitKey1})
        if (k != engine::KeyCode::None)
            submit.push_back(k);
    for (engine::KeyCode k : {m_input->UICancelKey0, m_input->UICancelKey1})
        if (k != engine::KeyCode::None)
            cancel.push_back(k);
    camera->setSubmitKeys(std::move(submit));
    camera->setCancelKeys(std::move(cancel));
    camera->setNavigationAxes(m_input->UIAxisNameHorizontal, m_input->UIAxisNameVertical);
}

void scriptPlayerControlButtons::update() {
    // Runs for AI slots too, because the exit button must work there; the other handlers check for
    // a human themselves.
    runPadButtons();
    // AI pilots steer their ships themselves; a slot the AI flies keeps its configured keys
    // (half the keyboard for slot 2), and they must not steer it beside a lone human.
    if (human())
        PollAxes();
    UpdateInFlightGUIVisibility();
}

void scriptPlayerControlButtons::lateUpdate() {
    if (!m_player)
        return;
    // The match controller decides the turn when it lays out the views.
    if (m_player->m_hudQuarterTurn != m_seenPlayerTurn) {
        // Remembered before rotating, so a turn is carried out once per change and not again on
        // each frame.
        m_seenPlayerTurn = m_player->m_hudQuarterTurn;
        if (m_seenPlayerTurn != scriptPlayer::HUD_TURN_NONE)
            RotateButtonsNinetyDegrees(m_seenPlayerTurn == scriptPlayer::HUD_TURN_CLOCKWISE);
    }
    // The landed controls wait for the display to be ready; the turn above does not.
    if (!m_displayReady)
        return;
    const scriptRocketShip* ship = m_player->RocketShip();
    engine::Camera* camera =
        ship && m_player->m_camera ? m_player->m_camera->getComponent<engine::Camera>() : nullptr;
    // Called without a ship as well, with landed false, a zero position and no camera, so the
    // landed controls are also told when the ship is gone.
    UpdatePlayerLanded(LandedBaseControlsShowing(), ship ? ship->Position() : engine::Vec3{}, camera);
}
