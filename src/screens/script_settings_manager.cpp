/*
 * Runs the settings screen by polling: each frame it compares the widgets with the saved settings
 * and the live volumes, and carries a difference straight to the service it concerns. At the start
 * the flow goes the other way, from the settings into the widgets, and that has to come first, or
 * the first poll would take the widgets' initial values for the player's choices. Window size, key
 * buttons and the server address arrive as messages instead. Leaving the screen commits the
 * address, saves and loads the main menu.
 */
#include "screens/script_settings_manager.h"

#include <cmath>
#include <cstdlib>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/http/http_client.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "players/pilot_key_table.h"
#include "players/script_save_game_manager.h"
#include "presentation/display_setup.h"
#include "presentation/safe_zone_manager_script.h"
#include "presentation/script_background_manager.h"
#include "presentation/script_bgm_manager.h"
#include "presentation/script_fps_counter.h"
#include "presentation/script_sfx_manager.h"
#include "screens/community_server_check.h"
#include "screens/scene_names.h"
#include "screens/two_button_selector_manager.h"

namespace {

using Save = scriptSaveGameManager;

// The preview turn rates, in turns per second.
constexpr float kPreviewTurnRates[scriptSettingsManager::PREVIEWS] = {0.1f, 0.07f, -0.1f};

// HOST:PORT with a port of 1..65535 and a host without spaces.
bool IsHostAndPort(const std::string& text) {
    const size_t colon = text.rfind(':');
    // The last test allows at most five characters after the colon: in "a:65535" the colon is at 1
    // and 1 + 6 is not below the size 7, while a sixth digit is refused. The number built below
    // therefore stays under 100000 and cannot overflow an int.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || colon + 6 < text.size())
        return false;
    if (text.find_first_of(" \t") != std::string::npos)
        return false;
    int port = 0;
    for (size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        port = port * 10 + (text[i] - '0');
    }
    return port >= 1 && port <= 65535;
}

}  // namespace

float scriptSettingsManager::IntoUnitRange(float value) {
    // NaN compares false with both bounds and would pass through the clamp below unchanged, so it
    // has to be caught first. The infinities take the same way out and read 0.5, not 0 or 1.
    if (!std::isfinite(value))
        return 0.5f;
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

std::string scriptSettingsManager::SliderText(float value) {
    // Only zero and below read "OFF": a slider at 0.004 is still on and reads "0%".
    if (value <= 0.0f)
        return "OFF";
    // A little slack, so that 0.29 reads 29 and not 28 after float rounding.
    return std::to_string(static_cast<int>(std::floor(value * 100.0f + 1e-4f))) + "%";
}

float scriptSettingsManager::UpdateSlider(engine::Slider& slider, engine::Label* label) {
    const float value = slider.value();
    if (label)
        label->setText(SliderText(value));
    return value;
}

void scriptSettingsManager::awake() {
    // One cancel undoes one level: a waiting key capture, then the open keys window, then the
    // screen itself. The frame number matters when updateKeyCapture has already handled the same
    // Escape and cleared m_capturingSet; without it that one key press would also close the
    // window.
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) {
        // Escape while waiting for a key only ends the wait (whichever of the two sees it first).
        if (m_capturingSet >= 0 || m_captureCancelledFrame == engine().clock().frameCount) {
            m_capturingSet = m_capturingAction = -1;
            m_captureCancelledFrame = engine().clock().frameCount;
            refreshKeyButtons();
            return;
        }
        if (m_keysWindow.get() && m_keysWindow.get()->activeSelf())
            ShowKeysWindow(false);
        else
            ButtonPressed(0);
    });
    addMessageHandler("OnButtonMessageKeys", [this](const engine::MessageArg&) { ShowKeysWindow(true); });
    addMessageHandler("OnButtonMessageKeysDone",
                      [this](const engine::MessageArg&) { ShowKeysWindow(false); });
    // The message names carry both indices, so the button for set 1, action 4 must send
    // "OnButtonMessageKey14". The names stay unambiguous while both counts have a single digit.
    for (int set = 0; set < KEY_SETS; ++set)
        for (int a = 0; a < KEY_ACTIONS; ++a)
            addMessageHandler("OnButtonMessageKey" + std::to_string(set) + std::to_string(a),
                              [this, set, a](const engine::MessageArg&) { StartKeyCapture(set, a); });
    addMessageHandler("OnButtonMessageBack", [this](const engine::MessageArg&) { ButtonPressed(0); });
    addMessageHandler(TwoButtonSelectorManager::SELECTION_CHANGED,
                      [this](const engine::MessageArg&) { applyWindowSize(); });
    // Only an address that was taken is asked; after a refused one the status line keeps the
    // reason that CommitCommunityServer wrote.
    addMessageHandler("OnCommunityServerSubmit", [this](const engine::MessageArg&) {
        if (CommitCommunityServer())
            CheckCommunityServer();
    });
}

