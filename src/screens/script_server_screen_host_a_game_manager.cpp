/*
 * Runs the screen on which a match is set up and started, on this device alone or as a network
 * host. start() restores the match settings and fills the controls from them; after that update()
 * copies the controls back into the settings, so the controls decide while the screen is up.
 * Choosing a level can pass through several windows, but every route that changes a slot ends in
 * SelectLevel(). Hosting saves first, then a worker thread prepares the level data while update()
 * does nothing but wait for it, and FinishStart() goes on from there on the main thread.
 */
#include "screens/script_server_screen_host_a_game_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/identifiers/level_ids.h"
#include "common/script_misc.h"
#include "core/script_level_data.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "generator/script_generator_settings.h"
#include "generator/script_level_generator.h"
#include "net/script_network_manager.h"
#include "players/script_save_game_manager.h"
#include "screens/local_match_start.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "screens/script_quick_result_box.h"
#include "screens/server_selection_boxes.h"
#include "screens/two_button_selector_manager.h"
#include "screens/wait_screen_state.h"

using Manager = scriptServerScreenHostAGameManager;

// The rows are indexed by SliderId, so their order must follow that enum. The fields are the
// title, the text shown at the minimum, the unit put after the number, and the lowest and highest
// value.
const Manager::SliderRule Manager::SLIDER_RULES[SLIDERS] = {
    {"TIME LIMIT", "OFF", "min", 0, scriptMatchData::TIME_LIMIT_M_MAX},
    {"SCORE TARGET", "OFF", "", 0, scriptMatchData::SCORE_TARGET_MAX},
    {"MAX PLAYERS", "", "", scriptMatchData::MAX_PLAYERS_MIN, scriptMatchData::MAX_PLAYERS_MAX},
};

namespace {

// A whole decimal number and nothing else.
bool parseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "80a" gives 80 but leaves p short
    // of end and is refused; a number too large for int is refused through ec. The value may have
    // been written even when the result is false, so callers must test the result first.
    return ec == std::errc() && p == end && !text.empty();
}

// Searches depth first and does not test the parent itself. A match deep inside an earlier child
// wins over a direct child that comes later, so names looked up this way should be unique below
// their root.
engine::GameObject* childNamed(engine::GameObject* parent, std::string_view name) {
    if (!parent)
        return nullptr;
    for (engine::GameObject* c : parent->children()) {
        if (c->name() == name)
            return c;
        if (engine::GameObject* deeper = childNamed(c, name))
            return deeper;
    }
    return nullptr;
}

// Accepts null, which lets the callers treat each window and marker as optional. An object already
// in the wanted state is left alone, because update() asks for the same state frame after frame.
void setShown(engine::GameObject* o, bool shown) {
    if (o && o->activeSelf() != shown)
        o->setActive(shown);
}

// The one place that ties a slider to its setting. It hands out a pointer to the live value, so
// reading and writing share the same mapping, and the result is never null.
int* matchSetting(Manager::SliderId slider) {
    switch (slider) {
        case Manager::SLIDER_TIME_LIMIT:
            return &scriptMatchData::sm_timeLimitM;
        case Manager::SLIDER_SCORE_TARGET:
            return &scriptMatchData::sm_scoreTarget;
        default:
            return &scriptMatchData::sm_maxPlayers;
    }
}

}  // namespace

// The manager is looked up at each click and not kept, so a click in a scene without one does
// nothing.
void scriptServerScreenHostAGameButtons::awake() {
    addMessageHandler("OnClick", [this](const engine::MessageArg&) {
        if (auto* m = engine().findComponent<scriptServerScreenHostAGameManager>())
            m->ButtonPressed(m_iD);
    });
}

// These values are static and outlive the screen, which is how the choices survive leaving it and
// coming back. Anything added to them needs its starting value here as well.
void Manager::ResetStatics() {
    sm_mode = MODE_LOCAL;
    sm_previousMode = -1;
    sm_levelName1.clear();
    sm_levelName2.clear();
    sm_levelName3.clear();
    sm_matchName.clear();
    sm_aiHostPassthrough = false;
    sm_selectedMatchMakingSystem = 0;
    sm_selectedMatchMakingUser = -1;
    sm_firstRun = true;
    sm_1stUpdate = true;
    sm_chooseOneTimer = 5.0f;
}

// Returns a reference, so callers can assign through it. Any slot other than 0 and 1 means the
// third.
std::string& Manager::LevelCaption(int slot) {
    return slot == 0 ? sm_levelName1 : slot == 1 ? sm_levelName2 : sm_levelName3;
}

// Maps a value onto the slider's 0 to 1: with a range of 2 to 8, the value 5 gives 3 / 6 = 0.5. A
// range without width gives 0 instead of dividing by zero, and a value above the maximum stops at
// 1.
float Manager::SliderPosition(int value, int min, int max) {
    if (max <= min)
        return 0.0f;
    return std::min(static_cast<float>(value - min) / static_cast<float>(max - min), 1.0f);
}

