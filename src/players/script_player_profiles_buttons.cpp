/*
 * Drives the screen where a player picks one of the profiles and changes its name, colour and
 * steering hand, or clears it. Buttons and the name field send messages by name; the handlers
 * write straight into the scriptPlayerProfiles tables for m_selectedProfile and call refresh to
 * show the result. Colour choice and clearing each use a panel over the main one, opened and
 * closed through openPanel and closePanel, which hand focus and usability back and forth. While
 * the colour panel is open, update polls the pointer and sticks through pickColor. Edits stay in
 * memory until the Back handler saves them and leaves the screen.
 */
#include "players/script_player_profiles_buttons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "players/color_picker.h"
#include "players/player_text.h"
#include "players/script_player_profiles.h"
#include "players/script_save_game_manager.h"

namespace {

using Profiles = scriptPlayerProfiles;

constexpr float kFreeProfileAlpha = 0.5f;
// Compared with a strict greater-than, so a deflection of exactly 0.5 still counts as rest.
constexpr float kStickThreshold = 0.5f;
constexpr const char* kNavHorizontal = "Horizontal";
constexpr const char* kNavVertical = "Vertical";

// Null in gives null out, so the result of a failed lookup can be passed straight in.
template <typename T>
T* componentOn(engine::GameObject* object) {
    return object != nullptr ? object->getComponent<T>() : nullptr;
}

engine::GameObject* findUnder(engine::GameObject* root, std::string_view name) {
    return scriptMisc::FindChildRecursive(root, name, true);
}

// Walks up the parent chain from the object. The root counts as containing itself, and a null
// object is contained in nothing.
bool containsObject(const engine::GameObject* root, const engine::GameObject* object) {
    for (const engine::GameObject* o = object; o != nullptr; o = o->parent()) {
        if (o == root) {
            return true;
        }
    }
    return false;
}

}  // namespace

void scriptPlayerProfilesButtons::awake() {
    // Must come before anything on this screen touches the tables, because the class reads and
    // writes them directly and a later first initialisation would wipe them.
    Profiles::EnsureInitialised();
    registerHandlers();
}

void scriptPlayerProfilesButtons::registerHandlers() {
    // The message names count from 1 and the profiles from 0: "OnButtonMessagePlayer1" selects
    // profile 0.
    for (int i = 0; i < Profiles::MAX_PROFILES; ++i) {
        addMessageHandler("OnButtonMessagePlayer" + std::to_string(i + 1),
                          [this, i](const engine::MessageArg&) { OnButtonMessagePlayer(i); });
    }
    const std::pair<const char*, void (scriptPlayerProfilesButtons::*)()> plain[] = {
        {"OnButtonMessageSelectColor", &scriptPlayerProfilesButtons::OnButtonMessageSelectColor},
        {"OnButtonMessageColorSelect", &scriptPlayerProfilesButtons::OnButtonMessageColorSelect},
        {"OnButtonMessageColorCancel", &scriptPlayerProfilesButtons::OnButtonMessageColorCancel},
        {"OnButtonMessageChangeColor", &scriptPlayerProfilesButtons::OnButtonMessageChangeColor},
        {"OnButtonMessageClear", &scriptPlayerProfilesButtons::OnButtonMessageClear},
        {"OnButtonMessageClearOk", &scriptPlayerProfilesButtons::OnButtonMessageClearOk},
        {"OnButtonMessageClearCancel", &scriptPlayerProfilesButtons::OnButtonMessageClearCancel},
        {"OnButtonMessageBack", &scriptPlayerProfilesButtons::OnButtonMessageBack},
    };
    for (const auto& [name, handler] : plain) {
        const auto method = handler;  // a structured binding cannot be captured everywhere (clang 14)
        addMessageHandler(name, [this, method](const engine::MessageArg&) { (this->*method)(); });
    }
    addMessageHandler("OnButtonMessageHandednessLeft",
                      [this](const engine::MessageArg&) { OnButtonMessageHandedness(true); });
    addMessageHandler("OnButtonMessageHandednessRight",
                      [this](const engine::MessageArg&) { OnButtonMessageHandedness(false); });
    addMessageHandler("OnMessageDoChangeName",
                      [this](const engine::MessageArg& a) { OnMessageDoChangeName(engine::messageText(a)); });
    // The interface camera's cancel key: close what is open, else leave the screen.
    addMessageHandler("OnMessageCancel", [this](const engine::MessageArg&) {
        if (colorPanelOpen()) {
            OnButtonMessageColorCancel();
        } else if (confirmationPanelOpen()) {
            OnButtonMessageClearCancel();
        } else {
            OnButtonMessageBack();
        }
    });
}