void scriptSettingsManager::start() {
    // Values that came from outside (the store, the command line) may be out of range: the
    // screen shows them brought into range, and the settings take those values.
    scriptBGMManager::sm_bgmVolume = IntoUnitRange(scriptBGMManager::sm_bgmVolume);
    scriptSFXManager::SetVolume(IntoUnitRange(scriptSFXManager::sm_sfxVolume));
    Save::sm_gfxQuality = IntoUnitRange(Save::sm_gfxQuality);
    const float start[SLIDER_COUNT] = {scriptBGMManager::sm_bgmVolume, scriptSFXManager::sm_sfxVolume,
                                       Save::sm_gfxQuality};
    for (int i = 0; i < SLIDER_COUNT; ++i)
        if (engine::Slider* s = m_sliders[static_cast<size_t>(i)].get())
            s->setValue(start[i], false);
    // frameWork recolours the previews only when the quality slider differs from the setting. The
    // slider has just been given the setting's value, so the first colouring has to happen here.
    SetObjectsMaterials();
    // The flags must stand in the order of CheckId, because the same index picks both the flag and
    // its check box.
    const bool flags[CHECK_COUNT] = {
        Save::sm_backgroundStars, Save::sm_showNetStatus, Save::sm_showPlayersNames, Save::sm_halfResolution,
        Save::sm_vsync,           Save::sm_overscan,      Save::sm_forceUseNAT,      Save::sm_fullScreen};
    for (int i = 0; i < CHECK_COUNT; ++i)
        if (engine::CheckBox* c = m_checkBoxes[static_cast<size_t>(i)].get())
            c->setValue(flags[i], false);
    if (TwoButtonSelectorManager* sizes = m_windowSize.get()) {
        // A saved size that is not among WINDOW_SIZES shows as entry 0, the {0, 0} pair of "AS
        // OPENED".
        int selected = 0;
        for (size_t i = 0; i < WINDOW_SIZES.size(); ++i)
            if (WINDOW_SIZES[i].first == Save::sm_windowWidth &&
                WINDOW_SIZES[i].second == Save::sm_windowHeight)
                selected = static_cast<int>(i);
        sizes->SetSelection(selected);
    }
    if (engine::TextField* f = m_communityServer.get())
        f->setText(Save::sm_communityServer);
    // The frame rate shown and the overscan applied need their services.
    EnsureDisplayServices(engine());
    // A step of zero fills the labels before the first frame without turning the previews. The
    // frame rate is written too, since m_fpsUpdateTimer begins at 1.
    frameWork(0.0f);
}

void scriptSettingsManager::update() {
    updateKeyCapture();
    updateCommunityServerCheck();
    frameWork(engine().clock().deltaTime);
}

// The action is used as an index unchecked and must be 0 to 5. The order of the names gives the
// second index of PilotKeys::sm_keys its meaning on this screen, so both have to change together.
// A key without a name gives, for example, "THRUST:  NONE".
std::string scriptSettingsManager::KeyButtonText(int action, int key) {
    static constexpr const char* kActions[KEY_ACTIONS] = {"RIGHT", "LEFT",  "THRUST",
                                                          "GUN 2", "GUN 1", "GUN 1, 2ND KEY"};
    const std::string_view name = engine::keyCodeName(static_cast<engine::KeyCode>(key));
    return std::string(kActions[action]) + ":  " + (name.empty() ? std::string("NONE") : std::string(name));
}