// The reverse of SliderPosition(): with a range of 2 to 8, position 0.5 gives 6 * 0.501 = 3.006,
// floored to 3, plus 2 is 5. The range must span fewer than 1000 steps; at 1000 the margin amounts
// to a whole step, and position 1 would read as one more than the maximum.
int Manager::SliderValue(float position, int min, int max) {
    // The small margin keeps a position written from a value reading back as that value.
    return min + static_cast<int>(std::floor(static_cast<float>(max - min) * (position + 0.001f)));
}

std::string Manager::SliderLabel(const SliderRule& rule, int value) {
    std::string text = std::string(rule.title) + " - ";
    // The special text belongs to the rule's minimum, whatever number that is. The time limit at 0
    // reads "TIME LIMIT - OFF" and at 5 "TIME LIMIT - 5min"; the player count has no such text, so
    // its minimum is shown as a number.
    if (value == rule.min && !rule.zeroText.empty())
        return text + std::string(rule.zeroText);
    return text + std::to_string(value) + std::string(rule.footer);
}

// Builds a sprite name of at least two digits: 7 gives "07" and 42 gives "42". Everything from -99
// to 0 shares "00", and everything from -100 down shares "-100".
std::string Manager::LevelIconName(int iD) {
    if (iD <= -100)
        return "-100";
    if (iD <= 0)
        return "00";
    if (iD < 10)
        return "0" + std::to_string(iD);
    return std::to_string(iD);
}

int Manager::HostAiPilots(int setting, int maxPlayers) {
    // One place is kept for the human host: with 4 players at most, a setting of 6 gives no more
    // than 3. The inner max keeps the upper bound from falling below 0, since std::clamp needs its
    // bounds in order.
    return std::clamp(setting, 0, std::max(0, std::min(PlayTypeSelectionState::MAX_AI_BOTS, maxPlayers - 1)));
}

std::string Manager::ConnectionErrorText(engine::ConnectionError error, std::string_view header) {
    return std::string(header) + ": \"" + engine::connectionErrorMessage(error) + "\"";
}

// The worker uses this object, and destroying a std::thread that is still joinable ends the
// program. Destroying the screen during a preparation therefore waits until the worker has
// finished.
Manager::~scriptServerScreenHostAGameManager() {
    if (m_levelDataCollectorThread.joinable())
        m_levelDataCollectorThread.join();
}

void Manager::awake() {
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) {
        // While the worker prepares the levels it owns the match settings, so nothing may be
        // closed, changed or left.
        if (IsPreparing())
            return;
        // One cancel closes one window. Only when none of the three is open does it count as the
        // back button and leave the screen.
        if (IsFilterWindowOpen())
            CloseFilterWindow();
        else if (IsGeneratorWindowOpen())
            GeneratorCancel();
        else if (IsLevelSelectionOpen())
            CloseLevelSelection();
        else
            ButtonPressed(BUTTON_BACK);
    });
    // A message without text, or with an empty one, keeps the name as it was.
    addMessageHandler("OnMessageDoChangeName", [this](const engine::MessageArg& arg) {
        const auto* text = std::get_if<std::string>(&arg);
        if (!text || text->empty())
            return;
        sm_matchName = *text;
        if (auto* in = m_matchNameInput.get())
            in->setText(sm_matchName);
    });
    // Typing that stopped without being sent leaves the inputs showing what is really set.
    addMessageHandler("OnButtonMessageRefreshName", [this](const engine::MessageArg&) {
        if (auto* in = m_matchNameInput.get())
            in->setText(sm_matchName);
    });
    addMessageHandler("OnButtonMessageRefreshPort", [this](const engine::MessageArg&) {
        if (auto* in = m_portInput.get())
            in->setText(std::to_string(scriptNetworkManager::ROVOD_sm_serverPort));
    });
    addMessageHandler("OnMessageDoChangePort", [this](const engine::MessageArg& arg) {
        const auto* text = std::get_if<std::string>(&arg);
        if (!text || text->empty())
            return;
        int port = 0;
        // A port outside 1..65535 could never be bound: refused like a non-number.
        if (parseInt(*text, port) && port >= 1 && port <= 65535)
            scriptNetworkManager::ROVOD_sm_serverPort = port;
        // Runs after a refused entry too: "70000" or "80a" leaves the port alone, and the field
        // goes back to the port in force.
        if (auto* in = m_portInput.get())
            in->setText(std::to_string(scriptNetworkManager::ROVOD_sm_serverPort));
    });
    // The four arrow buttons differ only in the method they call and the sign of the step, so one
    // loop registers them all.
    const struct {
        const char* message;
        void (Manager::*action)(int);
        int step;
    } kStepMessages[] = {
        {"ButtonPressedLSNextLevel", &Manager::MoveLevel, 1},
        {"ButtonPressedLSPrevLevel", &Manager::MoveLevel, -1},
        {"ButtonPressedLSNextCategory", &Manager::MoveCategory, 1},
        {"ButtonPressedLSPrevCategory", &Manager::MoveCategory, -1},
    };
    for (const auto& m : kStepMessages) {
        // Copied out so that the handler captures plain values; the table itself is gone once
        // awake() returns.
        auto action = m.action;
        int step = m.step;
        addMessageHandler(m.message,
                          [this, action, step](const engine::MessageArg&) { (this->*action)(step); });
    }
    addMessageHandler("ButtonPressedLSUse", [this](const engine::MessageArg&) { UseLevel(false); });
    addMessageHandler("ButtonPressedLS180", [this](const engine::MessageArg&) { UseLevel(true); });
    // Emptying a slot takes the same route as filling it, so its old rotation and generator
    // choices are dropped too.
    addMessageHandler("ButtonPressedLSNone", [this](const engine::MessageArg&) {
        SelectLevel(LevelIds::LEVEL_NONE, scriptPlayerProfiles::GetNonExistingLevel().m_name, false, "");
    });
    addMessageHandler("ButtonPressedLSCancel", [this](const engine::MessageArg&) { CloseLevelSelection(); });
    addMessageHandler("SelectMatchMakingSystem", [this](const engine::MessageArg& arg) {
        // The mode is asked for when the message arrives, not when the handler is registered,
        // because it can change in between.
        ServerSelectionBoxes::SelectMatchMakingSystem(engine(), engine::messageTexts(arg),
                                                      InMatchMakingMode());
    });
    addMessageHandler("SelectAndUpdateMatchMakingPersonal", [this](const engine::MessageArg& arg) {
        ServerSelectionBoxes::SelectAndUpdateMatchMakingPersonal(engine(), engine::messageTexts(arg),
                                                                 InMatchMakingMode());
    });
    addMessageHandler("ButtonPressedFilterOpen", [this](const engine::MessageArg&) { OpenFilterWindow(); });
    addMessageHandler("ButtonPressedFilterClose", [this](const engine::MessageArg&) { CloseFilterWindow(); });
    addMessageHandler("OnButtonMessageGeneratorGenerate",
                      [this](const engine::MessageArg&) { GeneratorGenerate(); });
    addMessageHandler("OnButtonMessageGeneratorCancel",
                      [this](const engine::MessageArg&) { GeneratorCancel(); });
}

