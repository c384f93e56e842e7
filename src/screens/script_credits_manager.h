#pragma once
// The credits: the list scrolls up and starts again once it is past its end; four buttons
// open the game's web pages (addresses are settings; a button without one is switched off);
// back returns to the main menu. The instructions page shares the back button class.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class Control;
class PreferenceStore;
}  // namespace engine

class scriptCreditsManager : public engine::Component {
public:
    static constexpr int BUTTON_BACK = 0;
    static constexpr int BUTTON_FORUM = 1;
    static constexpr int BUTTON_HOME_PAGE = 2;
    static constexpr int BUTTON_SOCIAL = 3;
    static constexpr int BUTTON_MICROBLOG = 4;
    static constexpr int WEB_PAGES = 4;

    // Preference keys of the four pages, in button order (1..4).
    static constexpr std::string_view WEB_PAGE_KEYS[WEB_PAGES] = {"creditsForumUrl", "creditsHomePageUrl",
                                                                  "creditsSocialUrl", "creditsMicroblogUrl"};

    engine::Ref<engine::GameObject> m_creditList;
    float m_speedMultiplier = 1.0f;
    float m_endY = 0.0f;
    engine::Ref<engine::Control> m_webButtons[WEB_PAGES];

    // The page of a button 1..4: its setting, or for the home page the community server's
    // own page; empty when none.
    static std::string WebPage(const engine::PreferenceStore* store, int button);

    void ButtonPressed(int iD);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    float m_startY = 0.0f;
};

// Back (and web) buttons of the credits and instructions: the identifier picks the action.
class scriptCreditsButtons : public engine::Component {
public:
    explicit scriptCreditsButtons(int iD = 0) : m_iD(iD) {}
    int m_iD;

protected:
    void awake() override;
};
