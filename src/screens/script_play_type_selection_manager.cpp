/*
 * Keeps the process-wide play choices in step with the selectors on screen. awake turns the last
 * used profile ids into selector positions, start puts the stored choices into the selectors, and
 * update then copies the selectors back into the state on each frame and shows, hides and places
 * the controls to suit. That order matters: a selector read before start has filled it would
 * overwrite the stored choice with its own value. Buttons send their number to ButtonPressed,
 * which settles the state for the chosen path before it loads the next scene.
 */
#include "screens/script_play_type_selection_manager.h"

#include <string_view>
#include <vector>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "players/script_player_profiles.h"
#include "screens/scene_names.h"
#include "screens/script_assign_gamepad_buttons.h"
#include "screens/two_button_selector_manager.h"

using State = PlayTypeSelectionState;

// The manager is looked up at each click rather than kept, so a click with no manager in the scene
// does nothing. A button left at BUTTON_NONE ends in the default case of ButtonPressed and is only
// logged.
void scriptPlayTypeSelectionButtons::awake() {
    addMessageHandler("OnClick", [this](const engine::MessageArg&) {
        if (auto* m = engine().findComponent<scriptPlayTypeSelectionManager>())
            m->ButtonPressed(m_iD);
    });
}

bool scriptPlayTypeSelectionManager::TouchPlatform() const {
    const engine::Device* device = engine().service<engine::Device>();
    if (!device)
        return false;
    const std::string platform = device->platformName();
    return platform == "iOS" || platform == "Android";
}

void scriptPlayTypeSelectionManager::awake() {
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) { ButtonPressed(BUTTON_BACK); });
    // Each slot's selector starts on the profile the slot used last.
    std::vector<std::string> names;
    scriptPlayerProfiles::GetValidProfiles(names, sm_profileLUT, true);
    for (int slot = 0; slot < LOCAL_SLOTS; ++slot)
        *ProfilePosition(slot) =
            PositionOfProfileId(scriptPlayerProfiles::sm_selectedPlayerProfile[static_cast<size_t>(slot)]);
}

void scriptPlayTypeSelectionManager::start() {
    if (auto* s = m_modeSelector.get())
        s->SetSelection(sm_mode);
    std::vector<std::string> names;
    scriptPlayerProfiles::GetValidProfiles(names, sm_profileLUT, true);
    for (int slot = 0; slot < LOCAL_SLOTS; ++slot)
        if (auto* s = m_profileSelectors[static_cast<size_t>(slot)].get())
            s->SetSelectionItems(names, *ProfilePosition(slot));

    const bool touch = TouchPlatform();
    OpenScreen(touch);
    // The selector counts from 0 and the state from 1: three players stand at selection 2. update
    // adds the 1 back.
    if (auto* s = m_playerCountSelector.get())
        s->SetSelection(sm_localPlayerCount - 1);
    if (auto* s = m_aiCountSelector.get())
        s->SetSelection(sm_aiBotsCount);

    if (auto* s = m_twoPlayerModeSelector.get()) {
        const std::vector<std::string_view> modes = TwoPlayerModeItems(touch);
        // The stored mode is picked by its text, not by a position, since the list is built from
        // touch and need not hold the same entries in the same places.
        s->SetSelectionItems(std::vector<std::string>(modes.begin(), modes.end()), 0);
        s->SetSelection(TwoPlayerModeText());
        if (const std::string* text = s->GetSelectionString())
            showSplitPicture(*text == TWO_PLAYER_MODE_TABLET       ? SPLIT_TABLET
                             : *text == TWO_PLAYER_MODE_HORIZONTAL ? SPLIT_HORIZONTAL
                                                                   : SPLIT_VERTICAL);
    }
    for (int slot = 0; slot < LOCAL_SLOTS; ++slot)
        if (engine::CheckBox* box = m_aiCheckBoxes[static_cast<size_t>(slot)].get())
            box->setValue(*ProfileAI(slot), false);
    update();
    sm_firstRun = false;
}

engine::GameObject* scriptPlayTypeSelectionManager::selectorObject(
    const engine::Ref<TwoButtonSelectorManager>& s) const {
    return s ? &s->gameObject() : nullptr;
}

void scriptPlayTypeSelectionManager::setShown(engine::GameObject* object, bool shown) {
    // update calls this for the same objects on every frame, so setActive is called only on a real
    // change; a null object is skipped.
    if (object && object->activeSelf() != shown)
        object->setActive(shown);
}

void scriptPlayTypeSelectionManager::readProfiles(int slots) {
    for (int slot = 0; slot < slots; ++slot)
        if (auto* s = m_profileSelectors[static_cast<size_t>(slot)].get()) {
            SelectProfile(slot, s->GetSelection());
            scriptPlayerProfiles::sm_selectedPlayerProfile[static_cast<size_t>(slot)] = *ProfileID(slot);
        }
}

// players must be 1 to LOCAL_SLOTS, as it picks the row unchecked. The last entry of a row places
// the "VS" label. With origin (0, 0) and scale 0.5, two players stand at x -146.3492 and 146.3492.
// Only x and y change; z stays as it was.
void scriptPlayTypeSelectionManager::placeProfiles(int players) {
    const auto& row = PROFILE_LAYOUT[static_cast<size_t>(players - 1)];
    for (int slot = 0; slot < players; ++slot)
        if (engine::GameObject* o = selectorObject(m_profileSelectors[static_cast<size_t>(slot)])) {
            const engine::Vec2 p = Place(row[static_cast<size_t>(slot)]);
            o->transform().setLocalPosition({p.x, p.y, o->transform().localPosition().z});
        }
    if (engine::GameObject* vs = m_vsLabel.get()) {
        const engine::Vec2 p = Place(row[LOCAL_SLOTS]);
        vs->transform().setLocalPosition({p.x, p.y, vs->transform().localPosition().z});
    }
}

