#pragma once
// The main menu: one button per screen, the feedback window and its post to the community
// server, the network status line and two slowly turning ships.
//
// Keys and gamepads: the focus moves between the buttons; cancel (Escape, B) closes the
// feedback window, and elsewhere moves the focus to QUIT.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/http/http_request.h"

namespace engine {
class Control;
class Label;
class UICamera;
}  // namespace engine
class scriptQuickResultBox;

class scriptMainMenuManager : public engine::Component {
public:
    static constexpr int BUTTON_PLAY = 0;
    static constexpr int BUTTON_EDITOR = 1;
    static constexpr int BUTTON_PROFILES = 2;
    static constexpr int BUTTON_INSTRUCTIONS = 3;
    static constexpr int BUTTON_QUIT = 4;
    static constexpr int BUTTON_CREDITS = 5;
    static constexpr int BUTTON_SETTINGS = 11;
    static constexpr int BUTTON_FEEDBACK = 13;

    static constexpr const char* FEEDBACK_TITLE = "FEEDBACK";
    static constexpr const char* FEEDBACK_CANCEL_BUTTON = "buttonCancel";
    static constexpr const char* LEADERBOARD_BUTTON = "ButtonGameCenter";
    static constexpr float LEFT_SHIP_DEGREES_PER_S = 10.0f;
    static constexpr float RIGHT_SHIP_DEGREES_PER_S = -10.0f;

    // The form's texts, kept until replaced.
    static inline std::string sm_feedbackName;
    static inline std::string sm_feedbackEMail;
    static inline std::string sm_feedbackMessage;

    // --- scene data
    engine::Ref<engine::GameObject> m_feedbackWindow;
    engine::Ref<engine::Label> m_networkLabel;
    engine::Ref<engine::GameObject> m_shipLeft;
    engine::Ref<engine::GameObject> m_shipRight;
    engine::Ref<scriptQuickResultBox> m_resultBox;
    engine::Ref<engine::Control> m_playButton;
    engine::Ref<engine::Control> m_quitButton;
    std::vector<engine::Ref<engine::Control>> m_menuButtons;

    void ButtonPressed(int iD);
    void ShowFeedbackWindow(bool show);
    bool FeedbackWindowShowing() const;
    void OnButtonSendFeedback() { ShowFeedbackWindow(true); }
    void OnButtonSendFeedbackCancel() { ShowFeedbackWindow(false); }
    void OnButtonSendFeedbackSend();
    void OnSendFeedbackName(const std::string& text) { sm_feedbackName = text; }
    void OnSendFeedbackEMail(const std::string& text) { sm_feedbackEMail = text; }
    void OnSendFeedbackMessage(const std::string& text) { sm_feedbackMessage = text; }
    void SendFeedback();
    void SendFeedbackResult(bool success, const std::string& message);
    bool FeedbackPending() const { return m_feedbackPending; }

    static void ResetStatics();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::UICamera* uiCamera() const;
    void setMenuButtonsUsable(bool usable);

    engine::Ref<engine::Control> m_focusBeforeWindow;
    engine::HttpRequest m_feedbackRequest;
    bool m_feedbackPending = false;
};

// Each main menu button: its identifier picks the action.
class scriptMainMenuButtons : public engine::Component {
public:
    explicit scriptMainMenuButtons(int iD = -1) : m_iD(iD) {}
    int m_iD;

protected:
    void awake() override;
};
