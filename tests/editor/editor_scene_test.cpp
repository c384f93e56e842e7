// The level editor in the whole game, driven by SDL events as a player drives it: building a
// small cave, test play and back, saving, clearing, loading, undo and redo, and the editing
// rules that matter (pending adds, picking in add mode, the drag threshold, zoom limits, type
// wraps, Delete held, test play without a player spawn point, empty slots, --edit files).
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "../screens/menu_game_fixture.h"
#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "editor/editor_level_check.h"
#include "editor/editor_level_file.h"
#include "editor/editor_undo_history.h"
#include "editor/script_editor_controller.h"
#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "editor/script_editor_ui.h"
#include "engine/device/device.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/label.h"
#include "players/script_player_profiles.h"
#include "screens/feedback_post.h"
#include "screens/script_quick_result_box.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_spawn_point.h"

namespace menu_test {
namespace {

using C = scriptEditorController;

// The community server's level-contest endpoint on a free loopback port.
class ContestServer {
public:
    // The handler runs on the server's thread while the test reads from its own, so both sides
    // take m_mutex around the received fields.
    explicit ContestServer(std::string answer) : m_answer(std::move(answer)) {
        m_server.Post(std::string(FeedbackPost::CONTEST_PATH),
                      [this](const httplib::Request& req, httplib::Response& res) {
                          std::lock_guard lock(m_mutex);
                          // The three form fields are joined with bars, so that one string
                          // comparison covers them together.
                          m_fields = req.get_param_value("name") + "|" + req.get_param_value("eMail") + "|" +
                                     req.get_param_value("levelName");
                          m_level = req.get_param_value("levelData");
                          res.set_content(m_answer, "text/plain");
                      });
        // Binding happens before the thread starts, so the port is known as soon as the
        // constructor returns and address() can be used at once.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    // stop() makes listen_after_bind() return. Without it join() would wait forever, and
    // destroying a thread that is still joinable would end the process.
    ~ContestServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Returns a copy made under the lock, so the caller can compare it while the server goes on
    // running.
    std::string fields() {
        std::lock_guard lock(m_mutex);
        return m_fields;
    }
    std::string level() {
        std::lock_guard lock(m_mutex);
        return m_level;
    }

private:
    std::string m_answer;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_fields, m_level;
};

// Runs the whole game with the editor scene open and offers helpers that turn level coordinates
// into mouse, key and text events. The editor keeps part of its state in statics, which outlive a
// scene, so they are reset on both sides of each test; otherwise one test's level or undo history
// could show up in the next.
class EditorScene : public MenuGame {
protected:
    void SetUp() override {
        MenuGame::SetUp();
        C::ResetEditorStatics();
    }
    void TearDown() override {
        MenuGame::TearDown();
        C::ResetEditorStatics();
    }
    // Must come before editor(), panel() and the helpers that use them. A failed ASSERT in here
    // leaves only this helper, not the test that called it.
    void open(const std::string& editFile = {}) {
        app::AppOptions o;
        o.scene = std::string(SceneNames::EDITOR);
        o.editFile = editFile;
        start(o);
        frames(5);
        ASSERT_EQ(scene(), SceneNames::EDITOR);
    }
    C& editor() { return *C::sm_this; }
    scriptEditorUI& panel() { return *scriptEditorUI::sm_this; }
    std::string level() { return editor().GetLevelString(); }

    // The result holds only for the camera's present position and zoom, so it has to be worked out
    // again after either changes. The screen size is set first because the conversion depends on
    // it.
    engine::Vec2 pixelAt(engine::Vec2 world) {
        engine::Camera* cam = editor().m_camera.get();
        cam->setScreenSize(1280, 720);
        return cam->worldToScreen({world.x, world.y, 0.0f});
    }
    // A tap on the level, then the frames a pending add waits.
    void tap(engine::Vec2 world) {
        clickAt(pixelAt(world));
        frames(C::ADD_OBJECT_DELAY_FRAMES + 2);
    }
    // The pixel is cut to whole numbers, so the point reached in the level can differ slightly
    // from the one asked for.
    void move(engine::Vec2 pixel) {
        push(input_test::mouseMotionEvent(static_cast<int>(pixel.x), static_cast<int>(pixel.y)));
        frame();
    }
    // The modifiers are pushed before the key, so they are already held when the key goes down in
    // the same frame. The releases come only after that frame, in the opposite order.
    void ctrlKey(SDL_Scancode s, bool shift = false) {
        push(input_test::keyEvent(SDL_SCANCODE_LCTRL, true));
        if (shift)
            push(input_test::keyEvent(SDL_SCANCODE_LSHIFT, true));
        push(input_test::keyEvent(s, true));
        frame();
        push(input_test::keyEvent(s, false));
        if (shift)
            push(input_test::keyEvent(SDL_SCANCODE_LSHIFT, false));
        push(input_test::keyEvent(SDL_SCANCODE_LCTRL, false));
        frames(2);
    }
    // Windows and their parts are found through the UI camera, not the level camera that pixelAt
    // uses. A missing object is reported as a failure and gives the corner pixel (0, 0) instead of
    // a crash.
    engine::Vec2 pixelOfObject(engine::GameObject* o) {
        engine::UICamera* cam = camera();
        EXPECT_NE(o, nullptr);
        if (!o || !cam)
            return {};
        cam->camera()->setScreenSize(1280, 720);
        return cam->worldToScreen(o->transform().position().xy());
    }
    // Slot numbers are padded to two digits: slot 2 is looked up as "slot_02".
    engine::GameObject* slotPart(int slot, const char* part) {
        char name[16];
        std::snprintf(name, sizeof name, "slot_%02d", slot);
        return scriptMisc::FindChildRecursive(e().find(name), part, false);
    }
    // Sends the text in one event, as SDL does for typed input. The event has a fixed buffer, so
    // longer text would be cut at its end.
    void type(const char* text) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        std::snprintf(ev.text.text, sizeof ev.text.text, "%s", text);
        push(ev);
        frame();
    }
    size_t count(std::string_view tag) {
        std::vector<engine::GameObject*> out;
        e().findObjectsWithTag(tag, out);
        return out.size();
    }
    template <typename T>
    T* first(std::string_view tag) {
        // Gives null when no object has the tag, which callers check before they use the result.
        std::vector<engine::GameObject*> out;
        e().findObjectsWithTag(tag, out);
        return out.empty() ? nullptr : out.front()->getComponent<T>();
    }
    // How many records of this tag the level string holds.
    static size_t records(const std::string& level, const std::string& tag) {
        // Compares whole words between semicolons, so "a1" does not count as "a1+". For example
        // "a1+;0;0;0;a1+;5;5;0;" holds two records of "a1+".
        size_t n = 0;
        std::stringstream words(level);
        for (std::string w; std::getline(words, w, ';');)
            n += w == tag;
        return n;
    }