// Looks the scene objects up by name. One that is not found leaves its reference empty, and the
// rest of the class tests these references before use, so a layout without some element loses only
// that element's function.
void scriptPlayerProfilesButtons::findLayout() {
    engine::Engine& e = engine();
    m_mainPanel = engine::Ref<engine::GameObject>(e.find(MAIN_PANEL, true));
    m_colorPanel = engine::Ref<engine::GameObject>(e.find(COLOR_PANEL, true));
    m_confirmationPanel = engine::Ref<engine::GameObject>(e.find(CONFIRMATION_PANEL, true));
    m_uiCamera = engine::Ref<engine::UICamera>(
        componentOn<engine::UICamera>(findUnder(e.find(UI_ROOT, true), "Camera")));
    m_picker = engine::Ref<engine::Sprite>(componentOn<engine::Sprite>(e.find(COLOR_PICKER, true)));
    m_marker = engine::Ref<engine::GameObject>(e.find(COLOR_PICKER_MARKER, true));
    m_candidateSwatch =
        engine::Ref<engine::Sprite>(componentOn<engine::Sprite>(e.find(CANDIDATE_SWATCH, true)));
    m_currentSwatch = engine::Ref<engine::Sprite>(componentOn<engine::Sprite>(e.find(CURRENT_SWATCH, true)));
    m_nameField = engine::Ref<engine::TextField>(componentOn<engine::TextField>(e.find(NAME_FIELD, true)));
    for (int i = 0; i < Profiles::MAX_PROFILES; ++i) {
        // Unlike the message names, the button objects are numbered from 0, the same as the
        // profiles.
        engine::GameObject* button = e.find(std::string(PLAYER_BUTTON_PREFIX) + std::to_string(i), true);
        m_listLabels[i] = engine::Ref<engine::Label>(componentOn<engine::Label>(findUnder(button, "Label")));
    }
}

void scriptPlayerProfilesButtons::start() {
    findLayout();
    // Modal blockers catch the pointer behind an open panel.
    std::vector<engine::GameObject*> panels = {m_colorPanel.get(), m_confirmationPanel.get()};
    // Both panels are switched on here and closed again below, so closePanel sees them as open and
    // takes its full path. The main controls become usable when the second one closes, since the
    // first close still finds the other panel open.
    for (engine::GameObject* panel : panels) {
        if (panel == nullptr) {
            continue;
        }
        panel->setActive(true);
        if (engine::GameObject* blocker = findUnder(panel, MODAL_BLOCKER)) {
            blocker->setActive(true);
        }
    }
    if (m_mainPanel) {
        m_mainPanel->setActive(true);
    }
    closePanel(m_colorPanel.get());
    closePanel(m_confirmationPanel.get());
    // The current swatch only shows the colour.
    if (m_currentSwatch) {
        if (auto* control = m_currentSwatch->gameObject().getComponent<engine::Control>()) {
            control->setInteractable(false);
            control->setSelectable(false);
        }
    }
    if (m_nameField) {
        m_nameField->setMaxLength(NAME_MAX_LENGTH);
        m_nameField->setPlaceholder("[EMPTY]");
    }
    if (m_uiCamera) {
        m_uiCamera->setCancelHandler(&gameObject(), "OnMessageCancel");
    }
    // The whole list has to be filled before the first selection, because refresh rewrites the
    // text of the selected row only.
    fillList();
    OnButtonMessagePlayer(0);
}

void scriptPlayerProfilesButtons::fillList() {
    for (int i = 0; i < Profiles::MAX_PROFILES; ++i) {
        if (engine::Label* label = m_listLabels[i].get()) {
            const std::string& name = Profiles::sm_names[static_cast<size_t>(i)];
            label->setText(ProfileNameForDisplay(name));
            label->setAlpha(name.empty() ? kFreeProfileAlpha : 1.0f);
        }
    }
}