void Manager::start() {
    if (sm_firstRun) {
        for (int s = 0; s < SLOTS; ++s)
            if (LevelCaption(s).empty())
                LevelCaption(s) = scriptPlayerProfiles::GetNonExistingLevel().m_name;
        sm_firstRun = false;
    }
    // Must come before the controls are filled. update() writes the controls back into the
    // settings, so controls showing older values would overwrite what was restored here.
    scriptMatchData::RestoreMatchData();
    // Slot captions follow the restored settings (the saved game may name levels).
    for (int s = 0; s < SLOTS; ++s) {
        const auto slot = static_cast<size_t>(s);
        const bool empty = scriptMatchData::sm_levels[slot] == LevelIds::LEVEL_NONE;
        LevelCaption(s) =
            empty ? scriptPlayerProfiles::GetNonExistingLevel().m_name
                  : scriptPlayerProfiles::GetCleanLevelName(scriptMatchData::sm_levelNames[slot], true);
        if (auto* b = m_levelButtons[slot].get())
            if (auto* l = b->gameObject().getComponentInChildren<engine::Label>())
                l->setText(LevelCaption(s));
    }
    if (auto* in = m_matchNameInput.get())
        in->setText(sm_matchName);
    if (auto* in = m_portInput.get())
        in->setText(std::to_string(scriptNetworkManager::ROVOD_sm_serverPort));
    if (auto* c = m_pickUpsCheckBox.get())
        c->setValue(scriptMatchData::sm_pickUps, false);
    if (auto* c = m_teamsCheckBox.get())
        c->setValue(scriptMatchData::sm_teams, false);
    if (auto* c = m_ownBulletsCheckBox.get())
        c->setValue(scriptMatchData::sm_ownBulletsCollideWithEachOthers, false);
    for (int s = 0; s < SLIDERS; ++s)
        SetSlider(static_cast<SliderId>(s), *matchSetting(static_cast<SliderId>(s)));
    if (auto* sel = m_locationSelector.get())
        sel->SetSelection(sm_mode);
    if (auto* sel = m_aiPilotsSelector.get())
        sel->SetSelection(scriptSaveGameManager::sm_hostAiPilots);
    if (auto* c = m_aiPilotsMakeRoomCheckBox.get())
        c->setValue(scriptSaveGameManager::sm_hostAiPilotsMakeRoom, false);
    ServerSelectionBoxes::RefreshMatchMaking(engine(), InMatchMakingMode());

    // Both lists are indexed by the same category number, so they must keep the same length and
    // order.
    scriptPlayerProfiles::GetAllLevels(m_levelDataCategoryNames, m_levelDataLevels);
    scriptMatchData::ResetPlayerList();
    if (auto* l = m_startLabel.get())
        l->setText(PlayTypeSelectionState::IsLocalMatch() ? "START" : "HOST");
    ShowRotateMarkers();
    setShown(m_levelSelectionWindow.get(), false);
    setShown(m_generatorWindow.get(), false);
    setShown(m_filterWindow.get(), false);
    setShown(m_errorBox.get(), false);
    setShown(m_busyBox.get(), false);
    // The timer is static, so once the hint has run out it does not come back when the screen is
    // entered again, until ResetStatics().
    setShown(m_chooseOneWindow.get(), sm_chooseOneTimer > 0.0f);
    // Forgets the mode of an earlier visit, so that the first full update() sees a changed mode
    // and refreshes the match making controls.
    sm_previousMode = -1;
}

