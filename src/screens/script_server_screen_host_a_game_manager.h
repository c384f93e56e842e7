#pragma once
// The host screen, in two roles chosen by the play type: "LOCAL MULTIPLAYER" (START plays a
// local match through the loading screen) and "HOST A MATCH" (HOST starts a server on the LAN
// or with a match-making server). The player names the match, sets its rules with three
// sliders and three check boxes and fills up to three level slots from the level catalogue.
// Starting prepares the level data on a worker thread; the screen takes no button until it
// has ended.
#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/net/connection_error.h"
#include "players/script_player_profiles.h"
#include "screens/script_generator_settings_window.h"
#include "world/level_thumbnail.h"

namespace engine {
class Button;
class CheckBox;
class Control;
class Label;
class Slider;
class Sprite;
class TextField;
}  // namespace engine
class TwoButtonSelectorManager;
class scriptQuickResultBox;

class scriptServerScreenHostAGameManager : public engine::Component {
public:
    static constexpr int MODE_LOCAL = 0;
    static constexpr int MODE_MATCH_MAKING_SERVER = 1;
    static constexpr int SLOTS = 3;
    static constexpr float ERROR_BOX_SECONDS = 5.0f;
    // Size, players, theme, gun turrets, rocket turrets, UFOs.
    static constexpr std::string_view DEFAULT_GENERATOR_CONFIGURATION =
        scriptGeneratorSettingsWindow::DEFAULT_SETTINGS;

    static constexpr int BUTTON_NONE = -1;
    static constexpr int BUTTON_BACK = 0;
    static constexpr int BUTTON_HOST = 1;
    static constexpr int BUTTON_LEVEL_1 = 2;
    static constexpr int BUTTON_LEVEL_2 = 3;
    static constexpr int BUTTON_LEVEL_3 = 4;

    // The three sliders: what each shows and the range of the value it sets.
    enum SliderId { SLIDER_TIME_LIMIT = 0, SLIDER_SCORE_TARGET = 1, SLIDER_MAX_PLAYERS = 2, SLIDERS = 3 };
    struct SliderRule {
        std::string_view title;
        std::string_view zeroText;  // shown instead of the minimum; empty: the number
        std::string_view footer;
        int min, max;
    };
    static const SliderRule SLIDER_RULES[SLIDERS];

    static inline int sm_mode = MODE_LOCAL;
    static inline int sm_previousMode = -1;
    static inline std::string sm_levelName1;
    static inline std::string sm_levelName2;
    static inline std::string sm_levelName3;
    static inline std::string sm_matchName;
    static inline bool sm_aiHostPassthrough = false;
    static inline int sm_selectedMatchMakingSystem = 0;
    static inline int sm_selectedMatchMakingUser = -1;
    static inline bool sm_firstRun = true;
    static inline bool sm_1stUpdate = true;
    static inline float sm_chooseOneTimer = 5.0f;
    static void ResetStatics();
    static std::string& LevelCaption(int slot);

    // Slider arithmetic: a position in 0..1 for a value and back, and the slider's label.
    static float SliderPosition(int value, int min, int max);
    static int SliderValue(float position, int min, int max);
    static std::string SliderLabel(const SliderRule& rule, int value);
    // The level icon's name for a level identifier: "03", "100", "00", "-100".
    static std::string LevelIconName(int iD);
    // Header + ": \"" + the error's message + "\"".
    static std::string ConnectionErrorText(engine::ConnectionError error, std::string_view header);
    // The AI pilots a hosted network match gets: the setting, as far as the player limit
    // leaves room beside the host's own pilot.
    static int HostAiPilots(int setting, int maxPlayers);

