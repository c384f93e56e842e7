// The profile screen driven as a player would: mouse clicks, typed text, keys and a gamepad,
// on the scene the game shows.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>

#include "../engine/input/sdl_event_makers.h"
#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget.h"
#include "players/color_picker.h"
#include "players/script_player_profiles_buttons.h"
#include "players_fixture.h"
#include "scenes/profiles_scene.h"

namespace players_test {
namespace {

using namespace input_test;
using engine::detail::processEvent;
using Profiles = scriptPlayerProfiles;
using Screen = scriptPlayerProfilesButtons;

// The id the pad is attached under and that each pad event carries, so the two have to match.
constexpr SDL_JoystickID kPad = 3;

// Drives the real profile scene through synthetic SDL events. Each test seeds the static profile
// tables in SetUp, calls open() once, then feeds input and steps time with frame(). Results are
// read back from the screen's labels, the tables or the store. The input helpers need open() to
// have run, because they use the engine and the camera it creates.
class ProfileScreenTest : public PlayersTest {
protected:
    void SetUp() override {
        PlayersTest::SetUp();
        // The base SetUp has to come first: openStore() puts its file in the folder made there.
        store = openStore();
        Profiles::EnsureInitialised();
        // An empty name marks a free slot, which the list shows as [EMPTY]. The caret in slot 0
        // makes the stored name differ from the shown one.
        Profiles::sm_names = {"Ann^1", "", "Bo", "", ""};
        Profiles::sm_playTimeS[0] = 600.0f;
        Profiles::sm_kills[0] = 12;
        Profiles::sm_matchesPlayed[2] = 4;
        // With the 4 matches above, 600 s of play gives the average of 150 s that the selection
        // test expects. Slot 0 has play time but no match count set here, and shows the whole 600
        // s.
        Profiles::sm_playTimeS[2] = 600.0f;
        Profiles::sm_colors[2] = {0.0f, 0.0f, 1.0f};
    }