void scriptSettingsManager::refreshKeyButtons() {
    for (int set = 0; set < KEY_SETS; ++set) {
        for (int a = 0; a < KEY_ACTIONS; ++a) {
            engine::Button* b = m_keyButtons[static_cast<size_t>(set)][static_cast<size_t>(a)].get();
            if (!b)
                continue;
            // With no capture running both members are -1, which no loop index equals, so every
            // button shows its key.
            const bool waiting = set == m_capturingSet && a == m_capturingAction;
            const int key =
                static_cast<int>(PilotKeys::sm_keys[static_cast<size_t>(set)][static_cast<size_t>(a)]);
            for (engine::GameObject* child : b->gameObject().children())
                if (auto* l = child->getComponent<engine::Label>(); l && child->name() == "Label")
                    l->setText(waiting ? "PRESS A KEY (ESCAPE: KEEP)" : KeyButtonText(a, key));
        }
    }
}

// Opening and closing both drop a running capture, so a closed window cannot go on waiting and
// take the next key pressed elsewhere. The selection moves to the first key button on opening and
// back to the button that opens the window on closing, so that it does not stay on a hidden
// control.
void scriptSettingsManager::ShowKeysWindow(bool show) {
    engine::GameObject* window = m_keysWindow.get();
    if (!window)
        return;
    m_capturingSet = m_capturingAction = -1;
    window->setActive(show);
    refreshKeyButtons();
    engine::UICamera* camera = engine().findComponent<engine::UICamera>();
    if (!camera)
        return;
    engine::Control* focus = show ? static_cast<engine::Control*>(m_keyButtons[0][0].get())
                                  : static_cast<engine::Control*>(m_keysButton.get());
    camera->setSelected(focus);
}

// Pressing another key button during a capture just moves the wait there; the first button's key
// has not been touched and its text returns with the refresh.
void scriptSettingsManager::StartKeyCapture(int set, int action) {
    if (set < 0 || set >= KEY_SETS || action < 0 || action >= KEY_ACTIONS)
        return;
    m_capturingSet = set;
    m_capturingAction = action;
    refreshKeyButtons();
}

void scriptSettingsManager::updateKeyCapture() {
    if (m_capturingSet < 0)
        return;
    engine::Input* input = engine().service<engine::Input>();
    if (!input)
        return;
    // Escape is looked at before the scan, so it ends the wait and can never be bound by it. The
    // frame is noted for the OnCancel handler, which may receive the same key press later in this
    // frame.
    if (input->getKeyDown(engine::KeyCode::Escape)) {
        m_capturingSet = m_capturingAction = -1;
        m_captureCancelledFrame = engine().clock().frameCount;
        refreshKeyButtons();
        return;
    }
    // The scan ends before Mouse0, so the click that presses a key button is not taken as the new
    // key. When two keys go down in one frame, the lower code wins.
    for (int k = 1; k < engine::keyIndex(engine::KeyCode::Mouse0); ++k) {
        const auto code = static_cast<engine::KeyCode>(k);
        // A key that may not be bound is passed over and the wait goes on.
        if (!input->getKeyDown(code) || !PilotKeys::IsBindableKey(code))
            continue;
        PilotKeys::sm_keys[static_cast<size_t>(m_capturingSet)][static_cast<size_t>(m_capturingAction)] =
            code;
        PilotKeys::Reinstall(*input);
        m_capturingSet = m_capturingAction = -1;
        refreshKeyButtons();
        return;
    }
}