    // A five-vertex polygon, two player spawn points, a base, a gun turret and a decoration.
    void buildSmallCave() {
        // Each button sets what the following taps place. The order matters: a tap that hits an
        // existing object would select it instead of adding one, so the places are kept well
        // apart.
        click("buttonPolygon");
        const engine::Vec2 outline[] = {{-600, -900}, {600, -900}, {800, -300}, {0, 0}, {-800, -300}};
        for (engine::Vec2 p : outline)
            tap(p);
        click("buttonSpawn");
        tap({-1400, 700});
        tap({1400, 700});
        click("buttonBase");
        tap({0, 500});
        click("buttonPhysics");
        tap({-1500, -800});
        // The new object has to be selected before the type buttons can act on it.
        click("buttonSelect");
        tap({-1500, -800});
        for (int i = 0; i < 3; ++i)  // rock, U.F.O., rocket turret, gun turret
            click("buttonTypePrev");
        shot("editor_turret_selected");
        click("buttonDecorations");
        tap({1500, -800});
        // Ends in select mode, so that later taps in a test do not add another decoration.
        click("buttonSelect");
    }
};

TEST_F(EditorScene, BuiltCaveSurvivesTestPlaySaveClearLoadAndUndoRedoBothWays) {
    open();
    // The text of the untouched editor is kept, because undoing everything at the end has to lead
    // back to exactly this.
    const std::string empty = level();
    buildSmallCave();
    auto* polygon = first<scriptEditorPolygon>(SceneTags::TAG_POLYGON);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->LiveVertices().size(), 5u);
    EXPECT_TRUE(polygon->m_land);
    auto* turret = first<scriptEditorPhysicsObject>(SceneTags::TAG_PHYSICS_OBJECT);
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->m_type, scriptEditorPhysicsObject::TYPE_TURRET_GUN);
    // This string is the reference for the whole test: test play, loading and redo each have to
    // bring it back character for character.
    const std::string cave = level();
    // The five vertices do not show up as records of their own; the outline counts once, like the
    // base.
    EXPECT_EQ(records(cave, "aA"), 1u);
    EXPECT_EQ(records(cave, "a1+"), 2u);
    EXPECT_EQ(records(cave, "a2"), 1u);
    EXPECT_EQ(records(cave, "a3+"), 1u);
    EXPECT_EQ(records(cave, "a4"), 1u);
    shot("editor_cave");

    click("buttonTest");
    ASSERT_TRUE(reach(SceneNames::TEST_LEVEL, 30));
    frames(90);
    EXPECT_EQ(count(SceneTags::TAG_LAND), 1u);  // the cave is flown, with one pilot
    EXPECT_EQ(count(SceneTags::TAG_PLAYER), 1u);
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(reach(SceneNames::EDITOR, 60));
    frames(3);
    // The editor scene was left and opened again in between, so the level has to be carried across
    // outside the scene's objects.
    EXPECT_EQ(level(), cave);

    // The message holds the slot number and the name, both as text. Saving also puts the level on
    // the clipboard.
    panel().SaveLevel({"2", "MY CAVE"});
    EXPECT_EQ(scriptPlayerProfiles::sm_levelNames[2], "MY CAVE");
    EXPECT_EQ(scriptPlayerProfiles::sm_levels[2], cave);
    EXPECT_EQ(e().service<engine::Device>()->clipboardText(), cave);
    click("buttonClear");
    // Clearing asks first; the level goes only with OK.
    click("buttonOk");
    EXPECT_EQ(count(SceneTags::TAG_POLYGON), 0u);
    EXPECT_EQ(records(level(), "a1+"), 0u);
    panel().LoadLevel({"2", "MY CAVE"});
    frames(2);
    EXPECT_EQ(level(), cave);

