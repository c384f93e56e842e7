/*
 * Scrolls the credits and turns button identifiers into actions. The buttons pass their identifier
 * to the manager's ButtonPressed, which loads the main menu or opens a web page. WebPage is the
 * one place that decides a button's address: start uses it to switch off buttons without a page,
 * and ButtonPressed asks it again at the press.
 */
#include "screens/script_credits_manager.h"

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/control.h"
#include "screens/feedback_post.h"
#include "screens/scene_names.h"

void scriptCreditsButtons::awake() {
    addMessageHandler("OnClick", [this](const engine::MessageArg&) {
        // A scene may hold these buttons without a credits manager; then only the back button does
        // anything, by loading the main menu itself.
        if (scriptCreditsManager* m = engine().findComponent<scriptCreditsManager>())
            m->ButtonPressed(m_iD);
        else if (m_iD == scriptCreditsManager::BUTTON_BACK)
            engine().loadScene(SceneNames::MAIN_MENU);
    });
    // Cancel (Escape, B) reaches the back button, which is the screen's way out.
    if (m_iD == scriptCreditsManager::BUTTON_BACK)
        addMessageHandler("OnCancel",
                          [this](const engine::MessageArg&) { engine().loadScene(SceneNames::MAIN_MENU); });
}

void scriptCreditsManager::awake() {
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) { ButtonPressed(BUTTON_BACK); });
}

std::string scriptCreditsManager::WebPage(const engine::PreferenceStore* store, int button) {
    // Keeps the key index in range and also turns away BUTTON_BACK, which is 0. Button 1 reads key
    // 0 and button 4 reads key 3.
    if (button < 1 || button > WEB_PAGES)
        return {};
    const std::string_view key = WEB_PAGE_KEYS[button - 1];
    // A stored key wins even when its text is empty, so an empty home page setting switches that
    // button off instead of falling back to the community server.
    if (store && store->hasKey(key))
        return store->getString(key);
    if (button != BUTTON_HOME_PAGE)
        return {};
    // The community server's status page is the game's home on the net.
    const std::string server = FeedbackPost::CommunityServer(store);
    if (server.empty())
        return {};
    // The rfind from position 0 is a prefix test: a setting that already begins with "http" is
    // used as it is, while a bare host name gets the scheme in front and a slash behind.
    return server.rfind("http", 0) == 0 ? server : "http://" + server + "/";
}

void scriptCreditsManager::start() {
    // Read before update moves the list, so that each new round begins where the scene placed it.
    if (engine::GameObject* list = m_creditList.get())
        m_startY = list->transform().localPosition().y;
    const engine::PreferenceStore* store = engine().service<engine::PreferenceStore>();
    for (int i = 0; i < WEB_PAGES; ++i)
        if (engine::Control* c = m_webButtons[i].get())
            c->setInteractable(!WebPage(store, i + 1).empty());
}

void scriptCreditsManager::update() {
    engine::GameObject* list = m_creditList.get();
    if (!list)
        return;
    engine::Vec3 p = list->transform().localPosition();
    p.y += engine().clock().deltaTime * m_speedMultiplier;
    // The list goes back to exactly m_startY; the distance it ran past m_endY is dropped.
    if (p.y > m_endY)
        p.y = m_startY;
    list->transform().setLocalPosition(p);
}

void scriptCreditsManager::ButtonPressed(int iD) {
    if (iD == BUTTON_BACK) {
        engine().loadScene(SceneNames::MAIN_MENU);
        return;
    }
    const std::string page = WebPage(engine().service<engine::PreferenceStore>(), iD);
    if (page.empty()) {
        scriptMisc::DebugLog("scriptCreditsButtons::ButtonPressed() Unhandled button " + std::to_string(iD));
        return;
    }
    if (engine::Device* device = engine().service<engine::Device>(); !device || !device->openUrl(page))
        scriptMisc::DebugLog("credits: could not open " + page);
}