// Applies what the widgets show. The comparisons keep the expensive steps, such as making the
// stars anew or changing the resolution, to the frames in which a value really changed. A widget
// missing from the scene leaves its setting as it is.
void scriptSettingsManager::frameWork(float dt) {
    engine::Renderer* renderer = engine().service<engine::Renderer>();
    if (engine::Slider* s = m_sliders[SLIDER_MUSIC].get()) {
        const float v = UpdateSlider(*s, m_sliderLabels[SLIDER_MUSIC].get());
        // The value is compared with the volume in use, and both that and the copy in Save are
        // set, so what is heard and what is saved agree.
        if (v != scriptBGMManager::sm_bgmVolume) {
            scriptBGMManager::sm_bgmVolume = v;
            Save::sm_bgmVolume = v;
        }
    }
    if (engine::Slider* s = m_sliders[SLIDER_SOUND].get()) {
        const float v = UpdateSlider(*s, m_sliderLabels[SLIDER_SOUND].get());
        if (v != scriptSFXManager::sm_sfxVolume) {
            scriptSFXManager::SetVolume(v);
            Save::sm_sfxVolume = v;
        }
    }
    if (engine::Slider* s = m_sliders[SLIDER_QUALITY].get()) {
        // The quality is set first because SetObjectsMaterials takes its level from Save, not from
        // the slider. The label shows the name of the quality instead of a percentage, which is
        // why UpdateSlider is not used here.
        if (s->value() != Save::sm_gfxQuality) {
            Save::SetGFXQuality(s->value(), renderer);
            SetObjectsMaterials();
            scriptBackgroundManager::RecreateStars();
        }
        if (engine::Label* l = m_sliderLabels[SLIDER_QUALITY].get())
            l->setText(std::string(Save::GetGFXQualityString()));
    }
    auto box = [this](CheckId id) { return m_checkBoxes[static_cast<size_t>(id)].get(); };
    if (engine::CheckBox* c = box(CHECK_BACKGROUND_STARS); c && c->value() != Save::sm_backgroundStars) {
        Save::sm_backgroundStars = c->value();
        scriptBackgroundManager::RecreateStars();
    }
    // These three need no call when they change, so they are simply copied every frame.
    const std::pair<CheckId, bool*> copied[] = {{CHECK_SHOW_NET_STATUS, &Save::sm_showNetStatus},
                                                {CHECK_SHOW_PLAYERS_NAMES, &Save::sm_showPlayersNames},
                                                {CHECK_FORCE_NAT, &Save::sm_forceUseNAT}};
    for (const auto& [id, flag] : copied)
        if (engine::CheckBox* c = box(id))
            *flag = c->value();
    if (engine::CheckBox* c = box(CHECK_HALF_RESOLUTION); c && c->value() != Save::sm_halfResolution) {
        // The setting is stored before the call, which is not handed the new value.
        Save::sm_halfResolution = c->value();
        Save::ROVOD_UpdateResolution();
    }
    if (engine::CheckBox* c = box(CHECK_OVERSCAN); c && c->value() != Save::sm_overscan) {
        Save::sm_overscan = c->value();
        SafeZoneManagerScript::ApplySafeZone(1.0f);
    }
    if (engine::CheckBox* c = box(CHECK_VSYNC); c && c->value() != Save::sm_vsync) {
        Save::sm_vsync = c->value();
        if (renderer)
            renderer->setVsync(Save::sm_vsync);
    }
    if (engine::CheckBox* c = box(CHECK_FULL_SCREEN); c && c->value() != Save::sm_fullScreen) {
        // The setting keeps the ticked value even when the display refuses. The next comparison
        // then finds no difference, so a refused switch is logged once and not tried again every
        // frame.
        Save::sm_fullScreen = c->value();
        if (renderer && !renderer->setFullScreen(Save::sm_fullScreen))
            scriptMisc::DebugLog("settings: the display refused the full screen switch");
    }

    for (int i = 0; i < PREVIEWS; ++i) {
        if (engine::GameObject* p = m_previews[static_cast<size_t>(i)].get()) {
            // A rate of 0.1 turns per second is 36 degrees per second, a full turn in ten seconds;
            // the third preview turns the other way. The remainder keeps the angle small, so that
            // float precision does not fade on a screen left open for long.
            const float degrees = p->transform().rotation() + kPreviewTurnRates[i] * 360.0f * dt;
            p->transform().setRotation(std::fmod(degrees, 360.0f));
        }
    }

    // The text changes about once a second, which keeps it readable. It reads 0 while there is no
    // frame rate counter.
    m_fpsUpdateTimer += dt;
    if (m_fpsUpdateTimer >= 1.0f) {
        m_fpsUpdateTimer = 0.0f;
        const float fps = scriptFSPCounter::sm_this ? scriptFSPCounter::sm_this->m_fps : 0.0f;
        if (engine::Label* l = m_fpsLabel.get())
            l->setText(std::string(FPS_PREFIX) + std::to_string(static_cast<int>(std::lround(fps))));
    }
}