void Manager::update() {
    const float dt = engine().clock().deltaTime;
    const bool local = PlayTypeSelectionState::IsLocalMatch();
    // Preselects match making for a network match on the very first update. The flag is static, so
    // later visits keep the mode that start() put into the selector.
    if (sm_1stUpdate) {
        sm_1stUpdate = false;
        if (!local)
            if (auto* sel = m_locationSelector.get()) {
                sel->SetSelection(MODE_MATCH_MAKING_SERVER);
                // Set before the refresh, because InMatchMakingMode() reads sm_mode.
                sm_mode = MODE_MATCH_MAKING_SERVER;
                ServerSelectionBoxes::RefreshMatchMaking(engine(), InMatchMakingMode());
            }
    }
    if (IsPreparing()) {
        setShown(m_busyBox.get(), true);
        if (scriptQuickResultBox* box = m_quickResultBox.get())
            if (scriptLevelGenerator::sm_running.load() && !box->IsShowing())
                box->Show(0.0f);
        // The acquire pairs with the worker's release, so the level data and the error text it
        // wrote are visible here. Setting the flag is the last thing the worker does, so the join
        // hardly waits. The join is needed all the same: giving m_levelDataCollectorThread a new
        // thread while it is still joinable would end the program.
        if (m_levelDataReady.load(std::memory_order_acquire)) {
            m_levelDataCollectorThread.join();
            setShown(m_busyBox.get(), false);
            FinishStart();
        }
        // Everything below, ReadConfiguration() above all, writes settings that the worker is
        // using, so none of it may run before the join.
        return;
    }
    sm_chooseOneTimer -= dt;
    if (sm_chooseOneTimer <= 0.0f)
        if (engine::GameObject* hint = m_chooseOneWindow.get(); hint && hint->activeSelf())
            setShown(hint, false);

    // The selector is read anew each frame; without one the mode stays as it was.
    if (auto* sel = m_locationSelector.get())
        sm_mode = sel->GetSelection();
    if (auto* sel = m_locationSelector.get())
        setShown(&sel->gameObject(), !local);
    if (auto* sel = m_aiPilotsSelector.get()) {
        setShown(&sel->gameObject(), !local);
        // Read even while the selector is hidden, so a local match keeps the number chosen for
        // hosting. The clamp keeps a selector with more entries than allowed from storing too high
        // a number.
        scriptSaveGameManager::sm_hostAiPilots =
            std::clamp(sel->GetSelection(), 0, scriptSaveGameManager::HOST_AI_PILOTS_MAX);
    }
    if (auto* c = m_aiPilotsMakeRoomCheckBox.get()) {
        setShown(&c->gameObject(), !local);
        scriptSaveGameManager::sm_hostAiPilotsMakeRoom = c->value();
    }
    if (auto* t = m_titleLabel.get())
        t->setText(local ? "LOCAL MULTIPLAYER" : "HOST A MATCH");
    if (auto* p = m_configPanel.get()) {
        // Worked out from the stored positions each time and not moved by an offset, so switching
        // modes back and forth cannot make the panel drift.
        const float x =
            (!local && sm_mode == MODE_MATCH_MAKING_SERVER) ? m_configPanelMatchMakingX : m_configPanelAt.x;
        p->transform().setLocalPosition({x, m_configPanelAt.y, 0});
    }

    const int valid = scriptMatchData::GetValidMatchLevelCount();
    // The start button is touched only when the number of playable levels changes: going from 0 to
    // 1 shows it, back to 0 hides it.
    if (valid != m_validLevelsNOld) {
        m_validLevelsNOld = valid;
        setShown(m_startButton.get(), valid > 0);
    }
    ReadConfiguration();

    // The timer is above 0 only while an error is on show, so the box is hidden once, in the frame
    // in which the time runs out.
    if (m_errorBoxTimerS > 0.0f) {
        m_errorBoxTimerS -= dt;
        if (m_errorBoxTimerS <= 0.0f)
            setShown(m_errorBox.get(), false);
    }
    if (sm_mode != sm_previousMode)
        ServerSelectionBoxes::RefreshMatchMaking(engine(), InMatchMakingMode());
    sm_previousMode = sm_mode;

    // An automatic host waits half a second of updates and then acts as if the host button had
    // been pressed.
    if (sm_aiHostPassthrough) {
        m_aiHostTimerS += dt;
        if (m_aiHostTimerS > 0.5f) {
            // Cleared before the press, so the press happens once. The AI host mark is also set
            // first, because FinishStart() looks at it when the preparation is over.
            sm_aiHostPassthrough = false;
            WaitScreenState::sm_aiControlledHost = true;
            ButtonPressed(BUTTON_HOST);
        }
    }
}

// Gives null when the root, its "Slider" child or the component is absent; both callers cope with
// that.
engine::Slider* Manager::sliderOf(SliderId slider) const {
    engine::GameObject* root = m_sliders[static_cast<size_t>(slider)].get();
    engine::GameObject* child = root ? childNamed(root, "Slider") : nullptr;
    return child ? child->getComponent<engine::Slider>() : nullptr;
}

