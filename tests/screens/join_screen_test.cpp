// The join screen as a player uses it: 25 matches in two pages, a match's title and host,
// joining by clicking an entry, the direct mode's address with or without a port, the error
// box for a connect refused at once.
#include "engine/net/udp_socket.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "menu_game_fixture.h"
#include "net/script_lan_sniffer.h"
#include "net/script_network_manager.h"
#include "screens/scene_names.h"
#include "screens/script_selection_box_ui.h"
#include "screens/script_server_screen_look_for_a_game_manager.h"
#include "screens/scrollable_list.h"
#include "screens/server_selection_boxes.h"
#include "screens/two_button_selector_manager.h"

namespace menu_test {
namespace {

using Join = scriptServerScreenLookForAGameManager;
using Save = scriptSaveGameManager;
// open() runs this many frames after rebuilding the list, so a test's first key or click meets a
// screen that has settled.
constexpr int kSettleFrames = 20;

uint16_t freeLoopbackPort() {
    engine::UdpSocket probe;
    std::string error;
    engine::UdpSocketSettings s;
    s.bindAddress = "127.0.0.1";
    EXPECT_TRUE(probe.open(s, error)) << error;
    return probe.localPort();
}

// An empty ip still makes a list holding one empty string, not an empty list; a test that wants a
// match with no address at all has to clear m_ip itself.
HostEntry match(std::string name, int players, int limit, std::string ip = "127.0.0.1", int port = 1) {
    return HostEntry{{std::move(ip)},
                     port,
                     std::move(name),
                     scriptNetworkManager::ROVOD_MakeHostComment("ACE (12)"),
                     players,
                     limit,
                     false};
}

// Opens the join screen with matches taken from m_hosts instead of a network search, and reads
// back what the list, its labels and the error box show.
class JoinScreen : public MenuGame {
protected:
    void SetUp() override {
        MenuGame::SetUp();
        // The screen's mode and selection are static and outlive a game, so a test that sets them
        // would otherwise change where the next one starts.
        Join::ResetStatics();
        // LAN searching listens on a port of the test's own.
        scriptLANSniffer::sm_snifferClientPort = freeLoopbackPort();
        scriptLANSniffer::sm_snifferServerPort = 0;
    }
    void TearDown() override {
        // The base destroys the game first; resetting afterwards also clears whatever the screen
        // wrote to its statics while it was still alive.
        MenuGame::TearDown();
        Join::ResetStatics();
    }
    // An ASSERT that fails in here ends open() but not the calling test, which goes on to its next
    // line.
    void open(std::vector<HostEntry> hosts) {
        start({});
        e().loadScene(SceneNames::LOOK_FOR_A_GAME);
        ASSERT_TRUE(reach(SceneNames::LOOK_FOR_A_GAME, 5));
        frame();
        m_hosts = std::move(hosts);
        // The source reads m_hosts at the time of the call, so a test can change m_hosts and then
        // rebuild or refresh. Modes other than MODE_LOCAL get no matches.
        join().m_hostSource = [this](int mode) {
            return mode == Join::MODE_LOCAL ? m_hosts : std::vector<HostEntry>{};
        };
        // The screen was loaded before the source was replaced, so the list is built again from
        // the new one.
        join().RebuildList();
        frames(kSettleFrames);
    }
    Join& join() { return *e().findComponent<Join>(); }
    // Matches in the list's current page (on show or scrolled away).
    int listed() {
        // The page's matches are read from the first category. front() must not be called on an
        // empty vector, hence the check, which makes a list without categories count as 0.
        const auto& data = join().m_list->data();
        return data.m_categories.empty() ? 0 : static_cast<int>(data.m_categories.front().size());
    }
    // The true flag also finds inactive objects, so entries scrolled out of view can be read.
    // Direct children alone are searched, and the named child must carry a Label.
    std::string text(std::string_view objectName, std::string_view child) {
        engine::GameObject* o = e().find(objectName, true);
        for (engine::GameObject* c : o ? o->children() : std::vector<engine::GameObject*>{})
            if (c->name() == child)
                return c->getComponent<engine::Label>()->text();
        return "<none>";
    }
    std::string errorText() { return e().find("errorBox") ? text("errorBox", "text") : "<hidden>"; }
    std::vector<HostEntry> m_hosts;
};

TEST_F(JoinScreen, TwentyFiveMatchesFillTwoPages) {
    std::vector<HostEntry> hosts;
    // Titles count from 1 but entry objects from 00000, so entry 00019 is "Match 20".
    for (int i = 0; i < 25; ++i)
        hosts.push_back(match("Match " + std::to_string(i + 1), 1, 8));
    // Different numbers for players and limit show which comes first in the title: 2 of 4 reads
    // "(2/4)".
    hosts[0] = match("Test", 2, 4);
    open(hosts);
    EXPECT_EQ(listed(), 20);
    EXPECT_EQ(e().find("labelPage")->getComponent<engine::Label>()->text(), "1 - 20");
    EXPECT_EQ(text("00000", "UILabel-Title"), "Test (2/4)");
    EXPECT_EQ(text("00000", "UILabel-Text"), "Hosted by ACE (12)");
    EXPECT_EQ(text("00019", "UILabel-Title"), "Match 20 (1/8)");
    shot("join_screen_list");
    // Seven rows on show; the keys scroll the rest into view.
    ScrollableListManager& list = *join().m_list;
    // Ten presses down from entry 00000 end on 00010, beyond the seven rows on show, so the list
    // has to scroll to keep the focus visible.
    camera()->setSelected(list.FirstItem());
    for (int i = 0; i < 10; ++i)
        key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(focus(), "00010");
    EXPECT_GT(list.FirstShownRow(), 0);
    EXPECT_TRUE(e().find("00010")) << "the focused match is on show";
    EXPECT_FALSE(e().find("00000")) << "the first has scrolled away";
    // Nine presses go from 00010 to the last entry, 00019, the tenth leaves the list, and the
    // other five must not move the focus off the refresh button.
    for (int i = 0; i < 15; ++i)
        key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(focus(), "buttonRefresh") << "past the last match the keys go on to the refresh button";

    e().find("serverScreenLookForAGameManager")->sendMessage("ButtonPressedNextMatchBatch");
    frames(2);
    EXPECT_EQ(listed(), 5);
    // The label gives the page's range, not the number of matches: this page holds 5 but still
    // reads "21 - 40".
    EXPECT_EQ(e().find("labelPage")->getComponent<engine::Label>()->text(), "21 - 40");
    // Entry names start again at 00000 on the new page, so the same object name now stands for
    // match 21.
    EXPECT_EQ(text("00000", "UILabel-Title"), "Match 21 (1/8)");
    e().find("serverScreenLookForAGameManager")->sendMessage("ButtonPressedNextMatchBatch");
    frames(2);
    EXPECT_EQ(listed(), 0) << "a page past the last match is empty";
    // Two steps lead back from the third page to the first; the third step has to be stopped
    // there.
    for (int i = 0; i < 3; ++i)
        e().find("serverScreenLookForAGameManager")->sendMessage("ButtonPressedPrevMatchBatch");
    frames(2);
    EXPECT_EQ(listed(), 20) << "never below the first page";

    // A list that shows matches is not rebuilt by itself.
    m_hosts.resize(3);
    frames(150);
    EXPECT_EQ(listed(), 20);
    // A refresh asks the source again, which now returns the three matches left in m_hosts.
    e().find("serverScreenLookForAGameManager")->sendMessage("ButtonPressedMatchListRefresh");
    frames(2);
    EXPECT_EQ(listed(), 3);
}

TEST_F(JoinScreen, ClickingAMatchJoinsItAndARefusedConnectShowsTheErrorBox) {
    open({match("Nowhere", 1, 4, ""), match("Here", 1, 4, "127.0.0.1", freeLoopbackPort())});
    // With m_ip empty there is no target to try, so the connect fails at once. The list does not
    // follow m_hosts by itself, so it is rebuilt before the click.
    m_hosts[0].m_ip.clear();
    join().RebuildList();
    frames(3);
    click("00000");
    EXPECT_EQ(scene(), SceneNames::LOOK_FOR_A_GAME);
    ASSERT_TRUE(e().find("errorBox"));
    EXPECT_EQ(errorText(), "Error connecting to the server: \"Empty connect target\"");
    // Nothing answers on this entry's port, but the attempt itself can start, and that is enough
    // to leave for the wait screen.
    click("00001");
    EXPECT_EQ(Join::sm_selectedHostData.m_gameName, "Here");
    EXPECT_TRUE(reach(SceneNames::WAIT_SCREEN, 5)) << "the connect is under way: on to the lobby";
}

TEST_F(JoinScreen, DirectModeShowsTheJoinButtonAndTakesAPort) {
    // A missing port becomes 25002. Several colons without brackets, as in "fe80::1", are one IPv6
    // host; a port after such a host needs brackets. Ports run from 1 to 65535, so 0 and 65536 are
    // refused.
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } kAddresses[] = {
        {"192.168.1.20", true, "192.168.1.20", 25002},
        {"cave.example:26000", true, "cave.example", 26000},
        {"[::1]:25010", true, "::1", 25010},
        {"[::1]", true, "::1", 25002},
        {"fe80::1", true, "fe80::1", 25002},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12ab", false, "", 0},
        {":25002", false, "", 0},
        {"[::1", false, "", 0},
        {"my cave", false, "", 0},
        {"a;b:25002", false, "", 0},
        {"[]:25002", false, "", 0},
    };
    for (const auto& a : kAddresses) {
        std::string host;
        int port = 0;
        EXPECT_EQ(Join::ParseDirectAddress(a.text, host, port), a.ok) << a.text;
        // For a refused address the host and port are not compared, so the table makes no claim
        // about what the parser leaves in them.
        if (a.ok) {
            EXPECT_EQ(host, a.host) << a.text;
            EXPECT_EQ(port, a.port) << a.text;
        }
    }

