#pragma once
// The play type selection screen: network or local match and, for a local match, how many
// play on this device, each one's profile, which of them the AI flies, how many AI opponents
// join a lone player and how two players share the screen. The choices live in
// PlayTypeSelectionState for the whole process; this component reads the screen's selectors
// into them every frame and lays the screen out for them.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "screens/play_type_selection_state.h"

namespace engine {
class CheckBox;
class Label;
}  // namespace engine
class TwoButtonSelectorManager;

class scriptPlayTypeSelectionManager : public engine::Component, public PlayTypeSelectionState {
public:
    static constexpr int BUTTON_NONE = -1;
    static constexpr int BUTTON_BACK = 0;
    static constexpr int BUTTON_NEXT_MODE = 1;
    static constexpr int BUTTON_PREV_MODE = 2;
    static constexpr int BUTTON_PLAY = 3;
    static constexpr int BUTTON_HOST_A_GAME = 4;
    static constexpr int BUTTON_LOOK_FOR_A_GAME = 5;

    static constexpr const char* SPLIT_TABLET = "splitTablet";
    static constexpr const char* SPLIT_HORIZONTAL = "splitHorizontal";
    static constexpr const char* SPLIT_VERTICAL = "splitVertical";

    // Where the profile selectors and the "VS" label go for 1..4 local players (index 4 is
    // the "VS" label), and selector 1 in a network match, in the layout's own units.
    static constexpr engine::Vec2 PROFILE_LAYOUT[LOCAL_SLOTS][LOCAL_SLOTS + 1] = {
        {{0, -275}, {0, 0}, {0, 0}, {0, 0}, {0, 100000}},
        {{-292.6984f, -292.5721f}, {292.6984f, -292.5721f}, {0, 0}, {0, 0}, {0, -148.9307f}},
        {{-292.6984f, -362.3894f}, {292.6984f, -362.3894f}, {0, -164.5907f}, {0, 0}, {0, -218.4479f}},
        {{-262.9871f, -362.3894f},
         {262.9871f, -362.3894f},
         {-262.9871f, -93.28391f},
         {262.9871f, -93.28391f},
         {0, -83.75742f}},
    };
    static constexpr engine::Vec2 NETWORK_PROFILE_POSITION{0, -180};

    // --- scene data
    engine::Ref<engine::GameObject> m_playButton;
    engine::Ref<engine::GameObject> m_hostButton;
    engine::Ref<engine::GameObject> m_lookButton;
    engine::Ref<engine::Label> m_modeLabel;
    engine::Ref<engine::GameObject> m_vsLabel;
    std::array<engine::Ref<TwoButtonSelectorManager>, LOCAL_SLOTS> m_profileSelectors;
    engine::Ref<TwoButtonSelectorManager> m_modeSelector;
    engine::Ref<TwoButtonSelectorManager> m_twoPlayerModeSelector;
    engine::Ref<TwoButtonSelectorManager> m_playerCountSelector;
    engine::Ref<TwoButtonSelectorManager> m_aiCountSelector;
    std::array<engine::Ref<engine::CheckBox>, LOCAL_SLOTS> m_aiCheckBoxes;
    // Holds one child picture per split mode, named as SPLIT_*.
    engine::Ref<engine::GameObject> m_splitPicture;
    // The layout's units onto the interface: origin + layout * scale.
    engine::Vec2 m_layoutOrigin{0, 0};
    float m_layoutScale = 1.0f;

    void ButtonPressed(int iD);
    // The split picture shown now.
    const std::string& SplitPictureName() const { return m_splitPictureName; }
    // Interface position of a layout position.
    engine::Vec2 Place(engine::Vec2 layout) const { return m_layoutOrigin + layout * m_layoutScale; }
    // Phones and tablets; the device service says (none: a desktop).
    bool TouchPlatform() const;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void readProfiles(int slots);
    void placeProfiles(int players);
    void showSplitPicture(const std::string& name);
    void setShown(engine::GameObject* object, bool shown);
    engine::GameObject* selectorObject(const engine::Ref<TwoButtonSelectorManager>& s) const;

    std::string m_splitPictureName;
};

class scriptPlayTypeSelectionButtons : public engine::Component {
public:
    explicit scriptPlayTypeSelectionButtons(int iD = scriptPlayTypeSelectionManager::BUTTON_NONE)
        : m_iD(iD) {}
    int m_iD;

protected:
    void awake() override;
};