    // The bound of 300 ends the loop with a failed check instead of hanging, should a step not
    // shrink the history.
    int undos = 0;
    for (; undos < 300 && editor().sm_history.undoSteps() > 0; ++undos)
        ctrlKey(SDL_SCANCODE_Z);
    // Five vertices, two spawn points, a base, a physics object and a decoration already make 10;
    // type changes, clearing and loading can add more.
    EXPECT_GE(undos, 10);  // every object and vertex was a step of its own
    // The steps run back through loading, clearing and the time before test play, so the history
    // has to outlive the change of scene.
    EXPECT_EQ(level(), empty);
    // Even rounds press Ctrl+Shift+Z and odd ones Ctrl+Y, so both ways to redo are used in one
    // pass.
    for (int i = 0; i < 300 && editor().sm_history.redoSteps() > 0; ++i)
        ctrlKey(i % 2 ? SDL_SCANCODE_Y : SDL_SCANCODE_Z, i % 2 == 0);
    EXPECT_EQ(level(), cave);
}

TEST_F(EditorScene, SlotWindowSavesUnderANewNameAndLoadsItBack) {
    open();
    click("buttonSpawn");
    tap({0, 0});
    tap({900, 300});
    click("buttonSelect");
    const std::string cave = level();
    click("buttonSave");
    // Stops here if the window did not open, since the clicks below need the slot's parts.
    ASSERT_NE(slotPart(2, "input"), nullptr);
    clickAt(pixelOfObject(slotPart(2, "input")));
    type("DEEP HOLE");
    // Return ends the typing, so that the click that follows goes to the slot's button with the
    // name already entered.
    key(SDL_SCANCODE_RETURN);
    clickAt(pixelOfObject(slotPart(2, "button")));
    frames(2);
    EXPECT_EQ(scriptPlayerProfiles::sm_levelNames[2], "DEEP HOLE");
    EXPECT_EQ(scriptPlayerProfiles::sm_levels[2], cave);
    EXPECT_EQ(e().service<engine::Device>()->clipboardText(), cave);
    EXPECT_FALSE(panel().WindowOpen());
    shot("editor_saved");

    click("buttonClear");
    shot("editor_clear_confirmation");
    click("buttonOk");
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT), 0u);
    click("buttonLoad");
    frames(2);
    shot("editor_load_window");
    // The name object is looked up before its label is asked for, so a missing slot fails the
    // check below instead of crashing.
    auto* name = slotPart(2, "name") ? slotPart(2, "name")->getComponent<engine::Label>() : nullptr;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "DEEP HOLE");
    clickAt(pixelOfObject(slotPart(2, "button")));
    frames(2);
    EXPECT_EQ(level(), cave);
    EXPECT_FALSE(panel().WindowOpen());
    // Closing the window has to give the controls back as well, or the editor would stay blocked
    // behind nothing.
    EXPECT_FALSE(editor().ControlsDisabled);
    // Ctrl+S now saves to that slot straight away.
    click("buttonSpawn");
    // The extra spawn point makes the level differ from what slot 2 holds; without it the check
    // would pass even if Ctrl+S did nothing.
    tap({-900, 300});
    ctrlKey(SDL_SCANCODE_S);
    EXPECT_EQ(scriptPlayerProfiles::sm_levels[2], level());
}

TEST_F(EditorScene, PolygonVerticesGoOverTerrainInsertBetweenNeighboursAndFlipBack) {
    open();
    click("buttonPolygon");
    for (engine::Vec2 p : {engine::Vec2{-900, -600}, {900, -600}, {900, 600}, {-900, 600}})
        tap(p);
    // While placing vertices a tap on the terrain places one more.
    tap({0, 0});
    auto* polygon = first<scriptEditorPolygon>(SceneTags::TAG_POLYGON);
    ASSERT_NE(polygon, nullptr);
    // Four corners and the tap inside the outline make five; had that tap selected the terrain,
    // there would be four.
    ASSERT_EQ(polygon->LiveVertices().size(), 5u);
    shot("editor_polygon_vertices");
    // The average of the five points is (0, 0), so the first offset is about (-900, -600) and one
    // flip turns its x to about 900.
    const std::vector<engine::Vec2> offsets = polygon->GetVertice2Ds();
    click("buttonSelect");
    click("buttonFlipX");
    EXPECT_NE(polygon->GetVertice2Ds()[0].x, offsets[0].x);
    click("buttonFlipX");
    for (size_t i = 0; i < offsets.size(); ++i)
        EXPECT_NEAR(polygon->GetVertice2Ds()[i].x, offsets[i].x, 0.01f);
    click("buttonTypeNext");
    // One step led to 3, and the label in the panel has to change along with the field.
    EXPECT_EQ(polygon->m_type, 3);
    EXPECT_EQ(e().find("valueType")->getComponent<engine::Label>()->text(), "Sand");
    // ADD VERTICES: the first and the last vertex are neighbours across the closing edge.
    click("checkboxAddVertices");
    EXPECT_TRUE(C::sm_addVertices);
    // The positions of both neighbours are read before the first tap, while the list still has its
    // five entries.
    const std::vector<scriptEditorPolygonVertex*> vertices = polygon->LiveVertices();
    const engine::Vec2 v0 = vertices[0]->transform().position().xy(),
                       v4 = vertices[4]->transform().position().xy();
    tap(v0);
    tap(v4);
    // The first tap only picks one end; the vertex appears with the second.
    EXPECT_EQ(polygon->LiveVertices().size(), 6u);
    // Vertices 1 and 3 have vertex 2 between them, so there is no edge to split and the count
    // stays at 6.
    tap(polygon->LiveVertices()[1]->transform().position().xy());
    tap(polygon->LiveVertices()[3]->transform().position().xy());  // not neighbours
    EXPECT_EQ(polygon->LiveVertices().size(), 6u);
}