    open({});
    EXPECT_FALSE(e().find("buttonJoin")) << "matches are joined by pressing them";
    e().find("selectorLocation")
        ->getComponent<TwoButtonSelectorManager>()
        ->SetSelection(Join::MODE_DIRECT_CONNECTION);
    frames(2);
    ASSERT_TRUE(e().find("buttonJoin"));
    EXPECT_FALSE(e().find("matchList"));
    auto* direct = ServerSelectionBoxes::Find(e(), ServerSelectionBoxes::DIRECT);
    ASSERT_TRUE(direct && direct->IsOpen());
    // No address has been entered yet, so this gives the empty-target message; the port 99999
    // below is out of range and gives the other one.
    join().ButtonPressed(Join::BUTTON_JOIN);
    frame();
    EXPECT_EQ(errorText(), "Error connecting to the server: \"Empty connect target\"");
    direct->SetValue(0, "127.0.0.1:99999");
    join().ButtonPressed(Join::BUTTON_JOIN);
    frame();
    EXPECT_EQ(errorText(), "Error connecting to the server: \"Incorrect parameters\"");
    EXPECT_EQ(Save::sm_myDirectConnectServerList[0], "") << "what is no address is not kept";
    // Five seconds are about 300 frames at 60 a second; 400 is the limit that keeps the loop from
    // running on if the box stays.
    for (int i = 0; i < 400 && e().find("errorBox"); ++i)
        frame();
    EXPECT_FALSE(e().find("errorBox")) << "the box goes after five seconds";