void scriptPlayTypeSelectionManager::showSplitPicture(const std::string& name) {
    // The name is noted even when no picture object is set. Children are switched even while their
    // parent is hidden, so the right one is there when the parent appears.
    if (name == m_splitPictureName)
        return;
    m_splitPictureName = name;
    if (engine::GameObject* picture = m_splitPicture.get())
        for (engine::GameObject* child : picture->children())
            setShown(child, child->name() == name);
}

void scriptPlayTypeSelectionManager::update() {
    if (auto* s = m_modeSelector.get())
        sm_mode = s->GetSelection();
    // Selector 1 is on screen in both modes, so it is read before the branch; the other slots
    // count only in a local match.
    readProfiles(1);
    const bool local = sm_mode == MODE_LOCAL_MULTIPLAYER;
    if (local) {
        const int count = m_playerCountSelector ? m_playerCountSelector->GetSelection() + 1 : 1;
        std::string modeText(TWO_PLAYER_MODE_VERTICAL);
        if (auto* s = m_twoPlayerModeSelector.get())
            if (const std::string* text = s->GetSelectionString())
                modeText = *text;
        ApplyLocalPlayers(count, modeText);
        readProfiles(LOCAL_SLOTS);
        // The layout uses the count the state holds after ApplyLocalPlayers, not the one asked for
        // by the selector.
        const int players = sm_localPlayerCount;
        if (players == 2)
            showSplitPicture(modeText == TWO_PLAYER_MODE_HORIZONTAL ? SPLIT_HORIZONTAL
                             : modeText == TWO_PLAYER_MODE_TABLET   ? SPLIT_TABLET
                                                                    : SPLIT_VERTICAL);
        setShown(m_playButton.get(), true);
        // Switched on for a lone player as well: the first layout row puts it at y 100000, far
        // from the rest.
        setShown(m_vsLabel.get(), true);
        setShown(selectorObject(m_playerCountSelector), true);
        setShown(m_hostButton.get(), false);
        setShown(m_lookButton.get(), false);
        setShown(selectorObject(m_aiCountSelector), players == 1);
        for (int slot = 1; slot < LOCAL_SLOTS; ++slot)
            setShown(selectorObject(m_profileSelectors[static_cast<size_t>(slot)]), players > slot);
        setShown(selectorObject(m_twoPlayerModeSelector), players == 2);
        setShown(m_splitPicture.get(), players == 2);
        placeProfiles(players);
        // Bots join only a lone player. Only the state drops to 0 for two or more players; the
        // selector's value is not changed here, so its number counts again once one player is
        // left.
        sm_aiBotsCount = players == 1 && m_aiCountSelector ? m_aiCountSelector->GetSelection() : 0;
    } else {
        setShown(m_playButton.get(), false);
        setShown(m_vsLabel.get(), false);
        setShown(selectorObject(m_playerCountSelector), false);
        setShown(m_hostButton.get(), true);
        setShown(m_lookButton.get(), true);
        setShown(selectorObject(m_aiCountSelector), false);
        for (int slot = 1; slot < LOCAL_SLOTS; ++slot)
            setShown(selectorObject(m_profileSelectors[static_cast<size_t>(slot)]), false);
        setShown(selectorObject(m_twoPlayerModeSelector), false);
        setShown(m_splitPicture.get(), false);
        if (engine::GameObject* o = selectorObject(m_profileSelectors[0])) {
            const engine::Vec2 p = Place(NETWORK_PROFILE_POSITION);
            o->transform().setLocalPosition({p.x, p.y, o->transform().localPosition().z});
        }
        sm_aiBotsCount = 0;
    }
    if (engine::Label* label = m_modeLabel.get()) {
        const std::string text =
            local ? "EVERYONE PLAYS ON THIS DEVICE" : "HOST OR JOIN A MATCH ON THE NETWORK";
        if (label->text() != text)
            label->setText(text);
    }
    for (int slot = 0; slot < LOCAL_SLOTS; ++slot)
        if (const engine::CheckBox* box = m_aiCheckBoxes[static_cast<size_t>(slot)].get())
            *ProfileAI(slot) = box->value();
    LetGamepadServiceAssignButtons();
}

void scriptPlayTypeSelectionManager::ButtonPressed(int iD) {
    switch (iD) {
        case BUTTON_BACK:
            LeaveForSinglePlayer();
            engine().loadScene(SceneNames::MAIN_MENU);
            return;
        case BUTTON_PLAY:
            // Play and host load the same scene; what differs is the Leave call before it, which
            // has to come first so that the next scene finds the state settled.
            LeaveForLocalMatch();
            // The host screen sets the local match up and starts it.
            engine().loadScene(SceneNames::HOST_A_GAME);
            return;
        case BUTTON_HOST_A_GAME:
            LeaveForSinglePlayer();
            engine().loadScene(SceneNames::HOST_A_GAME);
            return;
        case BUTTON_LOOK_FOR_A_GAME:
            LeaveForSinglePlayer();
            engine().loadScene(SceneNames::LOOK_FOR_A_GAME);
            return;
        default:
            scriptMisc::DebugLog("scriptPlayTypeSelectionManager::ButtonPressed() Unhandled button " +
                                 std::to_string(iD));
    }
}