TEST_F(EditorScene, GeneratorWindowReplacesTheLevelAndUndoBringsItBack) {
    open();
    click("buttonSpawn");
    tap({0, 0});
    const std::string before = level();
    click("buttonGenerate");
    ASSERT_TRUE(panel().WindowOpen());
    // The key presses below count from this button, so a different starting focus would change the
    // wrong selector.
    EXPECT_EQ(focus(), "buttonGeneratorGenerate");
    // The shared window's choices reach the generator: two pilots instead of the usual four.
    for (int i = 0; i < 5; ++i)
        key(SDL_SCANCODE_UP);  // U.F.O.s, rockets, guns, theme, pilots
    // Two steps to the left lead from 4 to 2.
    key(SDL_SCANCODE_LEFT);
    key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(labelOf("selectorGeneratorPlayers"), "2 PILOTS");
    shot("editor_generator_window");
    click("buttonGeneratorGenerate");
    frames(2);
    EXPECT_FALSE(panel().WindowOpen());
    EXPECT_GT(count(SceneTags::TAG_POLYGON), 0u);
    // Two spawn points for two pilots also show that the one placed by hand is gone.
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT), 2u);
    EXPECT_NE(level(), before);
    // One undo is enough: the whole generated level counts as a single step, however many objects
    // it holds.
    ctrlKey(SDL_SCANCODE_Z);
    EXPECT_EQ(level(), before);
}

TEST_F(EditorScene, TheHelpBoxFollowsTheNoteWhileAWindowIsOpenInTheEditorsWhiteLook) {
    open();
    // The search starts at the root above the panel, so it reaches labels in the help box and in
    // the windows alike.
    auto label = [this](const char* name) {
        return scriptMisc::FindChildRecursive(&panel().gameObject().root(), name, true)
            ->getComponent<engine::Label>();
    };
    click("buttonSpawn");
    // In add mode the box describes what the next tap will create; this is the text that opening
    // the window has to replace.
    EXPECT_EQ(label("helpBoxTitle")->text(), "CREATE SPAWN POINT");
    click("buttonGenerate");
    ASSERT_TRUE(panel().WindowOpen());
    frame();
    EXPECT_EQ(label("helpBoxTitle")->text(), "SELECT MODE") << "opening the window left add mode";
    EXPECT_EQ(label("helpBoxText")->text(), "Touch on the object you want to select");
    // Every text is white, also in windows that were hidden at the start.
    for (const char* name : {"helpBoxTitle", "valueSelection", "captionselectorGeneratorSize"}) {
        // Comparing floats exactly is fine here, because 1.0 is stored without rounding.
        const engine::Color c = label(name)->color();
        EXPECT_TRUE(c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f) << name;
    }
}

TEST_F(EditorScene, GamepadButtonTwoPressesAtTheMousePointer) {
    open();
    attachPad();
    click("buttonSpawn");
    const engine::Vec2 at{120, -80};
    // Only moves the pointer. With no mouse button pressed, a spawn point can come only from the
    // gamepad.
    move(pixelAt(at));
    // SDL numbers this button 2, counting from 0.
    pad(SDL_CONTROLLER_BUTTON_X);
    frames(C::ADD_OBJECT_DELAY_FRAMES + 2);
    ASSERT_EQ(count(SceneTags::TAG_SPAWN_POINT), 1u);
    const engine::Vec2 placed = e().findWithTag(SceneTags::TAG_SPAWN_POINT)->transform().position().xy();
    // The tolerance allows for the pointer standing on a whole pixel rather than on the exact
    // point.
    EXPECT_NEAR(placed.x, at.x, 2.0f);
    EXPECT_NEAR(placed.y, at.y, 2.0f);
}

TEST_F(EditorScene, PendingAddWaitsSixFramesAndAButtonOrAnObjectStopsIt) {
    open();
    click("buttonSpawn");
    // A button pressed within the six frames cancels the add.
    clickAt(pixelAt({0, 0}));
    click("buttonZoomIn");
    // Ten frames are longer than the delay, so an add that was merely late would still be caught.
    frames(10);
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT), 0u);
    // The add comes on the seventh frame after the press.
    push(input_test::mouseMotionEvent(static_cast<int>(pixelAt({0, 0}).x),
                                      static_cast<int>(pixelAt({0, 0}).y)));
    // Press and release are pushed by hand because the test counts single frames, which clickAt
    // would hide.
    push(input_test::mouseButtonEvent(SDL_BUTTON_LEFT, true, static_cast<int>(pixelAt({0, 0}).x),
                                      static_cast<int>(pixelAt({0, 0}).y)));
    frame();
    push(input_test::mouseButtonEvent(SDL_BUTTON_LEFT, false, static_cast<int>(pixelAt({0, 0}).x),
                                      static_cast<int>(pixelAt({0, 0}).y)));
    // The release falls in the first of these six frames, so the wait is counted from the press
    // and does not start again when the button comes up.
    frames(6);
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT), 0u);
    frame();
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT), 1u);
    // A tap on an object in add mode selects it and leaves add mode.
    tap({0, 0});
    // Still one: the tap selected the existing spawn point instead of placing another on top of
    // it.
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT), 1u);
    EXPECT_EQ(editor().m_mode, C::MODE_SELECT);
    ASSERT_TRUE(editor().m_selectedObject);
    EXPECT_TRUE(editor().m_selectedObject->compareTag(SceneTags::TAG_SPAWN_POINT));
}

