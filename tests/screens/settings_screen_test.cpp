// The settings screen on the real game: the slider labels, every change taking effect at once
// with the keyboard alone and with a gamepad alone, everything surviving a restart (a second
// game on the same data folder), and damaged values brought into range.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/anchor.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_field.h"
#include "master/master_log.h"
#include "master/master_server.h"
#include "menu_game_fixture.h"
#include "players/pilot_key_table.h"
#include "presentation/safe_zone_manager_script.h"
#include "presentation/script_background_manager.h"
#include "presentation/script_bgm_manager.h"
#include "presentation/script_sfx_manager.h"
#include "screens/scene_names.h"
#include "screens/script_settings_manager.h"
#include "screens/two_button_selector_manager.h"

namespace menu_test {
namespace {

using Settings = scriptSettingsManager;
using Save = scriptSaveGameManager;

constexpr int kSettleFrames = 20;

// Starts the real game on the test's data folder and gives short access to the screen's controls.
// Changes can be checked both in the controls and in the static values behind them.
class SettingsScreen : public MenuGame {
protected:
    // The two volumes are static and outlive the game, so without this the next test would begin
    // with the ones set here. 0.5 is the volume a fresh start shows as 50%.
    void TearDown() override {
        MenuGame::TearDown();
        scriptBGMManager::ResetStatics();
        scriptSFXManager::sm_sfxVolume = 0.5f;
    }
    // A fresh process on the same data folder.
    void restart(std::string_view sceneName = SceneNames::SETTINGS) {
        // The old game goes first, then the statics, and only then does a new game start. Whatever
        // a test reads afterwards must have come from the data folder, because nothing in memory
        // is left to supply it.
        game.reset();
        resetStatics();
        scriptBGMManager::ResetStatics();
        scriptSFXManager::sm_sfxVolume = 0.5f;
        open(sceneName);
    }
    void open(std::string_view sceneName = SceneNames::SETTINGS) {
        app::AppOptions o;
        o.scene = std::string(sceneName);
        start(o);
        frames(kSettleFrames);
    }
    // Looked up on each call, because a restart replaces the screen. A reference taken from these
    // helpers must not be used after restart().
    Settings& screen() { return *e().findComponent<Settings>(); }
    engine::Slider& slider(int i) { return *screen().m_sliders[static_cast<size_t>(i)].get(); }
    std::string sliderLabel(int i) { return screen().m_sliderLabels[static_cast<size_t>(i)].get()->text(); }
    engine::CheckBox& box(int i) { return *screen().m_checkBoxes[static_cast<size_t>(i)].get(); }
    engine::Renderer& renderer() { return *e().service<engine::Renderer>(); }
};

TEST(SettingsSliderText, OffAtZeroElseTheWholePerCent) {
    // Percentages are cut, not rounded: 0.555 gives 55% and 0.999 gives 99%. The 0.29 case guards
    // the precision: the nearest float lies just below 0.29, so multiplying by 100 in double and
    // cutting would give 28.
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.0f, "OFF"},  {0.555f, "55%"}, {0.01f, "1%"},
                 {0.29f, "29%"}, {0.999f, "99%"}, {1.0f, "100%"}};
    for (const auto& c : cases)
        EXPECT_EQ(Settings::SliderText(c.value), c.text) << c.value;
}