    // Builds the screen; with a renderer it is also drawn each frame.
    void open(bool withRenderer = false) {
        if (withRenderer) {
            engine::RenderSettings s;
            s.headless = true;
            renderer = std::make_unique<engine::Renderer>(s);
            ASSERT_TRUE(renderer->available());
        }
        e = std::make_unique<engine::Engine>(7);
        // The services are handed over by reference before the scene loads, so a test that wants
        // another store has to replace it before calling open().
        e->provideService(input);
        e->provideService(*store);
        if (renderer) {
            e->provideService(*renderer);
        }
        e->registerScene("sceneProfiles", scenes::buildProfilesScene);
        e->registerScene("sceneMainMenu", [](engine::Engine&) {});
        e->loadScene("sceneProfiles");
        processEvent(input, windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720));
        // The requested scene is entered at the start of a frame, so the camera and the screen can
        // be looked up only after this call.
        frame();
        camera = e->find("Camera")->getComponent<engine::UICamera>();
        camera->camera()->setScreenSize(1280, 720);
        screen = e->findComponent<Screen>();
        ASSERT_NE(screen, nullptr);
        frame();
    }
    // Runs one step of 1/60 s, draws if there is a renderer, and then starts a new input frame.
    // beginFrame() comes last so that events fed between two calls belong to the next tick; placed
    // just before the tick, it would start a new input frame after they had arrived.
    void frame() {
        e->tick(1.0f / 60.0f);
        if (renderer) {
            renderer->render(*e);
        }
        input.beginFrame();
    }
    engine::Vec2 pixelOf(engine::Vec2 world) const { return camera->worldToScreen(world); }
    // Gives the object's position in screen pixels. A missing object records a test failure and
    // yields the zero point instead of a crash.
    engine::Vec2 centreOf(std::string_view name) const {
        engine::GameObject* o = e->find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? pixelOf(o->transform().position().xy()) : engine::Vec2{};
    }
    // The motion event goes first, so the pointer is already over the target when the button
    // changes. Fractions of a pixel are cut off.
    void mouseAt(engine::Vec2 p, bool down) {
        processEvent(input, mouseMotionEvent(static_cast<int>(p.x), static_cast<int>(p.y)));
        processEvent(input,
                     mouseButtonEvent(SDL_BUTTON_LEFT, down, static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    // Press and release get a frame each, so the interface sees them in separate ticks instead of
    // both at once.
    void clickAt(engine::Vec2 p) {
        mouseAt(p, true);
        frame();
        mouseAt(p, false);
        frame();
    }
    void click(std::string_view name) { clickAt(centreOf(name)); }
    void tapKey(SDL_Scancode s) {
        processEvent(input, keyEvent(s, true));
        frame();
        processEvent(input, keyEvent(s, false));
        frame();
    }
    // Sends the text as a single SDL text event with no key events. The event holds a small fixed
    // buffer, and a longer string is cut to fit it, so keep test names short.
    void type(const char* utf8) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        SDL_strlcpy(ev.text.text, utf8, sizeof(ev.text.text));
        processEvent(input, ev);
        frame();
    }
    void padButton(SDL_GameControllerButton b) {
        processEvent(input, padButtonEvent(kPad, b, true));
        frame();
        processEvent(input, padButtonEvent(kPad, b, false));
        frame();
    }
    // A missing object or label comes back as a text naming it, so the failed comparison tells
    // which one was absent.
    std::string labelText(std::string_view name) const {
        engine::GameObject* o = e->find(name, true);
        auto* l = o ? o->getComponent<engine::Label>() : nullptr;
        return l ? l->text() : "<no label " + std::string(name) + ">";
    }
    // Unlike labelText() this has no fallback: the list row and its Label child must exist.
    engine::Label* listLabel(int i) const {
        engine::GameObject* b = e->find("buttonPlayer" + std::to_string(i));
        return scriptMisc::FindChildRecursive(b, "Label", true)->getComponent<engine::Label>();
    }
    std::string focusName() const {
        return camera->selected() ? camera->selected()->gameObject().name() : "<none>";
    }

    // Members are destroyed in reverse order, so the engine goes before the input, renderer and
    // store it was given references to. Keep the engine declared after them.
    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<engine::Renderer> renderer;
    engine::Input input;  // outlives the engine, whose components read it
    std::unique_ptr<engine::Engine> e;
    // Both pointers are borrowed from objects of the loaded scene. After a change to the main menu
    // the tests look only at the engine, the store and the static tables.
    engine::UICamera* camera = nullptr;
    Screen* screen = nullptr;
};

TEST_F(ProfileScreenTest, OpensOnProfileZeroWithTheListAndItsStatistics) {
    open();
    EXPECT_EQ(screen->selectedProfile(), 0);
    EXPECT_EQ(listLabel(0)->text(), "Ann-1");
    EXPECT_EQ(listLabel(1)->text(), "[EMPTY]");
    EXPECT_FLOAT_EQ(listLabel(1)->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(listLabel(2)->alpha(), 1.0f);
    EXPECT_EQ(listLabel(0)->color(), Screen::SELECTED_LABEL_COLOR);
    EXPECT_EQ(listLabel(2)->color(), Screen::LIST_LABEL_COLOR);
    EXPECT_EQ(labelText(Screen::VALUE_AVERAGE_LIFE_TIME), "600 s");
    EXPECT_EQ(labelText(Screen::VALUE_KILLS), "12");
    EXPECT_EQ(labelText(Screen::VALUE_HANDEDNESS), "RIGHT");
    EXPECT_FALSE(screen->colorPanelOpen());
    EXPECT_FALSE(screen->confirmationPanelOpen());
    // The field edits the name as stored.
    EXPECT_EQ(e->find(Screen::NAME_FIELD)->getComponent<engine::TextField>()->text(), "Ann^1");
}

TEST_F(ProfileScreenTest, MouseSelectsAProfileAndSetsTheSteeringHand) {
    open();
    click("buttonPlayer2");
    EXPECT_EQ(screen->selectedProfile(), 2);
    // 600 s divided by 4 matches.
    EXPECT_EQ(labelText(Screen::VALUE_AVERAGE_LIFE_TIME), "150 s");
    EXPECT_EQ(labelText(Screen::VALUE_MATCHES_PLAYED), "4");
    EXPECT_EQ(listLabel(0)->color(), Screen::LIST_LABEL_COLOR);
    click("buttonHandednessLeft");
    EXPECT_EQ(Profiles::sm_handedness[2], Profiles::Handedness::Left);
    EXPECT_EQ(labelText(Screen::VALUE_HANDEDNESS), "LEFT");
    click("buttonHandednessRight");
    EXPECT_EQ(Profiles::sm_handedness[2], Profiles::Handedness::Right);
}

TEST_F(ProfileScreenTest, TypedNamesAreKeptExactlyAndShownSafely) {
    open();
    click("buttonPlayer1");
    click(Screen::NAME_FIELD);
    type("[FF0000]Zo\xC3\xAB;\"^");
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Profiles::sm_names[1], "[FF0000]Zo\xC3\xAB;\"^");
    // The shown name has a zero-width space after the bracket, which breaks up the colour markup,
    // and a dash for the caret. The literal is split because the hex escape would otherwise
    // swallow the FF that follows it.
    EXPECT_EQ(listLabel(1)->text(),
              "[\xE2\x80\x8B"
              "FF0000]Zo\xC3\xAB;\"-");
    EXPECT_FLOAT_EQ(listLabel(1)->alpha(), 1.0f);

    // Clearing the field and submitting keeps the old name; so does a name of spaces.
    click(Screen::NAME_FIELD);
    // The name has 14 characters, so 20 presses empty the field with some to spare.
    for (int i = 0; i < 20; ++i) {
        tapKey(SDL_SCANCODE_BACKSPACE);
    }
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Profiles::sm_names[1], "[FF0000]Zo\xC3\xAB;\"^");
    // Calls the handler directly, so this checks its own refusal of blank names without going
    // through the text field.
    screen->OnMessageDoChangeName("   ");
    EXPECT_EQ(Profiles::sm_names[1], "[FF0000]Zo\xC3\xAB;\"^");
}

TEST_F(ProfileScreenTest, MousePicksAColourThatOkAcceptsAndCancelDrops) {
    open();
    click("buttonSelectColor");
    ASSERT_TRUE(screen->colorPanelOpen());
    EXPECT_EQ(focusName(), Screen::COLOR_PANEL_FOCUS);
    engine::Widget* picker = e->find(Screen::COLOR_PICKER)->getComponent<engine::Widget>();
    // Three quarters across and at mid height: a pure hue.
    const engine::Vec2 at = pixelOf(picker->worldPoint({0.75f, 0.5f}).xy());
    mouseAt(at, true);
    frame();
    mouseAt(at, false);
    frame();
    const engine::Color expected = ColorPickerColorAt(0.75f, 0.5f);
    const engine::Color hovered = screen->hoveredColor();
    // The click lands on a whole pixel, so the colour can differ a little from the one computed
    // for the exact point.
    EXPECT_NEAR(hovered.r, expected.r, 0.03f);
    EXPECT_NEAR(hovered.g, expected.g, 0.03f);
    EXPECT_NEAR(hovered.b, expected.b, 0.03f);
    EXPECT_TRUE(e->find(Screen::COLOR_PICKER_MARKER) != nullptr);

    // A click on the list behind the open panel does nothing.
    click("buttonPlayer2");
    EXPECT_EQ(screen->selectedProfile(), 0);

    // The widget that takes the focus when the panel opens is its OK button. The stored colour
    // must then equal the hovered one exactly, with no tolerance.
    click(Screen::COLOR_PANEL_FOCUS);
    EXPECT_FALSE(screen->colorPanelOpen());
    EXPECT_EQ(Profiles::sm_colors[0], hovered);
    EXPECT_EQ(Profiles::sm_colors[0].a, 1.0f);

    click("buttonSelectColor");
    // A point far from the first pick, so an unchanged stored colour shows that Cancel dropped the
    // new candidate.
    clickAt(pixelOf(picker->worldPoint({0.1f, 0.9f}).xy()));
    click("buttonCancel");
    EXPECT_FALSE(screen->colorPanelOpen());
    EXPECT_EQ(Profiles::sm_colors[0], hovered);
}

TEST_F(ProfileScreenTest, AGamepadAloneCanPickAColourClearAProfileAndLeave) {
    ASSERT_EQ(engine::detail::attachController(input, kPad, nullptr), 1);
    open();
    ASSERT_EQ(focusName(), "buttonPlayer0");
    // Two steps down pass over the empty slot 1, which can take the focus like a used one.
    padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focusName(), "buttonPlayer2");
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(screen->selectedProfile(), 2);