TEST_F(EditorScene, DragStartsOnlyPastTenPixels) {
    open();
    click("buttonSpawn");
    tap({0, 0});
    click("buttonSelect");
    const engine::Vec2 p = pixelAt({0, 0});
    push(input_test::mouseMotionEvent(static_cast<int>(p.x), static_cast<int>(p.y)));
    push(input_test::mouseButtonEvent(SDL_BUTTON_LEFT, true, static_cast<int>(p.x), static_cast<int>(p.y)));
    // The button stays down from here until the release below, so the moves in between belong to
    // one drag.
    frame();
    auto* spawn = first<scriptSpawnPoint>(SceneTags::TAG_SPAWN_POINT);
    ASSERT_NE(spawn, nullptr);
    // This is about 9.4 pixels from the press (the root of 64 + 25), just under the limit, so the
    // object must not move at all.
    move({p.x + 8, p.y + 5});
    EXPECT_FLOAT_EQ(spawn->transform().position().x, 0.0f);
    // 40 pixels pass the limit, and the second move then carries the object on in a drag that has
    // begun.
    move({p.x + 40, p.y});
    move({p.x + 60, p.y});
    EXPECT_GT(spawn->transform().position().x, 100.0f);
    push(input_test::mouseButtonEvent(SDL_BUTTON_LEFT, false, static_cast<int>(p.x + 60),
                                      static_cast<int>(p.y)));
    frames(2);
    EXPECT_FALSE(editor().m_movingObject);
    // The whole drag is one undo step.
    ctrlKey(SDL_SCANCODE_Z);
    // The spawn point is looked up again, since the undo may have replaced the object. That it
    // still exists shows that only the drag was undone, not the placing before it.
    EXPECT_FLOAT_EQ(first<scriptSpawnPoint>(SceneTags::TAG_SPAWN_POINT)->transform().position().x, 0.0f);
}

TEST_F(EditorScene, ZoomStaysWithinLimitsWithButtonsAndWheel) {
    open();
    // A step far larger than the whole range must stop at the lower limit instead of overshooting
    // it.
    editor().CameraZoom(-100000.0f);
    EXPECT_FLOAT_EQ(editor().ViewHalfHeight(), C::ZOOM_MIN);
    move(pixelAt({0, 0}));
    for (int i = 0; i < 40; ++i) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        // A negative wheel step zooms out; forty of them have to end at the upper limit and stay
        // there.
        wheel.wheel.y = -1;
        wheel.wheel.preciseY = -1.0f;
        push(wheel);
        frame();
    }
    EXPECT_FLOAT_EQ(editor().ViewHalfHeight(), C::ZOOM_MAX);
    // The editor's own value and the size the camera draws with must agree, or taps would land
    // beside what is shown.
    EXPECT_FLOAT_EQ(editor().m_camera->orthographicSize(), C::ZOOM_MAX);
}

TEST_F(EditorScene, KeysPanTheViewAndEscapeLeavesTheMode) {
    open();
    move(pixelAt({0, 0}));
    const engine::Vec3 start = editor().m_camera->transform().position();
    push(input_test::keyEvent(SDL_SCANCODE_RIGHT, true));
    push(input_test::keyEvent(SDL_SCANCODE_UP, true));
    frames(10);
    // The field holds one button at a time, so with both keys down only the vertical direction is
    // reported.
    EXPECT_EQ(editor().m_guiButtonPressed, C::GUI_BUTTON_UP);  // vertical wins
    push(input_test::keyEvent(SDL_SCANCODE_UP, false));
    // The right key is still held, so the view now moves sideways; this is what makes x grow in
    // the check below.
    frames(10);
    push(input_test::keyEvent(SDL_SCANCODE_RIGHT, false));
    frames(2);
    const engine::Vec3 moved = editor().m_camera->transform().position();
    EXPECT_GT(moved.x, start.x);
    EXPECT_GT(moved.y, start.y);
    EXPECT_EQ(editor().m_guiButtonPressed, C::GUI_BUTTON_NONE);
    frames(5);
    // Compared exactly, since even a small drift after the release would be wrong.
    EXPECT_EQ(editor().m_camera->transform().position().x, moved.x);  // stopped with the key

    click("buttonBase");
    EXPECT_EQ(editor().m_mode, C::MODE_ADD);
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(editor().m_mode, C::MODE_SELECT);
    // After Escape a tap on empty ground must not place the base that was chosen before.
    tap({0, 0});
    EXPECT_EQ(count(SceneTags::TAG_BASE), 0u);
}

TEST_F(EditorScene, SpreadingTwoFingersZoomsIn) {
    open();
    const float before = editor().ViewHalfHeight();
    // SDL gives finger positions as fractions of the window: the fingers start 0.1 of its width
    // apart, which is 128 of 1280 pixels.
    push(input_test::fingerEvent(SDL_FINGERDOWN, 1, 0.45f, 0.5f));
    push(input_test::fingerEvent(SDL_FINGERDOWN, 2, 0.55f, 0.5f));
    frame();
    for (int i = 1; i <= 5; ++i) {
        // The offset is measured from the starting point, not from the last frame, so the fingers
        // end at 0.35 and 0.65, where they are lifted.
        const float d = 0.02f * static_cast<float>(i);
        push(input_test::fingerEvent(SDL_FINGERMOTION, 1, 0.45f - d, 0.5f));
        push(input_test::fingerEvent(SDL_FINGERMOTION, 2, 0.55f + d, 0.5f));
        frame();
    }
    push(input_test::fingerEvent(SDL_FINGERUP, 1, 0.35f, 0.5f));
    push(input_test::fingerEvent(SDL_FINGERUP, 2, 0.65f, 0.5f));
    frames(2);
    // 5 frames of 2 x 25.6 pixels apart: 256 pixels, times 2 units each.
    EXPECT_NEAR(editor().ViewHalfHeight(), before - 512.0f, 2.0f);
    // Touching the level with two fingers must only zoom and never leave an object behind.
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT) + count(SceneTags::TAG_POLYGON), 0u);
}

