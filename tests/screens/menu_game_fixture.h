#pragma once
// The whole game as a player starts it (GameApp, headless, its own data folder), driven by
// SDL events pushed into the window's queue: keys, a gamepad, the mouse.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "../engine/input/sdl_event_makers.h"
#include "../support/match_globals.h"
#include "app/game_app.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_registry.h"
#include "players/script_player_profiles.h"
#include "players/script_save_game_manager.h"
#include "screens/scene_names.h"
#include "screens/script_main_menu_manager.h"
#include "screens/script_server_screen_host_a_game_manager.h"

namespace menu_test {

inline constexpr SDL_JoystickID kPad = 7;

class MenuGame : public ::testing::Test {
protected:
    void SetUp() override {
        resetStatics();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("cavewing-menus-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        setLocale("en_GB.UTF-8");
    }
    void TearDown() override {
        game.reset();
        resetStatics();
        restoreLocale();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    static void resetStatics() {
        resetMatchGlobals();
        scriptPlayerProfiles::ResetStatics();
        scriptSaveGameManager::ResetStatics();
        scriptMainMenuManager::ResetStatics();
        scriptServerScreenHostAGameManager::ResetStatics();
    }

    // The device reads its language from the environment when the game starts.
    void setLocale(const char* locale) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (!m_savedLocale.count(name)) {
                const char* v = std::getenv(name);
                m_savedLocale[name] = v ? std::optional<std::string>(v) : std::nullopt;
            }
            ::setenv(name, locale, 1);
        }
    }
    void restoreLocale() {
        for (const auto& [name, value] : m_savedLocale)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        m_savedLocale.clear();
    }

    void start(app::AppOptions o = {}) {
        o.headless = true;
        o.dataDir = m_dir.string();
        o.seed = 5;
        // No community server unless a test names one: the first scene goes on at once.
        if (!o.network.communityServer)
            o.network.communityServer = "";
        // Hosting from the menus serves on loopback only.
        if (o.network.bindAddress == "0.0.0.0")
            o.network.bindAddress = "127.0.0.1";
        if (!o.frames)
            o.frames = 1000000;  // the test decides when to stop
        game = std::make_unique<app::GameApp>(o);
        std::string error;
        ASSERT_TRUE(game->begin(error)) << error;
        input().setScreenSize(1280, 720);
    }
    engine::Engine& e() { return game->engine(); }
    engine::Input& input() { return *e().service<engine::Input>(); }
    const std::string& scene() { return e().sceneName(); }

    bool frame() { return game->frame(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Frames until the scene is `name`; false when it is not reached in maxFrames.
    bool reach(std::string_view name, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && scene() != name; ++i)
            if (!frame())
                return false;
        return scene() == name;
    }

    void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    void key(SDL_Scancode s) {
        push(input_test::keyEvent(s, true));
        frame();
        push(input_test::keyEvent(s, false));
        frame();
        frame();  // screens read what the release did in the next frame
    }
    // Typed text, as the platform's text input delivers it.
    void typeText(const char* utf8) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        SDL_strlcpy(ev.text.text, utf8, sizeof(ev.text.text));
        push(ev);
        frame();
    }
    void attachPad() { ASSERT_EQ(engine::detail::attachController(input(), kPad, nullptr), 1); }
    void pad(SDL_GameControllerButton b) {
        push(input_test::padButtonEvent(kPad, b, true));
        frame();
        push(input_test::padButtonEvent(kPad, b, false));
        frame();
        frame();
    }
    void clickAt(engine::Vec2 pixel) {
        const int x = static_cast<int>(pixel.x), y = static_cast<int>(pixel.y);
        push(input_test::mouseMotionEvent(x, y));
        push(input_test::mouseButtonEvent(SDL_BUTTON_LEFT, true, x, y));
        frame();
        push(input_test::mouseButtonEvent(SDL_BUTTON_LEFT, false, x, y));
        frame();
        frame();
    }

    // On the host screen, as a key (or gamepad) user: slot 1 takes the level under the
    // cursor and START plays the match; false when the match scene is not reached.
    bool startFromHostScreen(bool withPad = false) {
        if (!reach(SceneNames::HOST_A_GAME, 5))
            return false;
        frames(20);  // the focus keeper's first moments
        auto submit = [&] { withPad ? pad(SDL_CONTROLLER_BUTTON_A) : key(SDL_SCANCODE_RETURN); };
        auto down = [&] { withPad ? pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN) : key(SDL_SCANCODE_DOWN); };
        submit();  // the focus comes back on slot 1
        submit();  // the level selection
        submit();  // USE
        for (int i = 0; i < 5 && focus() != "buttonHost"; ++i)
            down();
        if (focus() != "buttonHost")
            return false;
        submit();
        return reach(SceneNames::IN_GAME, 2000);  // the levels are prepared on a worker thread
    }

    // With CAVEWING_SCREENSHOTS=DIR the screen as it is now goes to DIR/name.png, for looking at.
    void shot(const char* name) {
        const char* dir = std::getenv("CAVEWING_SCREENSHOTS");
        engine::Renderer* r = e().service<engine::Renderer>();
        if (!dir || !r)
            return;
        r->render(e());
        r->saveScreenshot(std::string(dir) + "/" + name + ".png");
    }

    engine::UICamera* camera() { return e().findComponent<engine::UICamera>(); }
    engine::Vec2 pixelOf(std::string_view objectName) {
        engine::GameObject* o = e().find(objectName);
        EXPECT_NE(o, nullptr) << objectName;
        engine::UICamera* cam = camera();
        if (!o || !cam)
            return {};
        cam->camera()->setScreenSize(1280, 720);
        return cam->worldToScreen(o->transform().position().xy());
    }
    void click(std::string_view objectName) { clickAt(pixelOf(objectName)); }
    // The text of the first label in the named object, or "<none>".
    std::string labelOf(std::string_view objectName) {
        engine::GameObject* o = e().find(objectName, true);
        auto* l = o ? o->getComponentInChildren<engine::Label>(true) : nullptr;
        return l ? l->text() : "<none>";
    }
    // The focused control's object name, or "<none>".
    std::string focus() {
        engine::UICamera* cam = camera();
        return cam && cam->selected() ? cam->selected()->gameObject().name() : "<none>";
    }
    // The focused control's object or its parent is named `name`.
    bool focusIsIn(std::string_view name) {
        engine::UICamera* cam = camera();
        if (!cam || !cam->selected())
            return false;
        for (engine::GameObject* o = &cam->selected()->gameObject(); o; o = o->parent())
            if (o->name() == name)
                return true;
        return false;
    }

    std::filesystem::path m_dir;
    std::map<std::string, std::optional<std::string>> m_savedLocale;
    std::unique_ptr<app::GameApp> game;
};

}  // namespace menu_test