// Moves the control only. The setting itself follows when ReadConfiguration() next reads the
// position back.
void Manager::SetSlider(SliderId slider, int value) {
    const SliderRule& rule = SLIDER_RULES[slider];
    if (auto* s = sliderOf(slider))
        s->setValue(SliderPosition(value, rule.min, rule.max), false);
}

int Manager::SliderValueOf(SliderId slider) const {
    const SliderRule& rule = SLIDER_RULES[slider];
    const engine::Slider* s = sliderOf(slider);
    // Without a slider the setting stands in for the control, so ReadConfiguration() writes back
    // the value it already had.
    return s ? SliderValue(s->value(), rule.min, rule.max) : *matchSetting(slider);
}

// Takes the controls over into the match settings. The label is made from the number just stored
// and not from the raw slider position, so what is shown is what will be played. A check box that
// is absent leaves its setting alone.
void Manager::ReadConfiguration() {
    for (int i = 0; i < SLIDERS; ++i) {
        const auto id = static_cast<SliderId>(i);
        const int value = SliderValueOf(id);
        *matchSetting(id) = value;
        engine::GameObject* root = m_sliders[static_cast<size_t>(i)].get();
        engine::GameObject* labelObject = root ? childNamed(root, "Label") : nullptr;
        if (auto* l = labelObject ? labelObject->getComponent<engine::Label>() : nullptr)
            l->setText(SliderLabel(SLIDER_RULES[i], value));
    }
    if (auto* c = m_pickUpsCheckBox.get())
        scriptMatchData::sm_pickUps = c->value();
    if (auto* c = m_teamsCheckBox.get())
        scriptMatchData::sm_teams = c->value();
    if (auto* c = m_ownBulletsCheckBox.get())
        scriptMatchData::sm_ownBulletsCollideWithEachOthers = c->value();
}

void Manager::ButtonPressed(int iD) {
    // A second press on host would start another worker over the running one, and going back would
    // leave in the middle of its work.
    if (IsPreparing())
        return;
    switch (iD) {
        case BUTTON_BACK:
            // The flag is static; left set, it would start hosting by itself on the next visit to
            // this screen.
            sm_aiHostPassthrough = false;
            scriptMatchData::BackupMatchData();
            Save();
            engine().loadScene(SceneNames::PLAY_TYPE_SELECTION);
            break;
        case BUTTON_HOST:
            // Hiding the start button is not enough, because the automatic host comes here without
            // it.
            if (scriptMatchData::GetValidMatchLevelCount() == 0)
                return;
            scriptMatchData::BackupMatchData();
            Save();
            StartPreparation();
            break;
        case BUTTON_LEVEL_1:
        case BUTTON_LEVEL_2:
        case BUTTON_LEVEL_3:
            // Turns the button into slot 0, 1 or 2, so the three level buttons must have
            // consecutive numbers.
            OpenLevelSelection(iD - BUTTON_LEVEL_1);
            break;
        default:
            scriptMisc::DebugLog("scriptServerScreenHostAGameManager::ButtonPressed() Unhandled button " +
                                 std::to_string(iD));
    }
}

// Takes over a name that was typed but never sent. An empty field keeps the last name, and the
// result is copied to the match settings before the game is saved.
void Manager::Save() {
    if (auto* in = m_matchNameInput.get())
        if (!in->text().empty())
            sm_matchName = in->text();
    scriptMatchData::sm_matchName = sm_matchName;
    scriptSaveGameManager::ROVOD_SaveGame(engine(), true);
}

void Manager::StartPreparation() {
    // The flag and the error text belong to the worker once it runs, so both must be reset before
    // the thread starts. A flag left over from the last start would make update() join at once and
    // stall until the worker was done.
    m_levelDataReady.store(false);
    m_preparationError.clear();
    // Set again by the generator if a slot needs a cave: then the quick result box says so.
    scriptLevelGenerator::sm_running = false;
    // The worker owns the match settings until it has said it is done.
    m_levelDataCollectorThread = std::thread([this] {
        // Runs before the slots are read, and on the worker like the rest, so the main thread must
        // not touch the match settings from here on.
        scriptMatchData::InitMatch(true);
        for (int s = 0; s < scriptMatchData::LEVEL_SLOTS; ++s) {
            const auto slot = static_cast<size_t>(s);
            if (scriptMatchData::sm_levels[slot] == LevelIds::LEVEL_NONE)
                continue;
            std::string error;
            auto data = scriptPlayerProfiles::GetLevelDataForDistribution(
                scriptMatchData::sm_levels[slot], scriptMatchData::sm_levelGeneratorParameters[slot], error);
            // The first error is the one reported, and the remaining slots are still worked
            // through. A failure without a text is named by its slot counted from 1, so index 1
            // gives "level 2 cannot be played".
            if (!data && m_preparationError.empty())
                m_preparationError =
                    error.empty() ? "level " + std::to_string(s + 1) + " cannot be played" : error;
            // A failed slot gets an empty text instead of keeping the data of an earlier
            // preparation.
            scriptMatchData::sm_levelData[slot] = data.value_or("");
        }
        // Has to stay the last statement: the release publishes all the writes above to the main
        // thread, which goes on as soon as it sees the flag.
        m_levelDataReady.store(true, std::memory_order_release);
    });
}