    // With the keys: the third slot's field, an address typed and ended with Return, then JOIN.
    camera()->setSelected(direct->SlotButton(0));
    // Two presses down go from the first slot's button to the third's, and left goes from there to
    // its field.
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_LEFT);
    ASSERT_EQ(camera()->selected(), direct->SlotInput(2));
    key(SDL_SCANCODE_RETURN);
    const std::string address = "127.0.0.1:" + std::to_string(freeLoopbackPort());
    typeText(address.c_str());
    key(SDL_SCANCODE_RETURN);
    // Ending the entry also selects the slot, so JOIN uses this address without a press on the
    // slot's own button.
    EXPECT_EQ(Join::sm_serverSelectionIndex, 2);
    EXPECT_EQ(Save::sm_myDirectConnectServerList[2], address) << "kept for the next time";
    EXPECT_EQ(direct->CurrentSelection(), 2);
    shot("join_screen_direct");
    join().ButtonPressed(Join::BUTTON_JOIN);
    EXPECT_TRUE(reach(SceneNames::WAIT_SCREEN, 5));
}

TEST_F(JoinScreen, AGamepadAloneJoinsASavedDirectAddress) {
    const std::string address = "127.0.0.1:" + std::to_string(freeLoopbackPort());
    Save::sm_myDirectConnectServerList[1] = address;
    // Back on the screen after joining from direct mode.
    Join::sm_mode = Join::sm_modePrevious = Join::MODE_DIRECT_CONNECTION;
    // The saved address and the mode are set before this call because the screen takes them up as
    // it loads.
    open({});
    attachPad();
    auto* direct = ServerSelectionBoxes::Find(e(), ServerSelectionBoxes::DIRECT);
    ASSERT_TRUE(direct && direct->IsOpen());
    EXPECT_EQ(direct->GetInputValue(1), address);
    pad(SDL_CONTROLLER_BUTTON_A);  // shows where the focus is: the location selector
    // Down from the selector into the addresses (a slot's field first), then right to USE.
    for (int i = 0; i < 4 && !focusIsIn("slot_01"); ++i)
        pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // The focus may enter the slot on its field or on its button; the press to the right is needed
    // in the first case alone.
    if (camera()->selected() == direct->SlotInput(1))
        pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(camera()->selected(), direct->SlotButton(1)) << focus();
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Join::sm_serverSelectionIndex, 1);
    EXPECT_EQ(direct->CurrentSelection(), 1);
    // Both loops stop as soon as the focus is where it should be, and their limits turn a broken
    // focus path into a failed assertion instead of an endless loop.
    for (int i = 0; i < 6 && focusIsIn(ServerSelectionBoxes::DIRECT); ++i)
        pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    for (int i = 0; i < 3 && focus() != "buttonJoin"; ++i)
        pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(focus(), "buttonJoin");
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(reach(SceneNames::WAIT_SCREEN, 5));
}