TEST_F(SettingsScreen, KeyboardAloneChangesEachSettingAtOnceAndLeavingSavesIt) {
    open();
    ASSERT_EQ(scene(), SceneNames::SETTINGS);
    EXPECT_EQ(sliderLabel(Settings::SLIDER_MUSIC), "50%");
    EXPECT_EQ(sliderLabel(Settings::SLIDER_QUALITY), "MEDIUM");
    key(SDL_SCANCODE_RETURN);  // brings the focus back to the music slider
    ASSERT_EQ(focus(), "sliderMusic");
    // A press moves the slider by 0.05, so ten presses take it from 0.5 exactly to the end, where
    // the label changes from a percentage to OFF.
    for (int i = 0; i < 10; ++i)
        key(SDL_SCANCODE_LEFT);
    EXPECT_FLOAT_EQ(scriptBGMManager::sm_bgmVolume, 0.0f);
    EXPECT_EQ(sliderLabel(Settings::SLIDER_MUSIC), "OFF");

    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "sliderSound");
    key(SDL_SCANCODE_RIGHT);
    EXPECT_NEAR(scriptSFXManager::sm_sfxVolume, 0.55f, 1e-4f);
    EXPECT_EQ(sliderLabel(Settings::SLIDER_SOUND), "55%");

    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "sliderQuality");
    key(SDL_SCANCODE_RIGHT);
    key(SDL_SCANCODE_RIGHT);
    // The choice is checked in three places: the stored setting, the renderer that is already
    // using it, and the label.
    EXPECT_EQ(Save::GetGFXQuality(), Save::GFX_QUALITY_BEST);
    EXPECT_EQ(renderer().qualityIndex(), Save::GFX_QUALITY_BEST);
    EXPECT_EQ(sliderLabel(Settings::SLIDER_QUALITY), "BEST");

    // Across to the check boxes through the address field: the first one is ticked off by
    // Return.
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "inputCommunityServer");
    key(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(focus(), "checkBackgroundStars");
    key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(Save::sm_backgroundStars);
    // Three steps down from the first check box reach the fourth; a box inserted between them
    // would change this count.
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "checkHalfResolution");
    // Taken before ticking, so the test depends on no particular window size and can also check
    // that the second Return restores it exactly.
    const int fullWidth = renderer().width();
    key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Save::sm_halfResolution);
    EXPECT_EQ(renderer().width(), fullWidth / 2);
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(renderer().width(), fullWidth);

    // Nothing is written before leaving.
    EXPECT_FALSE(e().service<engine::PreferenceStore>()->hasKey("bgmVolume"));
    // Until now the changes lived only in memory. Escape leaves the screen, and leaving is what
    // writes them.
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 3));
    // The fallback is -1 so that a missing key cannot be mistaken for the saved volume of 0.
    EXPECT_FLOAT_EQ(e().service<engine::PreferenceStore>()->getFloat("bgmVolume", -1.0f), 0.0f);
}

TEST_F(SettingsScreen, GamepadAloneMovesASliderTicksABoxAndBLeavesSaving) {
    open();
    attachPad();
    // With nothing focused yet, the first press only brings the focus to the music slider, as
    // Return does on the keyboard.
    pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(focus(), "sliderMusic");
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_NEAR(scriptBGMManager::sm_bgmVolume, 0.55f, 1e-4f);
    // Three steps down pass sound and quality and stop at the address field; right from there
    // enters the column of check boxes.
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(focus(), "checkBackgroundStars");
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(Save::sm_showNetStatus);
    pad(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 3));
    // The pad's B must have saved as Escape does, since the new game can learn both values only
    // from the data folder.
    restart();
    EXPECT_NEAR(scriptBGMManager::sm_bgmVolume, 0.55f, 1e-4f);
    EXPECT_FALSE(box(Settings::CHECK_SHOW_NET_STATUS).value());
}

TEST_F(SettingsScreen, EverySettingSurvivesARestart) {
    open();
    slider(Settings::SLIDER_MUSIC).setValue(0.3f);
    slider(Settings::SLIDER_SOUND).setValue(0.0f);
    slider(Settings::SLIDER_QUALITY).setValue(0.25f);
    bool want[Settings::CHECK_COUNT];
    for (int i = 0; i < Settings::CHECK_COUNT; ++i) {
        // Every box is set to the opposite of what it showed, so one that falls back to its
        // opening value after the restart is caught.
        want[i] = !box(i).value();
        box(i).setValue(want[i]);
    }
    screen().m_windowSize.get()->ButtonPressedNext();  // 960 x 540
    screen().m_communityServer.get()->setText("games.example.test:4000");
    frames(2);
    // The size selector gives 960, and the loop above has also ticked half resolution, so the
    // renderer draws 480 wide.
    EXPECT_EQ(renderer().width(), 960 / 2) << "half resolution was ticked too";
    shot("settings-changed");
    // Leaves by the on-screen button, a different way out from the Escape and B of the tests
    // above, and must save as well.
    click("buttonBack");
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 3));

    restart();
    EXPECT_NEAR(slider(Settings::SLIDER_MUSIC).value(), 0.3f, 1e-4f);
    EXPECT_NEAR(scriptBGMManager::sm_bgmVolume, 0.3f, 1e-4f);
    EXPECT_EQ(slider(Settings::SLIDER_SOUND).value(), 0.0f);
    EXPECT_EQ(scriptSFXManager::sm_sfxVolume, 0.0f);
    EXPECT_EQ(sliderLabel(Settings::SLIDER_SOUND), "OFF");
    EXPECT_EQ(Save::GetGFXQuality(), Save::GFX_QUALITY_LOW);
    EXPECT_EQ(sliderLabel(Settings::SLIDER_QUALITY), "LOW");
    for (int i = 0; i < Settings::CHECK_COUNT; ++i)
        EXPECT_EQ(box(i).value(), want[i]) << "check box " << i;
    // One step from the opening size, entry 0, makes this entry 1.
    EXPECT_EQ(screen().m_windowSize.get()->GetSelection(), 1);
    EXPECT_EQ(renderer().width(), 960 / 2);
    EXPECT_EQ(screen().m_communityServer.get()->text(), "games.example.test:4000");
}

