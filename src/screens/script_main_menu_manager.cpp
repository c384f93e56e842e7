/*
 * Runs the main menu: buttons report an identifier to the manager, which either loads a scene from
 * a table or opens the feedback window. The feedback texts arrive by message and are kept in
 * static fields, so they outlast the scene. Sending closes the window, starts one form post and
 * leaves m_feedbackPending set; update polls the request and hands the outcome to
 * SendFeedbackResult. While the window is open the menu buttons are switched off, and the focus
 * from before is put back when it closes.
 */
#include "screens/script_main_menu_manager.h"

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/http/http_client.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "players/script_save_game_manager.h"
#include "screens/feedback_post.h"
#include "screens/scene_names.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_assign_gamepad_buttons.h"
#include "screens/script_quick_result_box.h"
#include "screens/server_list_status.h"

namespace {

// The scene each plain button opens.
struct MenuTarget {
    int iD;
    std::string_view scene;
};
// BUTTON_FEEDBACK has no entry because it opens a window in this scene; ButtonPressed deals with
// it before searching here.
constexpr MenuTarget kMenuTargets[] = {
    {scriptMainMenuManager::BUTTON_PLAY, SceneNames::PLAY_TYPE_SELECTION},
    {scriptMainMenuManager::BUTTON_EDITOR, SceneNames::EDITOR},
    {scriptMainMenuManager::BUTTON_PROFILES, SceneNames::PROFILES},
    {scriptMainMenuManager::BUTTON_INSTRUCTIONS, SceneNames::INSTRUCTIONS},
    {scriptMainMenuManager::BUTTON_QUIT, SceneNames::APPLICATION_END},
    {scriptMainMenuManager::BUTTON_CREDITS, SceneNames::CREDITS},
    {scriptMainMenuManager::BUTTON_SETTINGS, SceneNames::SETTINGS},
};

}  // namespace

// The manager is looked up at each click, and without one the click has no effect. The default
// identifier -1 matches no action and ends up in the log.
void scriptMainMenuButtons::awake() {
    addMessageHandler("OnClick", [this](const engine::MessageArg&) {
        if (scriptMainMenuManager* m = engine().findComponent<scriptMainMenuManager>())
            m->ButtonPressed(m_iD);
    });
}

// Leaving the menu does not clear these texts; this call does.
void scriptMainMenuManager::ResetStatics() {
    sm_feedbackName.clear();
    sm_feedbackEMail.clear();
    sm_feedbackMessage.clear();
}

void scriptMainMenuManager::awake() {
    // Makes a message handler out of a member function that takes a text. The pointer fn is
    // captured by value, as the handler outlives this call.
    auto text = [this](void (scriptMainMenuManager::*fn)(const std::string&)) {
        return [this, fn](const engine::MessageArg& arg) { (this->*fn)(engine::messageText(arg)); };
    };
    addMessageHandler("OnSendFeedbackName", text(&scriptMainMenuManager::OnSendFeedbackName));
    addMessageHandler("OnSendFeedbackEMail", text(&scriptMainMenuManager::OnSendFeedbackEMail));
    addMessageHandler("OnSendFeedbackMessage", text(&scriptMainMenuManager::OnSendFeedbackMessage));
    addMessageHandler("OnButtonSendFeedbackCancel",
                      [this](const engine::MessageArg&) { OnButtonSendFeedbackCancel(); });
    addMessageHandler("OnButtonSendFeedbackSend",
                      [this](const engine::MessageArg&) { OnButtonSendFeedbackSend(); });
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) {
        // An open window takes the cancel for itself; only a further cancel moves the focus to the
        // quit button.
        if (FeedbackWindowShowing()) {
            ShowFeedbackWindow(false);
        } else if (engine::UICamera* cam = uiCamera()) {
            cam->setSelected(m_quitButton.get());
        }
    });
}

engine::UICamera* scriptMainMenuManager::uiCamera() const {
    return engine().findComponent<engine::UICamera>();
}

void scriptMainMenuManager::start() {
    scriptMisc::SetEnabled(engine(), LEADERBOARD_BUTTON, false);
    if (engine::Control* play = m_playButton.get())
        play->setNeighbour(engine::NavDirection::Left, nullptr);
    scriptSaveGameManager::SetGFXQuality(scriptSaveGameManager::sm_gfxQuality);
    // The instructions button stays: on a desktop the page is how a new player learns the keys.
    LetGamepadServiceAssignButtons();
    if (engine::GameObject* window = m_feedbackWindow.get())
        window->setActive(false);
}

void scriptMainMenuManager::onDestroy() {
    // The answer is read by this object's update, so a request still running has no use once the
    // menu is gone.
    m_feedbackRequest.cancel();
}