TEST_F(EditorScene, TypeChangesWrapAndKeepTheObject) {
    open();
    click("buttonDecorations");
    tap({-1000, 0});
    click("buttonSelect");
    tap({-1000, 0});
    // Eleven steps lead from type 0 to 11, the last one; the twelfth, below, wraps to 0.
    for (int i = 0; i < 11; ++i)
        click("buttonTypeNext");
    auto* decoration = editor().m_selectedObject->getComponent<scriptDecoration>();
    ASSERT_NE(decoration, nullptr);
    EXPECT_EQ(decoration->m_type, 11);
    click("buttonTypeNext");
    // The component is fetched again because a change of type may put a new object in place of the
    // old one. The two checks after this show that the old one does not stay behind and that the
    // position is kept.
    decoration = editor().m_selectedObject->getComponent<scriptDecoration>();
    EXPECT_EQ(decoration->m_type, 0);
    EXPECT_EQ(count(SceneTags::TAG_DECORATION), 1u);
    EXPECT_FLOAT_EQ(decoration->transform().position().x, -1000.0f);

    click("buttonBase");
    tap({1000, 0});
    click("buttonSelect");
    tap({1000, 0});
    ASSERT_TRUE(editor().m_selectedObject->compareTag(SceneTags::TAG_BASE));
    click("buttonTypePrev");
    auto* base = editor().m_selectedObject->getComponent<scriptBase>();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->m_type, scriptBase::TYPE_REPAIR_SHOP);
    EXPECT_EQ(count(SceneTags::TAG_BASE), 1u);
    // The building has its own tag and is counted separately, so a building left over from the
    // previous type would show here.
    EXPECT_EQ(count(SceneTags::TAG_BASE_BUILDING), 1u);
}

TEST_F(EditorScene, CloneModePlacesCopiesUntilAnObjectIsTapped) {
    open();
    click("buttonBase");
    tap({0, 0});
    click("buttonClone");
    // The first tap in clone mode picks what to copy; from then on m_cloneMode is 1 and taps on
    // empty ground place copies.
    tap({0, 0});
    EXPECT_EQ(editor().m_cloneMode, 1);
    tap({-1200, 600});
    tap({1200, 600});
    // The original and two copies. The buildings and the records in the level string have to agree
    // with that number.
    EXPECT_EQ(count(SceneTags::TAG_BASE), 3u);
    EXPECT_EQ(count(SceneTags::TAG_BASE_BUILDING), 3u);
    EXPECT_EQ(records(level(), "a2"), 3u);
    tap({1200, 600});  // a tap on an object selects it and ends cloning
    EXPECT_EQ(editor().m_mode, C::MODE_SELECT);
    EXPECT_EQ(count(SceneTags::TAG_BASE), 3u);
    // A vertex has no record of its own: it cannot be cloned.
    click("buttonPolygon");
    for (engine::Vec2 p : {engine::Vec2{-900, -900}, {900, -900}, {0, -400}})
        tap(p);
    click("buttonClone");
    // This is the place of the third vertex, so the tap hits a vertex. The attempt is refused with
    // a note and clone mode ends up at 0.
    tap({0, -400});
    EXPECT_EQ(editor().m_cloneMode, 0);
    EXPECT_EQ(editor().m_noteText, "Error! The object cannot be cloned. Please try another one...");
}

TEST_F(EditorScene, DeleteHeldRemovesEveryObjectPassedOver) {
    open();
    click("buttonSpawn");
    for (float x : {-1000.0f, 0.0f, 1000.0f})
        tap({x, 0});
    // The fourth spawn point lies off the path of the pointer and has to survive.
    tap({0, 1000});
    click("buttonSelect");
    ASSERT_EQ(count(SceneTags::TAG_SPAWN_POINT), 4u);
    move(pixelAt({-1000, 0}));
    // Delete goes down once and stays down; the objects are removed as the pointer comes over
    // them.
    push(input_test::keyEvent(SDL_SCANCODE_DELETE, true));
    // Steps of 100 units with a frame each, so that the pointer does not jump across an object
    // between two frames.
    for (float x = -1000.0f; x <= 1000.0f; x += 100.0f)
        move(pixelAt({x, 0}));
    push(input_test::keyEvent(SDL_SCANCODE_DELETE, false));
    frames(2);
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT), 1u);
}

TEST_F(EditorScene, TestPlayNeedsAPlayerSpawnPoint) {
    open();
    click("buttonSpawn");
    tap({-500, 0});
    tap({500, 0});
    click("buttonSelect");
    tap({-500, 0});
    click("buttonTypeNext");  // U.F.O. spawn point
    tap({500, 0});
    // Now both spawn points belong to the U.F.O.s, and the level has none left for a player.
    click("buttonTypeNext");
    click("buttonTest");
    frames(5);
    EXPECT_EQ(scene(), SceneNames::EDITOR);
    EXPECT_EQ(editor().m_noteTitle, "ERROR");
    EXPECT_EQ(editor().m_noteText, "The level has no player spawn points!");

    // A level the reader would stop in is not flown: the note says where it stops.
    click("buttonTypeNext");  // the selected spawn point back to a player's
    click("buttonPolygon");
    for (engine::Vec2 p : {engine::Vec2{-900, -900}, {900, -900}, {0, -400}})
        tap(p);
    // Set directly, because the type buttons wrap and cannot reach a value outside the known
    // types.
    first<scriptEditorPolygon>(SceneTags::TAG_POLYGON)->m_type = 42;
    click("buttonTest");
    frames(5);
    EXPECT_EQ(scene(), SceneNames::EDITOR);
    EXPECT_EQ(editor().m_noteTitle, "ERROR");
    // rfind with position 0 tests only the beginning of the text; the rest, which names the place,
    // may vary.
    EXPECT_EQ(editor().m_noteText.rfind("The level cannot be played: ", 0), 0u) << editor().m_noteText;
    // A refused level must not remain here, where a later test play could pick it up.
    EXPECT_TRUE(scriptGameController::sm_testLevel.empty());
}