TEST_F(SettingsScreen, AnAddressThatIsNotHostAndPortIsRefusedWithAReason) {
    open();
    const std::string before = Save::sm_communityServer;
    // One example for each way to be wrong: no port, port zero, a port above 65535, no host, and a
    // space in the host.
    for (const char* bad : {"no-port", "host:0", "host:99999", ":80", "a b:80"}) {
        screen().m_communityServer.get()->setText(bad);
        // Setting the text alone does not store it; the check happens on commit, and a refused
        // address leaves the earlier one in place.
        screen().CommitCommunityServer();
        EXPECT_EQ(Save::sm_communityServer, before) << bad;
        EXPECT_NE(screen().m_communityServerStatus.get()->text().find("HOST:PORT"), std::string::npos);
    }
    screen().m_communityServer.get()->setText("");
    screen().CommitCommunityServer();
    EXPECT_EQ(Save::sm_communityServer, "") << "empty: no community server";
}

// A TCP port of 127.0.0.1 that nothing listens on (it was free a moment ago).
int ClosedPort() {
    // Port 0 in the zeroed address asks the system for a free port, and getsockname then tells
    // which one it gave. The socket is closed without ever listening, so a connection to that port
    // should be refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The port is held in network byte order and has to be turned back before it is put into an
    // address text.
    return ntohs(a.sin_port);
}