void scriptMainMenuManager::update() {
    if (engine::Label* label = m_networkLabel.get()) {
        // Stays empty while the status is switched off, which also clears a line shown earlier.
        std::string text;
        if (scriptSaveGameManager::sm_showNetStatus) {
            const ServerListStatus* status = engine().service<ServerListStatus>();
            // A missing service and an empty connectivity text both read "NOT TESTED".
            text = "NETWORK: " + (status && !status->connectivity.empty() ? status->connectivity
                                                                          : std::string("NOT TESTED"));
        }
        // The text is built every frame but handed to the label only when it differs.
        if (label->text() != text)
            label->setText(text);
    }
    const float dt = engine().clock().deltaTime;
    // Scaled by the frame time, so the speed does not depend on the frame rate: at 10 degrees per
    // second a full turn takes 36 seconds. The other ship has the opposite sign and turns the
    // other way.
    if (engine::GameObject* ship = m_shipLeft.get())
        ship->transform().setLocalRotation(ship->transform().localRotation() + LEFT_SHIP_DEGREES_PER_S * dt);
    if (engine::GameObject* ship = m_shipRight.get())
        ship->transform().setLocalRotation(ship->transform().localRotation() + RIGHT_SHIP_DEGREES_PER_S * dt);

    if (m_feedbackPending && m_feedbackRequest.isDone()) {
        // Cleared first, so one finished request is reported once and not again on the next frame.
        m_feedbackPending = false;
        const bool ok = FeedbackPost::Succeeded(m_feedbackRequest);
        // An empty error text means that the request itself reported no failure but the answer was
        // not accepted; then the log gets up to 80 characters of the body.
        if (!ok)
            scriptMisc::DebugLog("feedback: " +
                                 (m_feedbackRequest.error().empty()
                                      ? "answer \"" + m_feedbackRequest.body().substr(0, 80) + "\""
                                      : m_feedbackRequest.error()));
        SendFeedbackResult(ok, std::string(ok ? FeedbackPost::RESULT_SUCCESS : FeedbackPost::RESULT_FAILED));
    }
}

void scriptMainMenuManager::ButtonPressed(int iD) {
    if (iD == BUTTON_FEEDBACK) {
        ShowFeedbackWindow(true);
        return;
    }
    for (const MenuTarget& t : kMenuTargets)
        if (t.iD == iD) {
            engine().loadScene(t.scene);
            return;
        }
    scriptMisc::DebugLog("scriptMainMenuButtons::ButtonPressed() Unhandled button " + std::to_string(iD));
}

bool scriptMainMenuManager::FeedbackWindowShowing() const {
    const engine::GameObject* window = m_feedbackWindow.get();
    return window && window->activeSelf();
}

// Keeps the menu behind the feedback window from being used while the window is open.
void scriptMainMenuManager::setMenuButtonsUsable(bool usable) {
    for (const auto& b : m_menuButtons)
        if (engine::Control* c = b.get())
            c->setInteractable(usable);
}

void scriptMainMenuManager::ShowFeedbackWindow(bool show) {
    engine::GameObject* window = m_feedbackWindow.get();
    // Asking for the state it is already in must change nothing: a second show would overwrite
    // m_focusBeforeWindow with a control of the window, and a needless hide would move the focus
    // to an old one.
    if (!window || show == window->activeSelf())
        return;
    engine::UICamera* cam = uiCamera();
    if (show) {
        // Taken before the buttons are switched off and the window gets the focus; afterwards the
        // control to return to could no longer be read from the camera.
        m_focusBeforeWindow = engine::Ref<engine::Control>(cam ? cam->selected() : nullptr);
        setMenuButtonsUsable(false);
        window->setActive(true);
        LetGamepadServiceAssignButtons();
        if (scriptAddSelectionColorToButtons* keeper = scriptAddSelectionColorToButtons::Find(engine()))
            keeper->AddColorsToButtons();
        // The focus starts on the cancel button. If no child has that name, the camera's selection
        // is left alone.
        if (engine::GameObject* cancel =
                scriptMisc::FindChildRecursive(window, FEEDBACK_CANCEL_BUTTON, false))
            if (cam)
                cam->setSelected(cancel->getComponent<engine::Control>());
    } else {
        window->setActive(false);
        // The buttons become usable before the focus goes back, since the remembered control may
        // be one of them.
        setMenuButtonsUsable(true);
        LetGamepadServiceAssignButtons();
        if (cam)
            cam->setSelected(m_focusBeforeWindow.get());
    }
}

void scriptMainMenuManager::OnButtonSendFeedbackSend() {
    // Closing first gives the menu back at once; the request then runs while the player goes on.
    ShowFeedbackWindow(false);
    SendFeedback();
}

void scriptMainMenuManager::SendFeedback() {
    // Only the message is required. An empty name or address is passed on to the form as it is.
    if (sm_feedbackMessage.empty()) {
        SendFeedbackResult(false, std::string(FeedbackPost::RESULT_EMPTY));
        return;
    }
    engine::HttpClient* http = engine().service<engine::HttpClient>();
    const std::string url =
        FeedbackPost::FeedbackUrl(FeedbackPost::CommunityServer(engine().service<engine::PreferenceStore>()));
    // Either lack ends as a failed result for the player; the log line tells which of the two it
    // was, with the missing client named first.
    if (!http || url.empty()) {
        scriptMisc::DebugLog(http ? "feedback: no community server is set" : "feedback: no HTTP client");
        SendFeedbackResult(false, std::string(FeedbackPost::RESULT_FAILED));
        return;
    }
    // There is one request slot, so sending again gives up an earlier post, and only the newest
    // answer is reported.
    m_feedbackRequest.cancel();
    m_feedbackRequest =
        http->postForm(url, FeedbackPost::Fields(sm_feedbackName, sm_feedbackEMail, sm_feedbackMessage),
                       FeedbackPost::TIMEOUT_S);
    // From here on update watches the request. The early returns above leave the flag as it was,
    // because they report their result directly.
    m_feedbackPending = true;
    // The answer can take a moment; the box says it is on its way until then.
    if (scriptQuickResultBox* box = m_resultBox.get())
        box->Show(FEEDBACK_TITLE, "SENDING...", static_cast<float>(FeedbackPost::TIMEOUT_S));
}

// Takes results found before any request was made as well as those from update, so the player sees
// them in the same box. Without a box the log line is all that remains.
void scriptMainMenuManager::SendFeedbackResult(bool success, const std::string& message) {
    scriptMisc::DebugLog(std::string("feedback sent: ") + (success ? "yes, " : "no, ") + message);
    if (scriptQuickResultBox* box = m_resultBox.get())
        box->Show(FEEDBACK_TITLE, message, 0.0f);
}