// Called after the worker has been joined, so the error text and the settings can be read without
// a lock. Each failure shows the error box and returns, which leaves the player on this screen,
// free to try again.
void Manager::FinishStart() {
    if (!m_preparationError.empty()) {
        setShown(m_errorBox.get(), true);
        if (engine::GameObject* box = m_errorBox.get())
            if (engine::GameObject* t = childNamed(box, "text"))
                if (auto* l = t->getComponent<engine::Label>())
                    l->setText("Error preparing levels: \"" + m_preparationError + "\"");
        m_errorBoxTimerS = ERROR_BOX_SECONDS;
        return;
    }
    if (PlayTypeSelectionState::IsLocalMatch()) {
        // The pilots are added and the scene is changed only once the server runs; a failure
        // leaves both undone.
        if (!LocalMatchStart::StartLocalServer(engine())) {
            ShowConnectionError(engine::ConnectionError::CreateSocketOrThreadFailure,
                                "Error starting server");
            return;
        }
        LocalMatchStart::AddLocalPilots();
        scriptLoadingScreenManager::LoadThrough(engine(), SceneNames::IN_GAME);
        return;
    }
    // The host is listed by its first local player's name with the score in brackets, such as
    // "Pilot (120)".
    const int first = PlayTypeSelectionState::GetProfileIndexForLocalPlayer(0);
    const std::string hostName = scriptPlayerProfiles::GetPlayerName(first) + " (" +
                                 std::to_string(scriptPlayerProfiles::GetPlayerScore(first)) + ")";
    // The host's AI pilots go into the match as --ai puts them there: AI pilots of this device
    // (local index 1 and up) beside its one human pilot.
    PlayTypeSelectionState::sm_aiBotsCount =
        HostAiPilots(scriptSaveGameManager::sm_hostAiPilots, scriptMatchData::sm_maxPlayers);
    const engine::ConnectionError error = scriptNetworkManager::ROVOD_StartServer(
        sm_mode == MODE_MATCH_MAKING_SERVER, scriptMatchData::sm_maxPlayers, sm_matchName, hostName);
    // The wait screen's state is set up only after the server has started, so a failed start
    // leaves it as it was.
    if (error != engine::ConnectionError::None) {
        ShowConnectionError(error, "Error starting server");
        return;
    }
    WaitScreenState::EnterAsHost();
    // An auto-host hosting its next match keeps the way it was started with.
    if (!WaitScreenState::sm_aiControlledHost)
        WaitScreenState::sm_aiPilotsGiveWay = scriptSaveGameManager::sm_hostAiPilotsMakeRoom;
    engine().loadScene(SceneNames::WAIT_SCREEN);
}

// Shares its box and timer with the preparation errors, so a new error replaces the one on show
// and starts the time again. update() hides the box when the time is up.
void Manager::ShowConnectionError(engine::ConnectionError error, std::string_view header) {
    engine::GameObject* box = m_errorBox.get();
    if (!box)
        return;
    setShown(box, true);
    if (engine::GameObject* t = childNamed(box, "text"))
        if (auto* l = t->getComponent<engine::Label>())
            l->setText(ConnectionErrorText(error, header));
    m_errorBoxTimerS = ERROR_BOX_SECONDS;
}

// The local check is needed because sm_mode is static and can still hold match making from an
// earlier network visit.
bool Manager::InMatchMakingMode() const {
    return !PlayTypeSelectionState::IsLocalMatch() && sm_mode == MODE_MATCH_MAKING_SERVER;
}

bool Manager::IsLevelSelectionOpen() const {
    const engine::GameObject* w = m_levelSelectionWindow.get();
    return w && w->activeSelf();
}

// There is room for one control only. A window opened from another window must not call this
// again, or the control outside both would be forgotten.
void Manager::RememberFocus() {
    if (auto* cam = engine().findComponent<engine::UICamera>())
        m_previousFocus = engine::Ref<engine::Control>(cam->selected());
}

void Manager::RestoreFocus() {
    if (auto* cam = engine().findComponent<engine::UICamera>())
        if (engine::Control* c = m_previousFocus.get())
            cam->setSelected(c);
}

void Manager::OpenLevelSelection(int slot, bool rememberFocus) {
    if (m_levelDataLevels.empty())
        return;
    // Three similar names to keep apart: m_levelSelectionLevel is the match slot being filled,
    // m_levelSelectionLevelID is the position within the category, and m_levelSelectionRealLevelID
    // is the level's own number.
    m_levelSelectionLevel = std::clamp(slot, 0, SLOTS - 1);
    // The player has found the level buttons, so the hint goes at the next update.
    sm_chooseOneTimer = 0.0f;
    ShowLevelUnderCursor();
    // False when coming back from the generator window: the focus then lies inside that window,
    // and the control remembered at the first opening is still the right one.
    if (rememberFocus)
        RememberFocus();
    setShown(m_levelSelectionWindow.get(), true);
    // Puts the focus on the use button, so that the keys work inside the window and not on the
    // screen behind it.
    if (engine::GameObject* w = m_levelSelectionWindow.get())
        if (engine::GameObject* use = childNamed(w, "ButtonLevel-USE"))
            if (auto* cam = engine().findComponent<engine::UICamera>())
                cam->setSelected(use->getComponent<engine::Control>());
}