TEST_F(SettingsScreen, ASubmittedAddressIsAskedWhetherACommunityServerAnswers) {
    master::SetLogEnabled(false);
    master::MasterConfig config;
    config.listenAddress = "127.0.0.1";
    // Port 0 lets the system choose, so parallel test runs do not clash. The real number is read
    // from httpPort() after the start.
    config.httpPort = 0;
    config.udpPort = -1;
    // No such file exists, and the server must start without it.
    config.geoipFile = "/nonexistent/GeoIP.dat";
    config.dbFile = (m_dir / "master.sqlite").string();
    master::MasterServer community(config);
    std::string error;
    ASSERT_TRUE(community.start(error)) << error;
    // Any other HTTP server: it answers, but not with a server list.
    httplib::Server other;
    // Bound here rather than in the thread, so the port number is known before any request is
    // made.
    const int otherPort = other.bind_to_any_port("127.0.0.1");
    std::thread otherThread([&] { other.listen_after_bind(); });

    open();
    engine::Label& status = *screen().m_communityServerStatus.get();
    // Submits an address and runs frames until the label no longer begins with "Asking", then
    // returns the label's text. Ten seconds is the limit, so a lost answer fails the comparison
    // rather than hanging the test.
    const auto submit = [&](const std::string& address) {
        screen().m_communityServer.get()->setText(address);
        screen().gameObject().sendMessage("OnCommunityServerSubmit");
        // The frame goes on at once; the answer comes later.
        EXPECT_EQ(status.text(), "Asking " + address + "...");
        // The address is stored at once, before the answer is known, so one whose server stays
        // silent is kept too.
        EXPECT_EQ(Save::sm_communityServer, address);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (status.text().rfind("Asking", 0) == 0 && std::chrono::steady_clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return status.text();
    };

    const std::string good = "127.0.0.1:" + std::to_string(community.httpPort());
    EXPECT_EQ(submit(good), good + " answers: 1 server listed. Used from the next start.");
    shot("settings-server-answers");
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
    const std::string refused = submit(closed);
    // Only the beginning is compared, which leaves any further detail after the address open.
    EXPECT_EQ(refused.rfind("No answer: cannot connect to " + closed, 0), 0u) << refused;
    shot("settings-server-silent");
    const std::string wrong = "127.0.0.1:" + std::to_string(otherPort);
    // This server has no routes, so httplib answers every request with 404: reachable, but not a
    // community server.
    EXPECT_EQ(submit(wrong), wrong + " answers, but not as a community server (HTTP 404).");

    // A newer address replaces one still being asked: only its answer shows.
    screen().m_communityServer.get()->setText(closed);
    // No frame runs between this request and the next one, so the first is still open when the
    // second replaces it. Its late refusal must not overwrite the newer answer.
    screen().gameObject().sendMessage("OnCommunityServerSubmit");
    EXPECT_EQ(submit(good), good + " answers: 1 server listed. Used from the next start.");

    // The thread sits in the listening loop until stop() ends it; joining first would wait for
    // ever.
    other.stop();
    otherThread.join();
    community.stop();
}

TEST_F(SettingsScreen, ValuesReadBackOutOfRangeAreBroughtIntoRange) {
    // The main menu is enough to reach the store, and the damaged values are not shown or saved by
    // the settings screen before the restart.
    open(SceneNames::MAIN_MENU);
    engine::PreferenceStore& store = *e().service<engine::PreferenceStore>();
    Save::ROVOD_SaveGame(e(), false);  // a valid file, so only these values are damaged
    store.setFloat("bgmVolume", 7.0f);
    store.setFloat("sfxVolume", -2.0f);
    // NaN compares false with everything, so an ordinary clamp to 0 and 1 lets it through; it
    // needs a check of its own.
    store.setFloat("gfxQuality", std::numeric_limits<float>::quiet_NaN());
    // 99999 by 5 is not a size on offer, so the selector stays at its first entry and the width at
    // 1280.
    store.setInt("WindowWidth", 99999);
    store.setInt("WindowHeight", 5);
    ASSERT_TRUE(store.save());
    restart();
    EXPECT_EQ(slider(Settings::SLIDER_MUSIC).value(), 1.0f);
    EXPECT_EQ(sliderLabel(Settings::SLIDER_MUSIC), "100%");
    EXPECT_EQ(slider(Settings::SLIDER_SOUND).value(), 0.0f);
    EXPECT_TRUE(std::isfinite(slider(Settings::SLIDER_QUALITY).value()));
    EXPECT_EQ(screen().m_windowSize.get()->GetSelection(), 0) << "as opened";
    EXPECT_EQ(renderer().width(), 1280);
    // The screen still works.
    key(SDL_SCANCODE_RETURN);
    // One step down from the corrected 1.0 gives 0.95. Had the stored 7.0 been kept internally,
    // the volume would still be far above 1.
    key(SDL_SCANCODE_LEFT);
    EXPECT_NEAR(scriptBGMManager::sm_bgmVolume, 0.95f, 1e-4f);
}

TEST_F(SettingsScreen, StarsQualityAndOverscanTakeEffectOnTheScreenAtOnce) {
    open();
    scriptBackgroundManager* backdrop = e().findComponent<scriptBackgroundManager>();
    ASSERT_NE(backdrop, nullptr);
    const size_t mediumStars = backdrop->m_stars.size();
    // Medium quality draws three tenths of the 300 stars, which is 90.
    EXPECT_EQ(mediumStars, static_cast<size_t>(300 * 0.3f));

    box(Settings::CHECK_BACKGROUND_STARS).setValue(false);
    frames(2);
    EXPECT_TRUE(backdrop->m_stars.empty());
    box(Settings::CHECK_BACKGROUND_STARS).setValue(true);
    frames(2);
    EXPECT_EQ(backdrop->m_stars.size(), mediumStars);
    slider(Settings::SLIDER_QUALITY).setValue(1.0f);  // best: every star
    frames(2);
    EXPECT_EQ(backdrop->m_stars.size(), 300u);

    // An anchor on the screen moves inward with overscan and back exactly without it.
    ASSERT_NE(SafeZoneManagerScript::Instance(), nullptr) << "the screen has its safe zone";
    engine::GameObject* root = e().find("UI Root (2D)");
    ASSERT_NE(root, nullptr);
    auto& anchor = e().createObject("cornerMark", root)
                       .addComponent<engine::Anchor>(engine::AnchorSide::TopRight, engine::Vec2{});
    frames(1);
    // Measured after one frame has placed the anchor, with overscan still off. For the top right
    // corner, inward means that both x and y become smaller.
    const engine::Vec2 before = anchor.relativeOffset();
    ASSERT_FALSE(box(Settings::CHECK_OVERSCAN).value());
    box(Settings::CHECK_OVERSCAN).setValue(true);
    frames(1);
    EXPECT_TRUE(Save::sm_overscan);
    EXPECT_LT(anchor.relativeOffset().x, before.x);
    EXPECT_LT(anchor.relativeOffset().y, before.y);
    box(Settings::CHECK_OVERSCAN).setValue(false);
    frames(1);
    // Compared exactly, so switching overscan off has to restore the offset without a rounding
    // remainder that would grow with repeated switching.
    EXPECT_EQ(anchor.relativeOffset(), before);
}

TEST_F(SettingsScreen, TheFrameRateLabelChangesOnceASecond) {
    open();
    engine::Label& fps = *screen().m_fpsLabel.get();
    ASSERT_EQ(fps.text().rfind("FPS = ", 0), 0u) << fps.text();
    // A marker text shows when the label is next written: it must outlast the first 20 frames and
    // be gone after 60 more.
    fps.setText("stale");
    frames(20);
    EXPECT_EQ(fps.text(), "stale") << "not every frame";
    frames(60);
    EXPECT_EQ(fps.text().rfind("FPS = ", 0), 0u) << fps.text();
}

}  // namespace
}  // namespace menu_test