TEST_F(EditorScene, MainMenuAndBackKeepsTheLevel) {
    open();
    click("buttonBase");
    tap({300, 300});
    click("buttonSelect");
    const std::string cave = level();
    click("buttonBack");
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 10));
    e().loadScene(SceneNames::EDITOR);
    ASSERT_TRUE(reach(SceneNames::EDITOR, 10));
    frames(3);
    EXPECT_EQ(level(), cave);
    // The backup is emptied once the level is back, so it cannot replace a later level by mistake.
    EXPECT_TRUE(C::sm_levelBackup.empty());
}

TEST_F(EditorScene, LoadingAnEmptySlotAsksFirstAndCancelKeepsTheLevel) {
    open();
    click("buttonSpawn");
    tap({0, 0});
    click("buttonSelect");
    const std::string before = level();
    panel().LoadLevel({"9", ""});  // no name and past the built-in levels: nothing there
    frames(2);
    EXPECT_EQ(level(), before);
    // The level is left alone while the question is open; Cancel closes the window without
    // touching it.
    ASSERT_TRUE(panel().WindowOpen());
    click("buttonCancel");
    EXPECT_FALSE(panel().WindowOpen());
    EXPECT_EQ(level(), before);
    // An empty slot below ten with no name is the built-in level of that number.
    panel().LoadLevel({"3", ""});
    frames(2);
    EXPECT_FALSE(panel().WindowOpen());
    EXPECT_NE(level(), before);
    EXPECT_GT(count(SceneTags::TAG_POLYGON), 0u);
    // A damaged slot asks too, and OK loads what can be read.
    scriptPlayerProfiles::sm_levelNames[5] = "BROKEN";
    // The second spawn point has a word where a number belongs, so reading can only get as far as
    // the first one.
    scriptPlayerProfiles::sm_levels[5] = "cam;0;0;1600;a1+;10;20;0;a1+;zero;0;0;";
    const std::string builtIn = level();
    panel().LoadLevel({"5", "BROKEN"});
    frames(2);
    ASSERT_TRUE(panel().WindowOpen());
    // Until OK is pressed the built-in level stays in the editor.
    EXPECT_EQ(level(), builtIn);
    EXPECT_NE(panel().m_confirmationText->text().find("DAMAGED"), std::string::npos);
    click("buttonOk");
    // One spawn point comes from the readable part, and with no polygons left, the built-in level
    // was replaced rather than added to.
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT), 1u);
    EXPECT_EQ(count(SceneTags::TAG_POLYGON), 0u);
    // Escape in the slot window closes it and gives the editing back.
    click("buttonLoad");
    ASSERT_TRUE(panel().WindowOpen());
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(panel().WindowOpen());
    EXPECT_FALSE(editor().ControlsDisabled);
    // Bad messages change nothing.
    const std::string loaded = level();
    // The first message has no number for the slot, the second lacks the name.
    panel().LoadLevel({"x", "A"});
    panel().LoadLevel({"4"});
    EXPECT_EQ(level(), loaded);
}

TEST_F(EditorScene, EditFileOpensAndCtrlSWritesItBack) {
    const std::string path = (m_dir / "cave.txt").string();
    {
        // The inner block closes the file, so that its text is written out before the game opens
        // it.
        std::ofstream f(path);
        f << "cam;0;0;1600;scr;1;0;gra;30;bim;1;bgm;2;a1+;100;200;0;\n";
    }
    open(path);
    EXPECT_EQ(count(SceneTags::TAG_SPAWN_POINT), 1u);
    EXPECT_EQ(C::sm_gravity, 30.0f);
    click("buttonSpawn");
    tap({-900, 0});
    ctrlKey(SDL_SCANCODE_S);
    std::string text, error;
    ASSERT_TRUE(EditorLevelFile::Read(path, text, error)) << error;
    // The file has to hold exactly the editor's level, not only the new object added to the old
    // text.
    EXPECT_EQ(text, level());
    EXPECT_EQ(records(text, "a1+"), 2u);
    // SAVE writes the file too, and puts the level on the clipboard.
    tap({900, 0});
    click("buttonSave");
    // With a file open, SAVE goes straight to it and does not ask for a slot.
    EXPECT_FALSE(panel().WindowOpen());
    ASSERT_TRUE(EditorLevelFile::Read(path, text, error)) << error;
    EXPECT_EQ(records(text, "a1+"), 3u);
    EXPECT_EQ(e().service<engine::Device>()->clipboardText(), text);
}