// Level 0 takes the first colour set, level 1 the second and any other value the third, so the
// index stays inside m_materialSets. Only the first and the last preview are coloured; the middle
// one keeps its look.
void scriptSettingsManager::SetObjectsMaterials() {
    const int level = Save::GetMaterialQualityLevel();
    const std::array<engine::Color, 2>& set =
        m_materialSets[static_cast<size_t>(level == 0 ? 0 : (level == 1 ? 1 : 2))];
    for (int i : {0, 2}) {
        engine::GameObject* p = m_previews[static_cast<size_t>(i)].get();
        if (!p)
            continue;
        if (auto* body = p->getComponent<engine::Sprite>())
            body->setColor(set[0]);
        for (engine::GameObject* child : p->children())
            if (auto* s = child->getComponent<engine::Sprite>(); s && child->name() == "trim")
                s->setColor(set[1]);
    }
}

// The selection is used as an index without a check, so the selector must offer as many choices as
// WINDOW_SIZES has entries, in the same order.
void scriptSettingsManager::applyWindowSize() {
    TwoButtonSelectorManager* sizes = m_windowSize.get();
    if (!sizes)
        return;
    const auto [w, h] = WINDOW_SIZES[static_cast<size_t>(sizes->GetSelection())];
    Save::sm_windowWidth = w;
    Save::sm_windowHeight = h;
    Save::ApplyWindowSize();
}

// An empty text is a valid answer and means no server. A malformed one leaves the setting
// untouched, so the address taken before stays in force.
bool scriptSettingsManager::CommitCommunityServer() {
    engine::TextField* f = m_communityServer.get();
    if (!f)
        return false;
    engine::Label* status = m_communityServerStatus.get();
    const std::string& text = f->text();
    if (text.empty() || IsHostAndPort(text)) {
        Save::sm_communityServer = text;
        if (status)
            status->setText(text.empty() ? "No community server: only the local network and direct joins."
                                         : "Used from the next start.");
        return true;
    }
    if (status)
        status->setText("Write it as HOST:PORT, with a port from 1 to 65535.");
    return false;
}

// The old request is replaced by an empty one before the address is looked at, so that after an
// empty address nothing is left to poll. The address is copied because the answer must be shown
// with the one that was asked.
void scriptSettingsManager::CheckCommunityServer() {
    m_communityServerCheck.cancel();  // a newer address replaces the one still being asked
    m_communityServerCheck = engine::HttpRequest();
    m_checkedCommunityServer = Save::sm_communityServer;
    if (m_checkedCommunityServer.empty())
        return;
    m_communityServerCheck =
        CommunityServerCheck::Ask(engine().service<engine::HttpClient>(), m_checkedCommunityServer);
    engine::Label* status = m_communityServerStatus.get();
    if (!status)
        return;
    // An invalid request gets its result text at once, because updateCommunityServerCheck passes
    // over invalid requests and would never show it.
    status->setText(m_communityServerCheck.valid()
                        ? CommunityServerCheck::AskingText(m_checkedCommunityServer)
                        : CommunityServerCheck::ResultText(m_checkedCommunityServer, m_communityServerCheck));
}

void scriptSettingsManager::updateCommunityServerCheck() {
    if (!m_communityServerCheck.valid() || !m_communityServerCheck.isDone())
        return;
    if (engine::Label* status = m_communityServerStatus.get())
        status->setText(CommunityServerCheck::ResultText(m_checkedCommunityServer, m_communityServerCheck));
    // Dropping the finished request makes its result appear once; otherwise it would overwrite
    // every later status text on the next frame.
    m_communityServerCheck = engine::HttpRequest();
}

// An address typed but never submitted is still taken here. A malformed one is not, and the save
// then keeps the previous address.
void scriptSettingsManager::ButtonPressed(int iD) {
    if (iD != 0)
        return;
    CommitCommunityServer();
    Save::ROVOD_SaveGame(engine(), false);
    engine().loadScene(std::string(SceneNames::MAIN_MENU));
}