    // Over to the colour button and open the panel.
    padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the name field
    padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);   // steering hand
    padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);   // colour
    ASSERT_EQ(focusName(), "buttonSelectColor");
    padButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(screen->colorPanelOpen());
    ASSERT_EQ(focusName(), Screen::COLOR_PANEL_FOCUS);

    // The right stick moves the marker from the centre; the focus stays on OK.
    const engine::Color before = Profiles::sm_colors[2];
    // About 92 percent of full deflection, held for 20 frames or a third of a second.
    processEvent(input, padAxisEvent(kPad, SDL_CONTROLLER_AXIS_RIGHTX, 30000));
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    // The stick is centred before the candidate is read, so the marker does not move on during the
    // frames in which A is pressed.
    processEvent(input, padAxisEvent(kPad, SDL_CONTROLLER_AXIS_RIGHTX, 0));
    frame();
    EXPECT_EQ(focusName(), Screen::COLOR_PANEL_FOCUS);
    const engine::Color candidate = screen->hoveredColor();
    EXPECT_NE(candidate, before);
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(screen->colorPanelOpen());
    EXPECT_EQ(Profiles::sm_colors[2], candidate);
    EXPECT_EQ(focusName(), "buttonSelectColor");  // the focus comes back

    // Clear: B cancels the question, then A on CLEAR confirms it.
    padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(focusName(), "buttonClear");
    padButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(screen->confirmationPanelOpen());
    EXPECT_EQ(focusName(), Screen::CONFIRMATION_PANEL_FOCUS);
    padButton(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(screen->confirmationPanelOpen());
    EXPECT_EQ(Profiles::sm_names[2], "Bo");
    // After the cancel the focus is back on the clear button, so A asks the question again. The
    // panel opens with the focus off its confirming button, hence the step left.
    padButton(SDL_CONTROLLER_BUTTON_A);
    padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    ASSERT_EQ(focusName(), "buttonOk");
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(screen->confirmationPanelOpen());
    EXPECT_TRUE(Profiles::sm_names[2].empty());
    EXPECT_EQ(Profiles::sm_colors[2], engine::Color(1, 1, 1, 1));
    EXPECT_EQ(listLabel(2)->text(), "[EMPTY]");

    // B on the screen itself saves and goes back to the main menu.
    padButton(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(e->sceneName(), "sceneMainMenu");
    EXPECT_EQ(store->getString("gameID"), "Voidarena");
    // The store gets the name as typed, with the caret, not the form shown in the list.
    EXPECT_EQ(store->getString("name-0"), "Ann^1");
    EXPECT_EQ(store->getString("name-2"), "");
}

TEST_F(ProfileScreenTest, LeavingWhenTheStoreCannotBeWrittenKeepsTheRecordsInMemory) {
    const std::filesystem::path blocker = m_dir / "plain-file";
    { std::ofstream(blocker) << "x"; }
    store = std::make_unique<engine::PreferenceStore>();
    // The parent of this path is a regular file, so no database can be created there. The result
    // is ignored because failure is what the test wants.
    store->open(blocker / "prefs.sqlite3");
    open();
    screen->OnMessageDoChangeName("Kept");
    ::testing::internal::CaptureStderr();
    click("buttonBack");
    frame();  // the scene changes at the start of the next frame
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("could not be saved"), std::string::npos);
    EXPECT_EQ(e->sceneName(), "sceneMainMenu");
    // A failed save still lets the player leave, and the new name stays in the static table.
    EXPECT_EQ(Profiles::sm_names[0], "Kept");
}