// Shows the selected profile's stored values in the controls. Handlers that change a profile call
// this afterwards; it writes nothing back to the tables.
void scriptPlayerProfilesButtons::refresh() {
    const size_t p = static_cast<size_t>(m_selectedProfile);
    // Every row goes back to the plain colour first, which removes the highlight from the
    // previously selected one without having to remember which it was.
    for (auto& label : m_listLabels) {
        if (label) {
            label->setColor(LIST_LABEL_COLOR);
        }
    }
    engine::Engine& e = engine();
    scriptMisc::SetLabelText(e, VALUE_HANDEDNESS,
                             Profiles::sm_handedness[p] == Profiles::Handedness::Left ? "LEFT" : "RIGHT");
    if (m_currentSwatch) {
        m_currentSwatch->setColor(Profiles::sm_colors[p]);
    }
    const std::string& name = Profiles::sm_names[p];
    if (engine::Label* label = m_listLabels[p].get()) {
        label->setText(ProfileNameForDisplay(name));
        label->setColor(SELECTED_LABEL_COLOR);
        label->setAlpha(name.empty() ? kFreeProfileAlpha : 1.0f);
    }
    // The field edits the name as stored, so submitting it unchanged keeps every character.
    if (m_nameField && !m_nameField->editing()) {
        // Skipped while the field is being edited, so a refresh from another control does not
        // overwrite half-typed text.
        m_nameField->setText(name);
    }
    scriptMisc::SetLabelText(e, VALUE_AVERAGE_LIFE_TIME,
                             AverageLifeTimeText(Profiles::sm_playTimeS[p], Profiles::sm_matchesPlayed[p]));
    scriptMisc::SetLabelText(e, VALUE_DEATHS, std::to_string(Profiles::sm_deaths[p]));
    scriptMisc::SetLabelText(e, VALUE_KILLS, std::to_string(Profiles::sm_kills[p]));
    scriptMisc::SetLabelText(e, VALUE_MATCHES_PLAYED, std::to_string(Profiles::sm_matchesPlayed[p]));
    scriptMisc::SetLabelText(e, VALUE_SUICIDES, std::to_string(Profiles::sm_suicides[p]));
}

// The range test here is what lets the other handlers index the tables with m_selectedProfile
// without checking it again.
void scriptPlayerProfilesButtons::OnButtonMessagePlayer(int profile) {
    if (!Profiles::IsProfile(profile)) {
        return;
    }
    m_selectedProfile = profile;
    refresh();
}

void scriptPlayerProfilesButtons::OnButtonMessageHandedness(bool left) {
    Profiles::sm_handedness[static_cast<size_t>(m_selectedProfile)] =
        left ? Profiles::Handedness::Left : Profiles::Handedness::Right;
    refresh();
}

bool scriptPlayerProfilesButtons::colorPanelOpen() const {
    return m_colorPanel && m_colorPanel->activeSelf();
}

bool scriptPlayerProfilesButtons::confirmationPanelOpen() const {
    return m_confirmationPanel && m_confirmationPanel->activeSelf();
}

void scriptPlayerProfilesButtons::setMainControlsUsable(bool usable) {
    if (!m_mainPanel) {
        return;
    }
    std::vector<engine::Control*> controls;
    m_mainPanel->getComponentsInChildren(controls, true);
    for (engine::Control* c : controls) {
        // start made the current swatch non-interactable because it only displays a colour;
        // switching it on with the others would undo that.
        if (m_currentSwatch && &c->gameObject() == &m_currentSwatch->gameObject()) {
            continue;
        }
        c->setInteractable(usable);
    }
}

// Remembers the focused control, shows the panel, disables the main controls behind it and moves
// the focus inside. The remembered focus is a single value, so it serves one open panel at a time.
void scriptPlayerProfilesButtons::openPanel(engine::GameObject* panel, std::string_view focusName) {
    if (panel == nullptr) {
        return;
    }
    // Read before anything changes, because setSelected below replaces the selection that
    // closePanel has to restore.
    if (m_uiCamera) {
        m_focusBeforePanel = engine::Ref<engine::Control>(m_uiCamera->selected());
    }
    panel->setActive(true);
    setMainControlsUsable(false);
    if (m_uiCamera) {
        if (auto* focus = componentOn<engine::Control>(findUnder(panel, focusName))) {
            m_uiCamera->setSelected(focus);
        }
    }
}

// Undoes openPanel. It may also be called on a panel that is already closed, in which case the
// focus and the main controls are left alone, apart from a selection still inside that panel.
void scriptPlayerProfilesButtons::closePanel(engine::GameObject* panel) {
    if (panel == nullptr) {
        return;
    }
    const bool wasOpen = panel->activeSelf();
    // The selection is dropped while the panel is still active, so the camera is not left with a
    // focused control inside a hidden panel.
    if (m_uiCamera && m_uiCamera->selected() != nullptr &&
        containsObject(panel, &m_uiCamera->selected()->gameObject())) {
        m_uiCamera->setSelected(nullptr);
    }
    panel->setActive(false);
    // Gives the sticks and arrow keys back to focus movement after OnButtonMessageSelectColor took
    // them away. Without this the main panel could not be navigated by them.
    if (panel == m_colorPanel.get()) {
        showMarker(false);
        if (m_uiCamera) {
            m_uiCamera->setNavigationAxes(kNavHorizontal, kNavVertical);
        }
    }
    if (!wasOpen) {
        return;
    }
    // Comes before the focus is restored, so that the control which gets it back is usable again.
    // With the other panel still open the main controls stay disabled.
    if (!colorPanelOpen() && !confirmationPanelOpen()) {
        setMainControlsUsable(true);
    }
    if (m_uiCamera) {
        m_uiCamera->setSelected(m_focusBeforePanel.get());
    }
}