TEST_F(JoinScreen, MatchMakingModeShowsTheServerBoxesBesideTheListAndTheVersionGoesAfterFourSeconds) {
    EXPECT_EQ(Join::VersionText(), "VERSION 1.08");
    open({});
    EXPECT_TRUE(e().find("versionInfoBox"));
    e().find("selectorLocation")
        ->getComponent<TwoButtonSelectorManager>()
        ->SetSelection(Join::MODE_MATCH_MAKING_SERVER);
    frames(2);
    auto* system = ServerSelectionBoxes::Find(e(), ServerSelectionBoxes::SYSTEM);
    auto* personal = ServerSelectionBoxes::Find(e(), ServerSelectionBoxes::PERSONAL);
    EXPECT_TRUE(system->IsOpen());
    EXPECT_TRUE(personal->IsOpen());
    EXPECT_FALSE(ServerSelectionBoxes::Find(e(), ServerSelectionBoxes::DIRECT)->IsOpen());
    // The list area moves right to make room for the server boxes and returns to 0 in local mode,
    // checked at the end.
    EXPECT_FLOAT_EQ(e().find("matchListArea")->transform().localPosition().x, 223.8f);
    shot("join_screen_match_making");
    personal->gameObject().sendMessage("OnButtonMessageSelection_01");
    EXPECT_EQ(scriptServerScreenHostAGameManager::sm_selectedMatchMakingUser, -1)
        << "an empty slot names no server";
    // Slot 1 was pressed while empty; giving it a name now makes it the chosen server without a
    // second press.
    personal->UpdateSelectionName(1, "my.server");
    EXPECT_EQ(scriptServerScreenHostAGameManager::sm_selectedMatchMakingUser, 1);
    EXPECT_EQ(system->CurrentSelection(), -1);
    // At 60 frames a second this allows up to five more seconds, enough for the four the box
    // stays.
    for (int i = 0; i < 300 && e().find("versionInfoBox"); ++i)
        frame();
    EXPECT_FALSE(e().find("versionInfoBox"));

    e().find("selectorLocation")->getComponent<TwoButtonSelectorManager>()->SetSelection(Join::MODE_LOCAL);
    frames(2);
    EXPECT_FALSE(system->IsOpen());
    EXPECT_FLOAT_EQ(e().find("matchListArea")->transform().localPosition().x, 0.0f);
}

}  // namespace
}  // namespace menu_test