TEST_F(EditorScene, ContestFormPostsTheLevelOnceAndShowsTheAnswer) {
    // Only the answer differs between the cases: "OK" counts as success, and another text is shown
    // as a failure.
    const struct {
        const char* answer;
        std::string_view result;
    } cases[] = {{"OK", FeedbackPost::RESULT_SUCCESS}, {"NOT TODAY", FeedbackPost::RESULT_FAILED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ContestServer server(c.answer);
        open();
        // Points the form at the local server. This has to happen before the form is sent, and
        // each case has its own port.
        e().service<engine::PreferenceStore>()->setString(FeedbackPost::COMMUNITY_SERVER_KEY,
                                                          server.address());
        click("buttonSpawn");
        tap({0, 0});
        click("buttonSubmitToContest");
        ASSERT_TRUE(panel().WindowOpen());
        EXPECT_TRUE(editor().ControlsDisabled);
        click("inputName");
        type("Ada");
        key(SDL_SCANCODE_RETURN);
        click("inputLevelName");
        type("Pit");
        key(SDL_SCANCODE_RETURN);
        shot("editor_contest_window");
        click("buttonSubmit");
        // Taken from the editor itself, to be compared with what the server received.
        const std::string sent = level();
        auto* box = e().findComponent<scriptQuickResultBox>();
        ASSERT_NE(box, nullptr);
        std::string shown;
        // The answer comes over a real connection, so the wait is limited by the clock and not by
        // a number of frames. Frames keep running meanwhile, so that the game can take up the
        // answer.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            // A hidden box counts as empty text; both that and "SENDING..." mean that the result
            // is still to come.
            shown = box->IsShowing() ? box->m_labelText->text() : "";
            if (!shown.empty() && shown != "SENDING...")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(shown, c.result);
        EXPECT_EQ(server.fields(), "Ada|?|Pit");  // an empty e-mail goes as "?"
        EXPECT_EQ(server.level(), sent);
        EXPECT_EQ(e().find("buttonSubmitToContest"), nullptr);
        // Once per run of the game: the button stays away when the editor opens again.
        e().loadScene(SceneNames::EDITOR);
        frames(3);
        EXPECT_EQ(e().find("buttonSubmitToContest"), nullptr);
        // The game is ended before the statics are reset, so the second case starts like a fresh
        // run and finds the submit button again.
        game.reset();
        C::ResetEditorStatics();
    }
}

TEST(EditorLevelFile, AFailedSaveLeavesTheOldFileWhole) {
    // The process id keeps test runs at the same time out of each other's directory; what an
    // earlier run with the same id left is removed first.
    const auto dir =
        std::filesystem::temp_directory_path() / ("cavewing-editfile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "level.txt").string();
    std::string error, text;
    ASSERT_TRUE(EditorLevelFile::WriteAtomically(path, "old", error)) << error;
    // A directory where the file should go: the rename fails, the temporary file goes away.
    const std::string blocked = (dir / "blocked").string();
    // The directory is not empty, so a rename cannot simply replace it.
    std::filesystem::create_directories(dir / "blocked" / "inside");
    EXPECT_FALSE(EditorLevelFile::WriteAtomically(blocked, "new", error));
    EXPECT_FALSE(error.empty());
    // The parent directory does not exist, so this save already fails before there is anything to
    // rename.
    EXPECT_FALSE(EditorLevelFile::WriteAtomically((dir / "missing" / "x.txt").string(), "new", error));
    ASSERT_TRUE(EditorLevelFile::Read(path, text, error));
    EXPECT_EQ(text, "old");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++files;
    // The iterator does not go into subdirectories, so "inside" is not counted; a third entry
    // would be a leftover.
    EXPECT_EQ(files, 2u);  // level.txt and blocked/, no temporary left
    std::filesystem::remove_all(dir);
}

TEST(EditorUndoHistory, KeepsTheLimitDropsRedoOnANewStepAndIgnoresNoChange) {
    // At most three steps back are kept, not counting the present state.
    EditorUndoHistory h(3);
    h.reset("0");
    for (const char* s : {"1", "2", "3", "4"})
        EXPECT_TRUE(h.push(s));
    // The text equals the present state, so no step is added and push says so.
    EXPECT_FALSE(h.push("4"));
    EXPECT_EQ(h.undoSteps(), 3u);  // "0" fell out
    EXPECT_EQ(*h.undo(), "3");
    EXPECT_EQ(*h.undo(), "2");
    EXPECT_EQ(*h.undo(), "1");
    // At the oldest state undo gives null and stays there, which is why the redo below leads from
    // "1" to "2".
    EXPECT_EQ(h.undo(), nullptr);
    EXPECT_EQ(*h.redo(), "2");
    // "x" follows "2", so "3" and "4" can no longer be reached by redo, while undo leads back to
    // "2".
    EXPECT_TRUE(h.push("x"));
    EXPECT_EQ(h.redo(), nullptr);
    EXPECT_EQ(*h.undo(), "2");
}

TEST(EditorLevelCheck, RefusedLevelsNameTheFaultAndLeaveTheSettings) {
    // This test runs without the fixture, so it resets the statics itself, before and after.
    C::ResetStatics();
    C::sm_gravity = 12.0f;
    std::string error;
    EXPECT_TRUE(EditorLevelCheck::Loads("cam;0;0;1600;gra;30;a1+;0;0;0;", error)) << error;
    // The gravity record is valid and comes before the fault, so a check that wrote straight into
    // the settings would leave 30 behind instead of 12.
    EXPECT_FALSE(EditorLevelCheck::Loads("gra;30;a1+;0;zero;0;", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(C::sm_gravity, 12.0f);
    C::ResetStatics();
}

}  // namespace
}  // namespace menu_test
