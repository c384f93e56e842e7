// The menu screens' own rules, on the real screens: the feedback window and what its post
// reports, the play type selection's selectors with empty and sparse profiles and its layout,
// the two-button selector's ends, and the focus keeper's restore rules.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/prefs/preference_store.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "menu_game_fixture.h"
#include "screens/feedback_post.h"
#include "screens/scene_names.h"
#include "screens/script_change_scene.h"
#include "screens/script_main_menu_manager.h"
#include "screens/script_play_type_selection_manager.h"
#include "screens/script_quick_result_box.h"
#include "screens/two_button_selector_manager.h"

namespace menu_test {
namespace {

using namespace std::chrono_literals;
using State = PlayTypeSelectionState;
using Screen = scriptPlayTypeSelectionManager;
using Menu = scriptMainMenuManager;

// The fixture steps 60 frames to the second, so 20 frames are about 0.33 s, longer than the first
// 0.2 s of a screen in which the focus keeper ignores presses. Shortening this below 12 frames
// would make the key and pad tests lose their first press.
constexpr int kSettleFrames = 20;

// The community server's feedback endpoint on a free loopback port, answering `answer`.
class FeedbackServer {
public:
    explicit FeedbackServer(std::string answer) : m_answer(std::move(answer)) {
        m_server.Post(std::string(FeedbackPost::FEEDBACK_PATH),
                      [this](const httplib::Request& req, httplib::Response& res) {
                          // The handler runs on the server's thread while the test reads the
                          // results on its own, so both sides take m_mutex. A later post
                          // overwrites the three texts, but the count goes on.
                          std::lock_guard lock(m_mutex);
                          ++m_posts;
                          m_name = req.get_param_value("name");
                          m_eMail = req.get_param_value("eMail");
                          m_message = req.get_param_value("message");
                          res.set_content(m_answer, "text/plain");
                      });
        // Binding happens here and not in the thread, so the port is known and address() is valid
        // as soon as the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop() before the serving loop runs is lost and the join would wait forever.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, and without that the join would block. The join in
    // turn must come before the members go, because the handler uses them and destroying a
    // joinable std::thread terminates the process.
    ~FeedbackServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    int posts() {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }
    // The last post's fields in the order name, e-mail, message, as in "Ann|?|hello". Before any
    // post it gives "||".
    std::string fields() {
        std::lock_guard lock(m_mutex);
        return m_name + "|" + m_eMail + "|" + m_message;
    }

private:
    std::string m_answer;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // Guards the post count and the three texts below, which the server's thread writes.
    std::mutex m_mutex;
    int m_posts = 0;
    std::string m_name, m_eMail, m_message;
};

class MenuScreens : public MenuGame {
protected:
    void open(std::string_view sceneName) {
        app::AppOptions o;
        o.scene = std::string(sceneName);
        start(o);
    }
    // "<hidden>" stands for both a missing box and one that is not showing, which keeps them apart
    // from a box showing an empty text.
    std::string resultText() {
        auto* box = e().findComponent<scriptQuickResultBox>();
        return box && box->IsShowing() ? box->m_labelText->text() : "<hidden>";
    }
    // Frames, in real time, until the result box shows something other than `notThis`.
    std::string awaitResult(const std::string& notThis = "SENDING...") {
        // The deadline is wall time and not a number of frames, because the answer comes over a
        // real socket and simulated frames can run far faster than that.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            frame();
            // "SENDING..." is the text in between, so it is passed over by default. A result equal
            // to `notThis` would be waited on until the deadline.
            if (const std::string r = resultText(); r != "<hidden>" && r != notThis)
                return r;
            std::this_thread::sleep_for(2ms);
        }
        // After 5 s the current text is returned as it is, so a failed comparison shows whether
        // the box was still sending or hidden.
        return resultText();
    }
    // Sends the text as one SDL text event and runs a frame to have it handled. The event holds a
    // fixed buffer and SDL_strlcpy cuts what does not fit, so long texts need several calls.
    void type(const char* utf8) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        SDL_strlcpy(ev.text.text, utf8, sizeof(ev.text.text));
        push(ev);
        frame();
    }
    // Null if the object or its selector component is missing. selectorText() turns that into a
    // readable text, but the tests that use the pointer directly do not check it.
    TwoButtonSelectorManager* selector(std::string_view name) {
        engine::GameObject* o = e().find(name, true);
        return o ? o->getComponent<TwoButtonSelectorManager>() : nullptr;
    }
    std::string selectorText(std::string_view name) {
        auto* s = selector(name);
        return s ? s->m_label->text() : "<no selector>";
    }
    // Leaves out the second argument that selector() passes to find(). The layout test depends on
    // this lookup returning null for controls the current mode does not use.
    bool shown(std::string_view name) { return e().find(name) != nullptr; }
};

TEST_F(MenuScreens, FeedbackIsTypedAndSentByMouseAndCancelRestoresTheFocus) {
    FeedbackServer server("OK");
    open(SceneNames::MAIN_MENU);
    e().service<engine::PreferenceStore>()->setString(FeedbackPost::COMMUNITY_SERVER_KEY, server.address());
    frames(kSettleFrames);

    // Opened and closed by keys: the focus goes to CANCEL and back to where it was.
    key(SDL_SCANCODE_RETURN);
    // The first Return gives the menu a focus without pressing the play button, so the walk to the
    // feedback button starts from a known place.
    ASSERT_EQ(focus(), "buttonPlay");
    // One step right, then down until the feedback button has the focus. The limit of four presses
    // turns a changed layout into a failed assertion below, not an endless loop.
    for (int i = 0; i < 4 && focus() != "buttonFeedback"; ++i)
        key(i < 1 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "buttonFeedback");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(e().findComponent<Menu>()->FeedbackWindowShowing());
    EXPECT_EQ(focus(), Menu::FEEDBACK_CANCEL_BUTTON);
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(e().findComponent<Menu>()->FeedbackWindowShowing());
    EXPECT_EQ(focus(), "buttonFeedback");
    // Escape was used up by closing the window and did not act on the menu behind it.
    EXPECT_EQ(scene(), SceneNames::MAIN_MENU);

    // By mouse: a message with neither name nor e-mail goes with "?" for both.
    click("buttonFeedback");
    ASSERT_TRUE(e().findComponent<Menu>()->FeedbackWindowShowing());
    click("inputMessage");
    type("More caves, please");
    shot("feedback_window");
    click("buttonSend");
    // The window closes at once on sending; the outcome comes later in the result box, which is
    // why awaitResult() follows.
    EXPECT_FALSE(e().findComponent<Menu>()->FeedbackWindowShowing());
    EXPECT_EQ(awaitResult(), FeedbackPost::RESULT_SUCCESS);
    shot("feedback_result");
    EXPECT_EQ(server.fields(), "?|?|More caves, please");
    EXPECT_EQ(Menu::sm_feedbackMessage, "More caves, please") << "the text stays for the next time";
}

TEST_F(MenuScreens, FeedbackResults) {
    struct Case {
        const char* answer;  // nullptr: nobody listens
        const char* message;
        std::string_view result;
        // Posts the server must have counted. In the first row a server does listen, so 0 proves
        // that an empty message is stopped before the network. The last row has no server and its
        // count is not checked.
        int posts;
    };
    const Case kCases[] = {
        {"OK", "", FeedbackPost::RESULT_EMPTY, 0},  // nothing is sent
        {"OK", "hello", FeedbackPost::RESULT_SUCCESS, 1},
        {"ok", "hello", FeedbackPost::RESULT_FAILED, 1},  // only "OK" exactly
        {"OK\nbut not quite", "hello", FeedbackPost::RESULT_FAILED, 1},
        {nullptr, "hello", FeedbackPost::RESULT_FAILED, 0},
    };
    for (const Case& c : kCases) {
        // Feedback texts are static and outlive a game, so without this one case could start with
        // the message of the case before.
        resetStatics();
        std::unique_ptr<FeedbackServer> server;
        std::string address = "127.0.0.1:1";  // a port nobody serves
        if (c.answer) {
            server = std::make_unique<FeedbackServer>(c.answer);
            address = server->address();
        }
        open(SceneNames::MAIN_MENU);
        e().service<engine::PreferenceStore>()->setString(FeedbackPost::COMMUNITY_SERVER_KEY, address);
        frames(2);
        Menu* menu = e().findComponent<Menu>();
        menu->ShowFeedbackWindow(true);
        menu->OnSendFeedbackName("Ann");
        // The handlers are called directly, without typing. No e-mail is given, so the server is
        // expected to receive "?" for it.
        menu->OnSendFeedbackMessage(c.message);
        menu->OnButtonSendFeedbackSend();
        EXPECT_EQ(awaitResult(), c.result) << (c.answer ? c.answer : "nobody");
        if (server) {
            EXPECT_EQ(server->posts(), c.posts) << c.answer;
            // With no post the server's texts are still empty, and comparing them with "Ann|?|"
            // would fail.
            if (c.posts) {
                EXPECT_EQ(server->fields(), std::string("Ann|?|") + c.message);
            }
        }
        // The game ends while its server is still listening; the server goes at the end of the
        // loop's turn.
        game.reset();
    }
}

TEST_F(MenuScreens, ProfileSelectorsListOnlyNamedProfilesAndStartOnTheRememberedOne) {
    open(SceneNames::PLAY_TYPE_SELECTION);
    scriptPlayerProfiles::sm_names = {"Ann", "", "Bo", "", ""};
    scriptPlayerProfiles::sm_selectedPlayerProfile[0] = 2;
    scriptPlayerProfiles::sm_selectedPlayerProfile[1] = 4;  // empty: clamped to the last
    State::sm_mode = State::MODE_LOCAL_MULTIPLAYER;
    State::sm_previousLocalPlayerCount = 2;
    frames(2);
    // The table maps a selector position to a profile index, skipping empty names: position 0 is
    // index 0 (Ann) and position 1 is index 2 (Bo). GetSelection() speaks of positions,
    // sm_profileID1 and sm_profileID2 of indices.
    EXPECT_EQ(State::sm_profileLUT, (std::vector<int>{0, 2}));
    EXPECT_EQ(selector("selectorProfile1")->GetSelection(), 1);
    EXPECT_NE(selectorText("selectorProfile1").find("Bo"), std::string::npos);
    EXPECT_EQ(State::sm_profileID1, 2);
    EXPECT_EQ(State::sm_profileID2, 2) << "position 4 clamps to the last name";
    // Stepping on wraps round the two names.
    selector("selectorProfile1")->ButtonPressedNext();
    frames(1);
    // Position 1 was the last of two, so the step leads to position 0, and the table gives index
    // 0, Ann.
    EXPECT_EQ(State::sm_profileID1, 0);
    EXPECT_EQ(scriptPlayerProfiles::sm_selectedPlayerProfile[0], 0) << "remembered for the next time";

    resetStatics();
    game.reset();
    open(SceneNames::PLAY_TYPE_SELECTION);
    scriptPlayerProfiles::sm_names = {"", "", "", "", ""};
    frames(2);
    // With no named profile the selector shows a placeholder, and the profile index falls back to
    // 0 although that name is empty too.
    EXPECT_EQ(selectorText("selectorProfile1"), scriptPlayerProfiles::NO_VALID_PROFILE_NAME);
    EXPECT_EQ(State::sm_profileID1, 0);
}

TEST_F(MenuScreens, PlayerCountLaysOutTheScreen) {
    // These statics are set before the screen opens, since it builds its first layout from them: a
    // remembered count of 4 opens it with four pilots.
    State::sm_mode = State::MODE_LOCAL_MULTIPLAYER;
    State::sm_previousLocalPlayerCount = 4;
    State::sm_rotateOtherScreen180 = true;  // tablet mode remembered
    State::sm_firstRun = false;
    open(SceneNames::PLAY_TYPE_SELECTION);
    frames(2);
    auto* screen = e().findComponent<Screen>();
    shot("play_type_four_players");
    for (const char* n :
         {"selectorProfile2", "selectorProfile3", "selectorProfile4", "labelVS", "buttonPlay"})
        EXPECT_TRUE(shown(n)) << n;
    EXPECT_FALSE(shown("selectorAICount"));
    EXPECT_FALSE(shown("buttonHostAGame"));

    auto* count = selector("selectorPlayerCount");
    // Three steps lead from 4 players to 1; the fourth, below, tests the end.
    for (int i = 0; i < 3; ++i)
        count->ButtonPressedPrev();
    count->ButtonPressedPrev();  // stays on 1 PLAYER: no wrapping
    frames(1);
    EXPECT_EQ(State::sm_localPlayerCount, 1);
    for (const char* n :
         {"selectorProfile2", "selectorProfile3", "selectorProfile4", "selectorTwoPlayerMode"})
        EXPECT_FALSE(shown(n)) << n;
    EXPECT_TRUE(shown("selectorAICount"));
    shot("play_type_one_player");
    const engine::Vec3 at = e().find("selectorProfile1")->transform().localPosition();
    EXPECT_EQ((engine::Vec2{at.x, at.y}), screen->Place(Screen::PROFILE_LAYOUT[0][0]));
    // The check above goes through the same table as the screen, so a changed entry would pass it.
    // This one pins the entry itself.
    EXPECT_EQ(Screen::PROFILE_LAYOUT[0][0], (engine::Vec2{0, -275}));

    // Two players on a desktop: no tablet mode, whatever was remembered.
    count->ButtonPressedNext();
    frames(1);
    EXPECT_EQ(selectorText("selectorTwoPlayerMode"), State::TWO_PLAYER_MODE_VERTICAL);
    EXPECT_FALSE(State::sm_rotateOtherScreen180);
    EXPECT_TRUE(State::sm_verticalSplit);
    EXPECT_EQ(screen->SplitPictureName(), Screen::SPLIT_VERTICAL);
    shot("play_type_two_players");
    EXPECT_TRUE(shown(Screen::SPLIT_VERTICAL));
    EXPECT_FALSE(shown(Screen::SPLIT_TABLET));

    // A network match: one pilot, host and find instead of play.
    selector("selectorMode")->ButtonPressedNext();
    frames(1);
    EXPECT_EQ(State::sm_mode, State::MODE_INTERNET);
    EXPECT_TRUE(shown("buttonHostAGame"));
    EXPECT_TRUE(shown("buttonLookForAGame"));
    EXPECT_FALSE(shown("buttonPlay"));
    EXPECT_FALSE(shown("selectorProfile2"));
    EXPECT_EQ(State::sm_aiBotsCount, 0);
    click("buttonLookForAGame");
    EXPECT_TRUE(reach(SceneNames::LOOK_FOR_A_GAME, 3));
    EXPECT_EQ(State::sm_localPlayerCount, 1);
    // The network match forces one pilot, but the remembered count keeps the 2 chosen for local
    // play.
    EXPECT_EQ(State::sm_previousLocalPlayerCount, 2) << "restored when the screen opens again";
}

TEST_F(MenuScreens, SelectorEnds) {
    open(SceneNames::PLAY_TYPE_SELECTION);
    frames(2);
    struct Case {
        bool wrap;
        int start;
        bool next;
        int expected;
    };
    const Case kCases[] = {
        {false, 2, true, 2}, {true, 2, true, 0},  {false, 0, false, 0},
        {true, 0, false, 2}, {false, 1, true, 2},
    };
    // Any selector would do; this one is borrowed and its items replaced. No frame runs from here
    // to the end of the test, so the screen has no chance to refill the list between a step and
    // its check.
    TwoButtonSelectorManager* s = selector("selectorAICount");
    for (const Case& c : kCases) {
        s->m_items = {"a", "b", "c"};
        s->m_wrapAround = c.wrap;
        s->SetSelection(c.start);
        c.next ? s->ButtonPressedNext() : s->ButtonPressedPrev();
        EXPECT_EQ(s->GetSelection(), c.expected) << c.wrap << c.start << c.next;
        EXPECT_EQ(s->m_label->text(), s->m_items[static_cast<size_t>(c.expected)]);
    }
    // Position 7 of three items becomes position 2.
    s->SetSelection(7);
    ASSERT_NE(s->GetSelectionString(), nullptr);
    EXPECT_EQ(*s->GetSelectionString(), "c") << "clamped to the last";
    s->SetSelection(std::string_view("missing"));
    // A name that is not in the list leaves the selection where it was.
    EXPECT_EQ(s->GetSelection(), 2);
    s->m_items.clear();
    // An empty list has no selected string, so callers must check the pointer before reading it.
    EXPECT_EQ(s->GetSelectionString(), nullptr);
}

TEST_F(MenuScreens, FocusKeeperRestoresWithoutPressingAndIgnoresTheFirstMoments) {
    open(SceneNames::PLAY_TYPE_SELECTION);
    attachPad();
    frames(2);
    pad(SDL_CONTROLLER_BUTTON_A);  // within 0.2 s of the start
    // Only two frames, about 0.03 s, have passed, so the press is swallowed and sets no focus.
    EXPECT_EQ(focus(), "<none>");
    frames(kSettleFrames);

    // A click on the selector's middle steps it and leaves no focus for the mouse user.
    click("selection");
    EXPECT_EQ(State::sm_mode, State::MODE_LOCAL_MULTIPLAYER);
    EXPECT_EQ(focus(), "<none>");
    pad(SDL_CONTROLLER_BUTTON_A);
    // The focus lands on a control inside the selector, hence the test for being within it and not
    // for its own name.
    EXPECT_TRUE(focusIsIn("selectorMode")) << focus();
    EXPECT_EQ(State::sm_mode, State::MODE_LOCAL_MULTIPLAYER) << "the restoring press presses nothing";
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(State::sm_mode, State::MODE_INTERNET) << "the second press does";
}

TEST_F(MenuScreens, ARestoredTextFieldIsNotOpenedForTypingByTheSamePress) {
    open(SceneNames::MAIN_MENU);
    frames(kSettleFrames);
    key(SDL_SCANCODE_RETURN);
    for (int i = 0; i < 4 && focus() != "buttonFeedback"; ++i)
        key(i < 1 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(focus(), Menu::FEEDBACK_CANCEL_BUTTON);
    key(SDL_SCANCODE_UP);  // from CANCEL to the message field
    ASSERT_EQ(focus(), "inputMessage");
    camera()->setSelected(nullptr);  // as a click elsewhere would
    frames(2);
    key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(focus(), "inputMessage");
    // The Return that brought the focus back to the field must not also start editing, which a
    // Return on an already focused field could do.
    EXPECT_FALSE(e().find("inputMessage")->getComponent<engine::TextField>()->editing());
}

TEST_F(MenuScreens, TimedSceneSwitchAndQuickResultBox) {
    open(SceneNames::MAIN_MENU);
    frames(2);
    auto* box = e().findComponent<scriptQuickResultBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsShowing());
    EXPECT_FALSE(box->m_root->activeSelf());
    box->Show("TITLE", "TEXT", 0.0f);  // no time given: the box's own
    EXPECT_TRUE(box->m_root->activeSelf());
    EXPECT_EQ(box->m_labelTitle->text(), "TITLE");
    // Checks the closing time from both sides. With a show time of 2 s this runs 115 frames and
    // the box must still show; ten more make 125, past the 120 at which it closes.
    frames(static_cast<int>(box->m_showTimeS * 60.0f) - 5);
    EXPECT_TRUE(box->IsShowing());
    frames(10);
    EXPECT_FALSE(box->IsShowing());
    EXPECT_FALSE(box->m_root->activeSelf());

    auto& change = e().createObject("switch").addComponent<scriptChangeScene>();
    change.SceneNameToSwitch = std::string(SceneNames::CREDITS);
    change.DelayToSwitchSceneSeconds = 0.5f;
    // The delay of 0.5 s is 30 frames, so after 25 the menu must still be there.
    frames(25);
    EXPECT_EQ(scene(), SceneNames::MAIN_MENU);
    EXPECT_TRUE(reach(SceneNames::CREDITS, 10));
}

TEST_F(MenuScreens, QuitEndsTheGameAndTheStandInsGoBack) {
    open(SceneNames::MAIN_MENU);
    frames(kSettleFrames);
    click("buttonSettings");
    ASSERT_TRUE(reach(SceneNames::SETTINGS, 3));
    frames(kSettleFrames);
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 3));
    frames(kSettleFrames);
    key(SDL_SCANCODE_ESCAPE);  // the focus goes to QUIT
    // On the main menu Escape moves the focus to the quit button and does not quit by itself; the
    // Return after it does.
    EXPECT_EQ(focus(), "buttonQuit");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(reach(SceneNames::APPLICATION_END, 3));
    bool running = true;
    // frame() returns false once the game has ended. Sixty frames are one second, twice the
    // expected delay, so a game that fails to quit ends the loop and fails the check.
    for (int i = 0; i < 60 && running; ++i)
        running = frame();
    EXPECT_FALSE(running) << "the game quits half a second later";
    EXPECT_TRUE(e().quitRequested());
}

}  // namespace
}  // namespace menu_test