void Manager::CloseLevelSelection() {
    setShown(m_levelSelectionWindow.get(), false);
    RestoreFocus();
}

// Brings both cursors into range, shows the level they point at and keeps its number and name for
// UseLevel(). Whatever moves a cursor has to call this, or the level used would not be the one
// shown.
void Manager::ShowLevelUnderCursor() {
    if (m_levelDataLevels.empty())
        return;
    const int categories = static_cast<int>(m_levelDataLevels.size());
    m_levelSelectionCategoryID = std::clamp(m_levelSelectionCategoryID, 0, categories - 1);
    const auto& levels = m_levelDataLevels[static_cast<size_t>(m_levelSelectionCategoryID)];
    if (levels.empty())
        return;
    m_levelSelectionLevelID = std::clamp(m_levelSelectionLevelID, 0, static_cast<int>(levels.size()) - 1);
    const scriptLevel& level = levels[static_cast<size_t>(m_levelSelectionLevelID)];
    m_levelSelectionRealLevelID = level.m_iD;
    m_levelSelectionRealLevelName = level.m_name;
    if (auto* l = m_levelSelectionName.get())
        l->setText(scriptPlayerProfiles::GetCleanLevelName(level.m_name, false));
    // Counted from 1 for the player: position 0 in a category of 12 reads "1 of 12".
    if (auto* l = m_levelSelectionNumber.get())
        l->setText(std::to_string(m_levelSelectionLevelID + 1) + " of " + std::to_string(levels.size()));
    if (auto* l = m_levelSelectionCategory.get())
        l->setText(m_levelDataCategoryNames[static_cast<size_t>(m_levelSelectionCategoryID)]);
    if (auto* icon = m_levelSelectionIcon.get())
        icon->setName(LevelIconName(level.m_iD));
    ShowThumbnail(level.m_iD);
}

// Gives the level's text to draw, or nothing when there is no fixed layout: an empty slot, or a
// preset whose cave is made later. Built-in levels are looked up first, other numbers go through
// the player's levels. The error text is dropped, since the caller only needs to know that there
// is no picture.
std::optional<std::string> Manager::ThumbnailLevelString(int iD) {
    if (LevelIds::isNone(iD) || LevelIds::isGeneratorPreset(iD))
        return std::nullopt;
    if (const auto builtIn = scriptLevelData::GetLevelString(iD))
        return std::string(*builtIn);
    std::string error;
    auto level = scriptPlayerProfiles::GetLevelDataForDistribution(iD, "", error);
    if (!level || level->empty())
        return std::nullopt;
    return level;
}

void Manager::ShowThumbnail(int iD) {
    engine::Sprite* picture = m_levelSelectionThumbnail.get();
    const std::optional<std::string> level = ThumbnailLevelString(iD);
    if (picture) {
        if (level)
            picture->setTexture(m_thumbnails.Get(*level));
        // Without a layout the picture is hidden, so the previous level's image does not stay
        // beside the new name. The note below it tells the two reasons apart.
        setShown(&picture->gameObject(), level.has_value());
    }
    if (engine::Label* note = m_levelSelectionThumbnailNote.get()) {
        note->setText(level                             ? ""
                      : LevelIds::isGeneratorPreset(iD) ? "A NEW CAVE FOR EVERY MATCH"
                                                        : "NO LEVEL");
    }
}

void Manager::MoveLevel(int step) {
    if (m_levelDataLevels.empty())
        return;
    const int n = static_cast<int>(m_levelDataLevels[static_cast<size_t>(m_levelSelectionCategoryID)].size());
    // Wraps at both ends. The added n is for negative steps, as % keeps the sign in C++: from
    // position 0 of 5, step -1 gives -1, then 4. An empty category is skipped because % 0 is
    // undefined.
    if (n > 0)
        m_levelSelectionLevelID = ((m_levelSelectionLevelID + step) % n + n) % n;
    ShowLevelUnderCursor();
}

void Manager::MoveCategory(int step) {
    const int n = static_cast<int>(m_levelDataLevels.size());
    if (n == 0)
        return;
    m_levelSelectionCategoryID = ((m_levelSelectionCategoryID + step) % n + n) % n;
    // The new category may be shorter, so the old position means nothing there.
    m_levelSelectionLevelID = 0;
    ShowLevelUnderCursor();
}

void Manager::UseLevel(bool rotate180) {
    if (!IsLevelSelectionOpen())
        return;
    // Numbers at or below LEVEL_GENERATOR_FIRST are presets; only those above it are levels that
    // can go into the slot straight away.
    if (m_levelSelectionRealLevelID > LevelIds::LEVEL_GENERATOR_FIRST) {
        SelectLevel(m_levelSelectionRealLevelID, m_levelSelectionRealLevelName, rotate180, "");
        return;
    }
    // A generator preset: the cave's choices first.
    m_rotate180Generator = rotate180;
    // Without a generator window the preset still works, with the default choices.
    if (!m_generatorWindow) {
        SelectLevel(m_levelSelectionRealLevelID, m_levelSelectionRealLevelName, rotate180,
                    std::string(DEFAULT_GENERATOR_CONFIGURATION));
        return;
    }
    // Hidden directly and not through CloseLevelSelection(), which would already give the focus
    // back to the screen behind.
    setShown(m_levelSelectionWindow.get(), false);
    OpenGeneratorWindow();
}