// The candidate swatch and m_hoveredColor both start from the stored colour, so pressing Select
// without picking anything keeps the profile's colour as it was, apart from alpha being set to 1.
void scriptPlayerProfilesButtons::OnButtonMessageSelectColor() {
    const engine::Color current = Profiles::sm_colors[static_cast<size_t>(m_selectedProfile)];
    if (m_candidateSwatch) {
        m_candidateSwatch->setColor(current);
    }
    m_hoveredColor = current;
    m_pickedThisPanel = false;
    openPanel(m_colorPanel.get(), COLOR_PANEL_FOCUS);
    // The sticks and arrow keys move the picker's marker while the panel is open.
    if (m_uiCamera && colorPanelOpen()) {
        // pickColor reads the same axes to steer the marker; with the names left in place, one
        // push would move both the marker and the button focus.
        m_uiCamera->setNavigationAxes("", "");
    }
    // The marker stays hidden until the first pick, but is already put at the picker's position so
    // that stick steering has a place to start from.
    showMarker(false);
    if (m_picker && m_marker) {
        placeMarker(m_picker->gameObject().transform().position().xy());
    }
}

// Takes the candidate swatch, which changes only on an actual pick, rather than the colour the
// mouse last passed over. The hovered colour is used only when the layout has no candidate swatch.
void scriptPlayerProfilesButtons::OnButtonMessageColorSelect() {
    closePanel(m_colorPanel.get());
    engine::Color picked = m_candidateSwatch ? m_candidateSwatch->color() : m_hoveredColor;
    picked.a = 1.0f;
    if (m_currentSwatch) {
        m_currentSwatch->setColor(picked);
    }
    Profiles::sm_colors[static_cast<size_t>(m_selectedProfile)] = picked;
    refresh();
}

void scriptPlayerProfilesButtons::OnButtonMessageColorCancel() {
    closePanel(m_colorPanel.get());
}

// Turns the hovered colour into the candidate. The profile itself changes only in
// OnButtonMessageColorSelect, so Cancel has nothing to put back.
void scriptPlayerProfilesButtons::OnButtonMessageChangeColor() {
    showMarker(true);
    m_pickedThisPanel = true;
    if (m_candidateSwatch) {
        m_candidateSwatch->setColor(m_hoveredColor);
    }
}

void scriptPlayerProfilesButtons::OnButtonMessageClear() {
    openPanel(m_confirmationPanel.get(), CONFIRMATION_PANEL_FOCUS);
}

// Clears the name together with the statistics, colour, steering hand, guns and ship. The stored
// colour is reset too, so refresh must run afterwards to bring the swatch and labels in line.
void scriptPlayerProfilesButtons::OnButtonMessageClearOk() {
    Profiles::InitializeProfile(m_selectedProfile, true);
    closePanel(m_confirmationPanel.get());
    refresh();
}

void scriptPlayerProfilesButtons::OnButtonMessageClearCancel() {
    closePanel(m_confirmationPanel.get());
}

void scriptPlayerProfilesButtons::OnMessageDoChangeName(std::string_view input) {
    // A name of nothing but spaces would look like a free profile that is not one.
    const bool blank = std::all_of(input.begin(), input.end(), [](char c) { return c == ' ' || c == '\t'; });
    // all_of is true for empty text, so submitting an empty field also keeps the old name; freeing
    // a profile goes through the Clear panel. The refresh below then shows the stored name again
    // once the field is no longer being edited.
    if (!blank) {
        Profiles::sm_names[static_cast<size_t>(m_selectedProfile)] = std::string(input);
    }
    refresh();
}

void scriptPlayerProfilesButtons::OnButtonMessageBack() {
    m_lastSaveSucceeded = scriptSaveGameManager::ROVOD_SaveGame(engine(), false);
    // The records stay in memory when the save failed; leaving the screen loses nothing.
    engine().loadScene(NEXT_SCENE);
}

void scriptPlayerProfilesButtons::showMarker(bool shown) {
    if (m_marker) {
        m_marker->setActive(shown);
    }
}

