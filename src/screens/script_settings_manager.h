#pragma once
// The settings screen: the music, sound and graphics quality sliders, the check boxes of the
// device settings, three turning previews of the current quality and the frame rate. Every
// change takes effect at once; the settings are written to the store when the player leaves.
// Beside the device settings, what a desktop player expects there: full screen or window,
// the window size and the community server address.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/http/http_request.h"

namespace engine {
class CheckBox;
class GameObject;
class Label;
class Slider;
class Sprite;
class TextField;
}  // namespace engine
class TwoButtonSelectorManager;
namespace engine {
class Button;
}

class scriptSettingsManager : public engine::Component {
public:
    enum SliderId { SLIDER_MUSIC, SLIDER_SOUND, SLIDER_QUALITY, SLIDER_COUNT };
    enum CheckId {
        CHECK_BACKGROUND_STARS,
        CHECK_SHOW_NET_STATUS,
        CHECK_SHOW_PLAYERS_NAMES,
        CHECK_HALF_RESOLUTION,
        CHECK_VSYNC,
        CHECK_OVERSCAN,
        CHECK_FORCE_NAT,
        CHECK_FULL_SCREEN,
        CHECK_COUNT
    };
    static constexpr int PREVIEWS = 3;
    static constexpr std::string_view FPS_PREFIX = "FPS = ";
    // The sizes a window can be given; "AS OPENED" keeps the size the window was opened with.
    static constexpr std::array<std::pair<int, int>, 5> WINDOW_SIZES = {
        {{0, 0}, {960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}}};

    float m_fpsUpdateTimer = 1.0f;
    std::array<engine::Ref<engine::Slider>, SLIDER_COUNT> m_sliders;
    std::array<engine::Ref<engine::Label>, SLIDER_COUNT> m_sliderLabels;
    std::array<engine::Ref<engine::CheckBox>, CHECK_COUNT> m_checkBoxes;
    engine::Ref<engine::Label> m_fpsLabel;
    std::array<engine::Ref<engine::GameObject>, PREVIEWS> m_previews;
    // The main colours of the high, medium and low quality previews (first the body, then its
    // trim).
    std::array<std::array<engine::Color, 2>, 3> m_materialSets{};
    engine::Ref<TwoButtonSelectorManager> m_windowSize;
    engine::Ref<engine::TextField> m_communityServer;
    engine::Ref<engine::Label> m_communityServerStatus;
    // The check of the address last submitted: whether a community server answers there.
    engine::HttpRequest m_communityServerCheck;
    std::string m_checkedCommunityServer;
    // The window of the two keyboard sets' keys: one button per key; pressing one waits for
    // the key that replaces it (Escape keeps the old one).
    static constexpr int KEY_SETS = 2;
    static constexpr int KEY_ACTIONS = 6;
    engine::Ref<engine::GameObject> m_keysWindow;
    engine::Ref<engine::Button> m_keysButton;
    std::array<std::array<engine::Ref<engine::Button>, KEY_ACTIONS>, KEY_SETS> m_keyButtons;
    int m_capturingSet = -1;
    int m_capturingAction = -1;
    long long m_captureCancelledFrame = -1;

    void ShowKeysWindow(bool show);
    void StartKeyCapture(int set, int action);
    // The text on a key button: what it does and the key.
    static std::string KeyButtonText(int action, int key);

    // The slider's value in 0..1; the label reads "OFF" at 0, else the whole per cent.
    static float UpdateSlider(engine::Slider& slider, engine::Label* label);
    static std::string SliderText(float value);
    // A stored value brought into 0..1 (a damaged one reads 0.5).
    static float IntoUnitRange(float value);
    void SetObjectsMaterials();
    // 0 saves and goes back to the main menu; other identifiers do nothing.
    void ButtonPressed(int iD);
    // The text field's address, when it is HOST:PORT; the status line says why not. True when
    // it was taken.
    bool CommitCommunityServer();
    // Asks the address just taken whether a community server answers there; the status line
    // shows the answer when it comes (the frame never waits for it).
    void CheckCommunityServer();

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void frameWork(float dt);
    void applyWindowSize();
    void updateKeyCapture();
    void refreshKeyButtons();
    void updateCommunityServerCheck();
};