    // --- scene data
    engine::Ref<engine::Label> m_titleLabel;
    engine::Ref<engine::TextField> m_matchNameInput;
    engine::Ref<engine::TextField> m_portInput;
    engine::Ref<engine::GameObject> m_startButton;
    engine::Ref<engine::Label> m_startLabel;
    std::array<engine::Ref<engine::Button>, SLOTS> m_levelButtons;
    std::array<engine::Ref<engine::GameObject>, SLOTS> m_rotate180Markers;
    engine::Ref<TwoButtonSelectorManager> m_locationSelector;
    // How many AI pilots the host flies in a network match (shown in that role only).
    engine::Ref<TwoButtonSelectorManager> m_aiPilotsSelector;
    // Whether they make room for people (shown with the selector).
    engine::Ref<engine::CheckBox> m_aiPilotsMakeRoomCheckBox;
    engine::Ref<engine::GameObject> m_configPanel;
    // Where the rules panel sits; in match-making mode it moves aside for the server boxes.
    engine::Vec2 m_configPanelAt{-159, 54};
    float m_configPanelMatchMakingX = 35.0f;
    // Each slider root has children "Label" and "Slider".
    std::array<engine::Ref<engine::GameObject>, SLIDERS> m_sliders;
    engine::Ref<engine::CheckBox> m_pickUpsCheckBox;
    engine::Ref<engine::CheckBox> m_teamsCheckBox;
    engine::Ref<engine::CheckBox> m_ownBulletsCheckBox;
    engine::Ref<engine::GameObject> m_errorBox;  // child label "text"
    engine::Ref<engine::GameObject> m_levelSelectionWindow;
    engine::Ref<engine::Label> m_levelSelectionName;
    engine::Ref<engine::Label> m_levelSelectionNumber;
    engine::Ref<engine::Label> m_levelSelectionCategory;
    engine::Ref<engine::GameObject> m_levelSelectionIcon;  // named by LevelIconName
    // The picture of the level under the cursor, and the note shown where there is none.
    engine::Ref<engine::Sprite> m_levelSelectionThumbnail;
    engine::Ref<engine::Label> m_levelSelectionThumbnailNote;
    static constexpr int THUMBNAIL_WIDTH = 256;
    static constexpr int THUMBNAIL_HEIGHT = 144;
    engine::Ref<engine::GameObject> m_busyBox;
    // The hint to pick levels, up on the first visit until sm_chooseOneTimer runs out or a
    // slot is opened.
    engine::Ref<engine::GameObject> m_chooseOneWindow;
    // Shown while the generator digs a cave for the match.
    engine::Ref<scriptQuickResultBox> m_quickResultBox;
    engine::Ref<engine::GameObject> m_filterWindow;  // child "ButtonClose"
    // The generator settings window (child "buttonCancel") and its choices.
    engine::Ref<engine::GameObject> m_generatorWindow;
    engine::Ref<scriptGeneratorSettingsWindow> m_generatorSettings;

    void ButtonPressed(int iD);
    // rememberFocus: false when coming back from the generator window, whose focus is not the
    // one to return to.
    void OpenLevelSelection(int slot, bool rememberFocus = true);
    void SelectLevel(int iD, const std::string& name, bool rotate180,
                     const std::string& generatorConfiguration);
    void ShowConnectionError(engine::ConnectionError error, std::string_view header);
    bool IsLevelSelectionOpen() const;
    // Hosting a network match through a match-making server (the server boxes are open).
    bool InMatchMakingMode() const;
    bool IsGeneratorWindowOpen() const;
    bool IsFilterWindowOpen() const;
    // The generator window's choices as a settings text, and the level name they give.
    std::string GeneratorConfiguration() const;
    std::string GeneratorLevelName() const;
    bool IsPreparing() const { return m_levelDataCollectorThread.joinable(); }
    int SliderValueOf(SliderId slider) const;
    // The level under the level selection's cursor.
    int LevelUnderCursor() const { return m_levelSelectionRealLevelID; }
    const std::string& LevelUnderCursorName() const { return m_levelSelectionRealLevelName; }
    // The level text a thumbnail is drawn from: none for the empty slot, an empty home-made
    // slot and generator presets (whose cave is made anew for every match).
    static std::optional<std::string> ThumbnailLevelString(int iD);
    const LevelThumbnailCache& Thumbnails() const { return m_thumbnails; }

    ~scriptServerScreenHostAGameManager() override;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void ShowLevelUnderCursor();
    void MoveLevel(int step);
    void MoveCategory(int step);
    void UseLevel(bool rotate180);
    void CloseLevelSelection();
    void OpenGeneratorWindow();
    void OpenFilterWindow();
    void CloseFilterWindow();
    void GeneratorGenerate();
    void GeneratorCancel();
    void ShowRotateMarkers();
    void StartPreparation();
    void FinishStart();
    void Save();
    void ReadConfiguration();
    void SetSlider(SliderId slider, int value);
    void RestoreFocus();
    void RememberFocus();
    engine::Slider* sliderOf(SliderId slider) const;

    std::vector<std::string> m_levelDataCategoryNames;
    std::vector<std::vector<scriptLevel>> m_levelDataLevels;
    int m_levelSelectionLevel = 0;
    bool m_rotate180Generator = false;
    int m_levelSelectionCategoryID = 0;
    int m_levelSelectionLevelID = 0;
    int m_levelSelectionRealLevelID = 0;
    std::string m_levelSelectionRealLevelName;
    float m_errorBoxTimerS = 0.0f;
    float m_aiHostTimerS = 0.0f;
    int m_validLevelsNOld = -1;
    engine::Ref<engine::Control> m_previousFocus;

    void ShowThumbnail(int iD);
    LevelThumbnailCache m_thumbnails{THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT};

    std::thread m_levelDataCollectorThread;
    std::atomic<bool> m_levelDataReady{false};
    std::string m_preparationError;  // written by the worker before m_levelDataReady
};

class scriptServerScreenHostAGameButtons : public engine::Component {
public:
    explicit scriptServerScreenHostAGameButtons(int iD = scriptServerScreenHostAGameManager::BUTTON_NONE)
        : m_iD(iD) {}
    int m_iD;

protected:
    void awake() override;
};