TEST_F(ProfileScreenTest, DrawsTheScreen) {
    // The tables are filled before open() so that the first drawn frame already shows them.
    Profiles::sm_names[3] = "[00FF00]Markup[-] \xE6\x97\xA5";
    Profiles::sm_colors[0] = {1.0f, 0.55f, 0.1f};
    open(true);
    const std::filesystem::path shot = m_dir / "profiles.png";
    ASSERT_TRUE(renderer->saveScreenshot(shot.string()));
    // The current colour swatch shows profile 0's colour.
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(rgba, w, h));
    const engine::Vec2 swatch = centreOf(Screen::CURRENT_SWATCH);
    // Pixels lie row by row at four bytes each. In an image 1280 wide, pixel (10, 2) starts at
    // byte (2 * 1280 + 10) * 4 = 10280.
    const size_t i =
        (static_cast<size_t>(swatch.y) * static_cast<size_t>(w) + static_cast<size_t>(swatch.x)) * 4u;
    // The colour 1.0, 0.55, 0.1 times 255 is 255, 140.25 and 25.5; the margin of 3 covers
    // rounding.
    EXPECT_NEAR(rgba[i], 255, 3);
    EXPECT_NEAR(rgba[i + 1], 140, 3);
    EXPECT_NEAR(rgba[i + 2], 25, 3);
    // For looking at the screen and its two panels.
    if (const char* keep = std::getenv("CAVEWING_PROFILES_SCREENSHOT")) {
        renderer->saveScreenshot(keep);
        // The handlers are called directly here, with a frame after each change so the panel is
        // drawn before its picture is taken. The colour panel is cancelled before the clear
        // question opens.
        screen->OnButtonMessageSelectColor();
        frame();
        renderer->saveScreenshot(std::string(keep) + ".color.png");
        screen->OnButtonMessageColorCancel();
        screen->OnButtonMessageClear();
        frame();
        renderer->saveScreenshot(std::string(keep) + ".clear.png");
    }
}

}  // namespace
}  // namespace players_test