bool Manager::IsFilterWindowOpen() const {
    const engine::GameObject* w = m_filterWindow.get();
    return w && w->activeSelf();
}

void Manager::OpenFilterWindow() {
    // Opening it twice would remember a control inside the window as the one to go back to.
    if (!m_filterWindow || IsFilterWindowOpen() || IsPreparing())
        return;
    RememberFocus();
    setShown(m_filterWindow.get(), true);
    if (engine::GameObject* close = childNamed(m_filterWindow.get(), "ButtonClose"))
        if (auto* cam = engine().findComponent<engine::UICamera>())
            cam->setSelected(close->getComponent<engine::Control>());
}

void Manager::CloseFilterWindow() {
    // A window that is already closed neither saves the game nor moves the focus.
    if (!IsFilterWindowOpen())
        return;
    // Hiding hands the check boxes to the settings; they are kept at once.
    setShown(m_filterWindow.get(), false);
    scriptSaveGameManager::ROVOD_SaveGame(engine(), false);
    RestoreFocus();
}

bool Manager::IsGeneratorWindowOpen() const {
    const engine::GameObject* w = m_generatorWindow.get();
    return w && w->activeSelf();
}

void Manager::OpenGeneratorWindow() {
    // The slot's own choices when it already holds a cave, else the usual ones.
    if (scriptGeneratorSettingsWindow* settings = m_generatorSettings.get())
        settings->ShowSettings(
            scriptMatchData::sm_levelGeneratorParameters[static_cast<size_t>(m_levelSelectionLevel)]);
    setShown(m_generatorWindow.get(), true);
    if (engine::GameObject* cancel = childNamed(m_generatorWindow.get(), "buttonCancel"))
        if (auto* cam = engine().findComponent<engine::UICamera>())
            cam->setSelected(cancel->getComponent<engine::Control>());
}

// Falls back to the same default that UseLevel() uses without a generator window.
std::string Manager::GeneratorConfiguration() const {
    const scriptGeneratorSettingsWindow* settings = m_generatorSettings.get();
    return settings ? settings->SettingsText() : std::string(DEFAULT_GENERATOR_CONFIGURATION);
}

std::string Manager::GeneratorLevelName() const {
    const scriptGeneratorSettingsWindow* settings = m_generatorSettings.get();
    return settings ? settings->LevelName() : std::string();
}

void Manager::GeneratorGenerate() {
    if (!IsGeneratorWindowOpen())
        return;
    setShown(m_generatorWindow.get(), false);
    // The number is still that of the preset picked in the list; the name and the choices come
    // from the generator window. SelectLevel() also gives the focus back.
    SelectLevel(m_levelSelectionRealLevelID, GeneratorLevelName(), m_rotate180Generator,
                GeneratorConfiguration());
}

void Manager::GeneratorCancel() {
    if (!IsGeneratorWindowOpen())
        return;
    setShown(m_generatorWindow.get(), false);
    // Goes back to the list for the same slot, with the cursors still on the preset.
    OpenLevelSelection(m_levelSelectionLevel, false);
}

// Fills the slot last opened. All the lists of the slot are written together, so the number, name,
// rotation and generator choices always describe the same level. The full name goes into the
// settings, the cleaned one only onto the button.
void Manager::SelectLevel(int iD, const std::string& name, bool rotate180,
                          const std::string& generatorConfiguration) {
    setShown(m_levelSelectionWindow.get(), false);
    const std::string clean = scriptPlayerProfiles::GetCleanLevelName(name, true);
    const auto slot = static_cast<size_t>(m_levelSelectionLevel);
    scriptMatchData::sm_levels[slot] = iD;
    scriptMatchData::sm_levelNames[slot] = name;
    scriptMatchData::sm_levelRotate180[slot] = rotate180;
    scriptMatchData::sm_levelGeneratorParameters[slot] = generatorConfiguration;
    // The old data belongs to the level just replaced; StartPreparation() fills it again for the
    // new one.
    scriptMatchData::sm_levelData[slot].clear();
    LevelCaption(m_levelSelectionLevel) = clean;
    if (auto* b = m_levelButtons[slot].get())
        if (auto* l = b->gameObject().getComponentInChildren<engine::Label>())
            l->setText(clean);
    ShowRotateMarkers();
    RestoreFocus();
}

// Goes over all slots, so it serves both start() and a single change. An empty slot shows no
// marker, even if its rotation is still set.
void Manager::ShowRotateMarkers() {
    for (int s = 0; s < SLOTS; ++s)
        setShown(m_rotate180Markers[static_cast<size_t>(s)].get(),
                 scriptMatchData::sm_levels[static_cast<size_t>(s)] != LevelIds::LEVEL_NONE &&
                     scriptMatchData::sm_levelRotate180[static_cast<size_t>(s)]);
}