namespace menu_test {
namespace {

TEST_F(SettingsScreen, APilotKeyIsReboundByKeyboardAloneWorksAtOnceAndSurvivesARestart) {
    open();
    key(SDL_SCANCODE_RETURN);
    // Four steps from the music slider: sound, quality, the address field, then the keys button.
    for (int i = 0; i < 4; ++i)
        key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "buttonKeys");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(screen().m_keysWindow.get()->activeSelf());
    ASSERT_EQ(focus(), "buttonKey00");
    key(SDL_SCANCODE_RETURN);  // waits for a key
    // Escape depends on what is open: while waiting for a key it cancels the wait, in the keys
    // window it closes the window, and on the bare screen it saves and leaves. The test goes
    // through all three in that order.
    key(SDL_SCANCODE_ESCAPE);  // keeps the old one, and stays on the screen
    EXPECT_EQ(PilotKeys::sm_keys[0][PilotKeys::KEY_RIGHT], engine::KeyCode::RightArrow);
    ASSERT_EQ(scene(), SceneNames::SETTINGS);
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_K);
    EXPECT_EQ(PilotKeys::sm_keys[0][PilotKeys::KEY_RIGHT], engine::KeyCode::K);
    shot("settings-keys");
    // The pilots' table already reads the new key.
    push(input_test::keyEvent(SDL_SCANCODE_K, true));
    // K is held down here, not tapped, because the axis reads 1 only while its key is down.
    frame();
    EXPECT_EQ(input().getAxis(PilotKeys::KEYS1_HORIZONTAL), 1.0f);
    // Released before going on, so that K is no longer down when Escape is pressed.
    push(input_test::keyEvent(SDL_SCANCODE_K, false));
    frame();
    frame();
    key(SDL_SCANCODE_ESCAPE);  // closes the window only
    EXPECT_FALSE(screen().m_keysWindow.get()->activeSelf());
    ASSERT_EQ(scene(), SceneNames::SETTINGS);
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 3));

    restart();
    EXPECT_EQ(PilotKeys::sm_keys[0][PilotKeys::KEY_RIGHT], engine::KeyCode::K);
    // The second pilot's whole row is compared, to show that rebinding one pilot's key leaves the
    // other's alone.
    EXPECT_EQ(PilotKeys::sm_keys[1], PilotKeys::DEFAULT_KEYS[1]);
}

TEST_F(SettingsScreen, AStoredKeyThatIsUnknownOrNotForPilotsKeepsTheDefault) {
    open(SceneNames::MAIN_MENU);
    Save::ROVOD_SaveGame(e(), false);
    engine::PreferenceStore& store = *e().service<engine::PreferenceStore>();
    // The first name is no key at all. The next three are a mouse button, Escape and a joystick
    // button, names that stand for real inputs but are not accepted for pilots.
    store.setString("keys1-right", "NoSuchKey");
    store.setString("keys1-left", "Mouse0");
    store.setString("keys2-fire", "Escape");
    store.setString("keys2-up", "Joystick1Button0");
    // The one acceptable entry shows that the stored keys really are read, and that bad entries
    // beside it do not cause the whole set to be dropped.
    store.setString("keys2-down", "J");
    ASSERT_TRUE(store.save());
    restart();
    EXPECT_EQ(PilotKeys::sm_keys[0][PilotKeys::KEY_RIGHT], engine::KeyCode::RightArrow);
    EXPECT_EQ(PilotKeys::sm_keys[0][PilotKeys::KEY_LEFT], engine::KeyCode::LeftArrow);
    EXPECT_EQ(PilotKeys::sm_keys[1][PilotKeys::KEY_FIRE], engine::KeyCode::LeftControl);
    EXPECT_EQ(PilotKeys::sm_keys[1][PilotKeys::KEY_UP], engine::KeyCode::W);
    EXPECT_EQ(PilotKeys::sm_keys[1][PilotKeys::KEY_DOWN], engine::KeyCode::J);
}

}  // namespace
}  // namespace menu_test