// Only x and y move. The marker keeps its own z, so its depth relative to the picker does not
// change.
void scriptPlayerProfilesButtons::placeMarker(engine::Vec2 world) {
    if (m_marker) {
        engine::Transform& t = m_marker->transform();
        t.setPosition({world.x, world.y, t.position().z});
    }
}

void scriptPlayerProfilesButtons::update() {
    if (m_currentSwatch) {
        m_currentSwatch->setColor(Profiles::sm_colors[static_cast<size_t>(m_selectedProfile)]);
    }
    if (colorPanelOpen()) {
        pickColor();
    }
}

// Finds the point on the picker meant by touch, mouse or stick, and samples the texture there.
// Mouse movement alone only updates m_hoveredColor; a touch, a held button or a stick push also
// moves the marker and makes the colour the candidate.
void scriptPlayerProfilesButtons::pickColor() {
    const engine::Input* input = engine().service<engine::Input>();
    engine::Sprite* picker = m_picker.get();
    engine::UICamera* camera = m_uiCamera.get();
    if (input == nullptr || picker == nullptr || camera == nullptr || !picker->texture()) {
        return;
    }
    const engine::Vec2 centre = picker->worldPoint({0.5f, 0.5f}).xy();
    // Half the picker's width and height in world units: corners at x = 150 and x = 250 give
    // half.x = 50.
    const engine::Vec2 half =
        (picker->worldPoint({1.0f, 1.0f}).xy() - picker->worldPoint({0.0f, 0.0f}).xy()) * 0.5f;
    // A picker without area would make the divisions below divide by zero, and a negative size
    // would hand std::clamp a lower bound above its upper one.
    if (half.x <= 0.0f || half.y <= 0.0f) {
        return;
    }

    bool touching = false;
    engine::Vec2 world;
    // A touch takes precedence over the mouse, and only the first finger is followed.
    if (input->touchCount() > 0) {
        world = camera->screenToWorld(input->touch(0).position);
        touching = true;
    } else {
        world = camera->screenToWorld(input->mousePosition());
        touching = input->getMouseButton(0);
    }

    // Sticks, the d-pad and the arrow keys steer the marker (gamepad mode for this frame).
    float dx = input->getAxis("Joy1 - Axis4");
    float dy = -input->getAxis("Joy1 - Axis5");
    // The navigation axes are consulted only when this stick is at rest on both axes, so the two
    // sources never add up.
    if (std::fabs(dx) <= kStickThreshold && std::fabs(dy) <= kStickThreshold) {
        dx = input->getAxis(kNavHorizontal);
        dy = input->getAxis(kNavVertical);
    }
    // One axis past the threshold is enough, and the other then keeps its raw value: a push of 0.8
    // across and 0.3 up moves the marker both ways.
    const bool gamepadMode = std::fabs(dx) > kStickThreshold || std::fabs(dy) > kStickThreshold;
    if (gamepadMode && m_marker) {
        // Scaling by the frame time keeps the speed independent of the frame rate. With half.x =
        // 50 and a step of 0.02, full deflection moves the marker 1 unit; y is scaled by half.y,
        // so both directions take the same time to cross.
        const float step = engine().clock().deltaTime / MARKER_SECONDS_PER_HALF_WIDTH;
        const engine::Vec2 from = m_marker->transform().position().xy();
        // The new point starts from the marker, not the pointer, and is held within the picker's
        // edges so that steering cannot carry it off the picture.
        world = {std::clamp(from.x + dx * step * half.x, centre.x - half.x, centre.x + half.x),
                 std::clamp(from.y + dy * step * half.y, centre.y - half.y, centre.y + half.y)};
    }

    // Outside the picker nothing changes, so the last hovered colour and the candidate survive
    // while the pointer travels to the Select button.
    if (!picker->containsWorldPoint(world)) {
        return;
    }
    if (touching || gamepadMode) {
        placeMarker(world);
    }
    // Maps the point to 0..1 across the picture: with centre 200 and half 50, x = 150 gives 0, x =
    // 200 gives 0.5 and x = 225 gives 0.75.
    const float u = ((world.x - centre.x) / half.x + 1.0f) * 0.5f;
    const float v = ((world.y - centre.y) / half.y + 1.0f) * 0.5f;
    m_hoveredColor = SampleBilinear(*picker->texture(), u, v);
    m_hoveredColor.a = 1.0f;
    // Runs after m_hoveredColor is set, because the handler copies that value into the candidate
    // swatch; the marker has already been placed, so it appears at the picked point.
    if (touching || gamepadMode) {
        OnButtonMessageChangeColor();
    }
}
