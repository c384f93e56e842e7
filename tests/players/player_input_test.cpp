// The pilots' input: axis queries with their limits and edge memory, the gamepad button map,
// who gets the keyboard, the touch handlers, and the flags driving a ship in a local match.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "../engine/input/sdl_event_makers.h"
#include "../support/match_globals.h"
#include "common/script_misc.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "core/weapon_tables.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/input/detail/sdl_events.h"
#include "engine/input/input.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/ui/anchor.h"
#include "engine/ui/check_box.h"
#include "engine/ui/control.h"
#include "engine/ui/key_binding.h"
#include "players/pilot_key_table.h"
#include "players/script_player_control_buttons.h"
#include "players/script_player_input.h"
#include "players/script_player_input_initializer.h"
#include "players/script_player_profiles.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/script_rocket_ship.h"

namespace {

using engine::KeyCode;
using input_test::keyEvent;
using Init = scriptPlayerInputInitializer;

// One slot on its own: a player record, its input and its controls, fed by SDL events.
class SlotInputTest : public testing::Test {
protected:
    SlotInputTest() : input(PilotKeys::PilotAxisBindings()) {
        // The match settings live in statics, so they are reset both here and in the destructor; a
        // test that left its own choices behind would change what the next one starts from.
        resetMatchGlobals();
        engine.provideService(input);
        // The object's name appears in the logged messages that a test below compares word for
        // word ("for: Player1!"), so renaming it breaks that test.
        slot = &engine.createObject("Player1");
        player = &slot->addComponent<scriptPlayer>();
        in = &slot->addComponent<scriptPlayerInput>();
        // The axis names have to be in place before the first frame, because that frame builds the
        // slot's axis records from them.
        Init::SetKeyboardControls(*in);
        controls = &slot->addComponent<scriptPlayerControlButtons>();
    }
    ~SlotInputTest() override { resetMatchGlobals(); }

    // The event goes straight to the input without passing through SDL's queue, so its new state
    // can be queried on the next line, with no frame in between.
    void send(const SDL_Event& e) { engine::detail::processEvent(input, e); }
    // A frame in which the given events arrive.
    void frame(std::initializer_list<SDL_Event> events = {}) {
        // The order matters: the input's frame opens first, the events land in it, and the tick
        // then lets the components read them in that same frame.
        input.beginFrame();
        for (const SDL_Event& e : events)
            send(e);
        // There is no match controller in this fixture, so nothing takes the pulse flags back
        // after a frame. A flag set here is still set in later frames unless a handler or the test
        // clears it.
        engine.tick(0.005f);
    }
    // The id is the one the pad's SDL events carry, not the pad's number. The number is what
    // attaching returns, counted from 1, so a first pad with id 7 is read as "Joy1".
    void attachPad(SDL_JoystickID id) { ASSERT_GE(engine::detail::attachController(input, id, nullptr), 1); }

    engine::Engine engine{1};
    engine::Input input;
    engine::GameObject* slot = nullptr;
    scriptPlayer* player = nullptr;
    scriptPlayerInput* in = nullptr;
    scriptPlayerControlButtons* controls = nullptr;
};

TEST_F(SlotInputTest, LimitsAreStrictAndFilteredQueriesFireOncePerPush) {
    // The first frame builds the records for the slot's own axes; the mapping below then adds one
    // more beside them with limits of its own.
    frame();
    // Keys read exactly 1: with the limit at 1 a full press is not past it.
    in->AddInputAxisMapping("Keyboard1 - Horizontal", -1.0f, 1.0f);
    send(keyEvent(SDL_SCANCODE_RIGHT, true));
    EXPECT_FALSE(in->GetPositiveActivation("Keyboard1 - Horizontal", false));
    send(keyEvent(SDL_SCANCODE_RIGHT, false));

    // A stick just under and just over the limit.
    attachPad(7);
    send(input_test::padAxisEvent(7, SDL_CONTROLLER_AXIS_RIGHTX, 16383));  // 0.49998
    EXPECT_FALSE(in->GetPositiveActivation("Joy1 - Axis4", false));
    // -16390 is about -0.5002 of a full push, just past the limit on the negative side, while the
    // positive query on the same reading has to stay false.
    send(input_test::padAxisEvent(7, SDL_CONTROLLER_AXIS_RIGHTX, -16390));
    EXPECT_TRUE(in->GetNegativeActivation("Joy1 - Axis4", false));
    EXPECT_FALSE(in->GetPositiveActivation("Joy1 - Axis4", false));

    // Held: filtered true once, unfiltered every time; memory is per direction.
    send(input_test::padAxisEvent(7, SDL_CONTROLLER_AXIS_RIGHTX, 30000));
    // The unfiltered query in the middle must not re-arm the filtered one: the answers run true,
    // false, then true for the unfiltered, then false again while the stick stays at about 0.92.
    EXPECT_TRUE(in->GetPositiveActivation("Joy1 - Axis4", true));
    EXPECT_FALSE(in->GetPositiveActivation("Joy1 - Axis4", true));
    EXPECT_TRUE(in->GetPositiveActivation("Joy1 - Axis4", false));
    EXPECT_FALSE(in->GetPositiveActivation("Joy1 - Axis4", true));
    // The stick falls back to about 0.03 and is queried there, so the direction is seen at rest
    // and the next push counts as a new one.
    send(input_test::padAxisEvent(7, SDL_CONTROLLER_AXIS_RIGHTX, 1000));
    EXPECT_FALSE(in->GetPositiveActivation("Joy1 - Axis4", true));
    send(input_test::padAxisEvent(7, SDL_CONTROLLER_AXIS_RIGHTX, 30000));
    EXPECT_TRUE(in->GetPositiveActivation("Joy1 - Axis4", true));
}

TEST_F(SlotInputTest, MissingAndRepeatedAxisNamesWarnAndQueriesStayFalse) {
    // The log has to be on before the first frame, as the repeated name is reported while the
    // records are being built. The switch is a static, so it is turned off again once the output
    // is taken.
    scriptMisc::sm_printDebugLog = true;
    testing::internal::CaptureStderr();
    frame();  // builds the records: "Keyboard - Vertical" is named twice
    in->AddInputAxisMapping("", -0.5f, 0.5f);
    EXPECT_FALSE(in->GetPositiveActivation("", false));
    EXPECT_FALSE(in->GetNegativeActivation("No such axis", false));
    const std::string log = testing::internal::GetCapturedStderr();
    scriptMisc::sm_printDebugLog = false;
    EXPECT_NE(log.find("NOTE! Mapping for Keyboard - Vertical already defined for: Player1! Skipping ..."),
              std::string::npos);
    EXPECT_NE(log.find("some mapping missing for: Player1!"), std::string::npos);
    EXPECT_NE(log.find("no axis \"No such axis\" for: Player1"), std::string::npos);
    // The count also shows that neither the empty name nor the query for an unknown axis left a
    // record behind.
    EXPECT_EQ(in->m_axes.size(), 8u);  // nine fields, one shared axis
}

TEST_F(SlotInputTest, ButtonMapFollowsTheKeyBaseAndSkipsButtonSix) {
    scriptPlayerInput& other = engine.createObject("Player3").addComponent<scriptPlayerInput>();
    // Slots count from 0 and pads from 1, so index 2 reads pad 3: its "buttonExit" is button 7 of
    // pad 3, where the first slot has button 7 of pad 1.
    Init::SetSlotControls(other, 2);
    frame();
    const std::pair<const char*, int> expected[] = {
        {"buttonWeapon1", 0}, {"buttonSuicide", 1}, {"buttonWeapon2", 2}, {"CheckBoxInFlightGUI", 3},
        {"buttonZoomOut", 4}, {"buttonZoomIn", 5},  {"buttonExit", 7},
    };
    // Comparing the size is what proves that button 6 has no entry: the seven names cover buttons
    // 0 to 5 and 7, and an eighth would pass unnoticed in the loop below.
    ASSERT_EQ(other.m_gamepadButtonMap.size(), std::size(expected));
    for (const auto& [name, button] : expected) {
        EXPECT_EQ(other.m_gamepadButtonMap.at(name), engine::gamepadButton(3, button)) << name;
        EXPECT_EQ(in->m_gamepadButtonMap.at(name), engine::gamepadButton(1, button)) << name;
    }
}

TEST_F(SlotInputTest, KeyboardVerticalThrustsUpFiresGunTwoDownAndHorizontalTurns) {
    frame({keyEvent(SDL_SCANCODE_UP, true)});
    EXPECT_TRUE(player->m_buttonThrustEnabled);
    EXPECT_FALSE(player->m_buttonFire2Enabled);
    // The lone keyboard set reads the arrows and the letter keys as the same axes: Up gave thrust
    // above, and S now pushes the same vertical axis down for gun two.
    frame({keyEvent(SDL_SCANCODE_UP, false), keyEvent(SDL_SCANCODE_S, true), keyEvent(SDL_SCANCODE_A, true)});
    EXPECT_TRUE(player->m_buttonFire2Enabled);
    EXPECT_TRUE(player->m_buttonLeftEnabled);
    frame({keyEvent(SDL_SCANCODE_A, false), keyEvent(SDL_SCANCODE_RIGHT, true),
           keyEvent(SDL_SCANCODE_SPACE, true)});
    EXPECT_TRUE(player->m_buttonRightEnabled);
    // Letting go of A is not what clears this flag, since pulses outlast their keys; the turn to
    // the right takes the pending left turn back, so both are not set together.
    EXPECT_FALSE(player->m_buttonLeftEnabled);
    EXPECT_TRUE(player->m_buttonFire1Enabled);
    // Pulses stay set until the match controller acts on them, even after the keys come up.
    frame({keyEvent(SDL_SCANCODE_RIGHT, false), keyEvent(SDL_SCANCODE_SPACE, false),
           keyEvent(SDL_SCANCODE_S, false)});
    EXPECT_TRUE(player->m_buttonRightEnabled && player->m_buttonFire1Enabled &&
                player->m_buttonFire2Enabled && player->m_buttonThrustEnabled);
}

TEST_F(SlotInputTest, GamepadStickTriggerAndButtonsWithoutAnInterface) {
    attachPad(3);
    // No interface root is set, so there are no on-screen buttons to bind to and the pad writes
    // the player's flags itself. A is button 0 (weapon 1) and the left shoulder is button 4 (zoom
    // out) in the map tested above.
    frame({input_test::padAxisEvent(3, SDL_CONTROLLER_AXIS_LEFTX, -30000),
           input_test::padAxisEvent(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000),
           input_test::padButtonEvent(3, SDL_CONTROLLER_BUTTON_A, true),
           input_test::padButtonEvent(3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true)});
    EXPECT_TRUE(player->m_buttonLeftEnabled);
    EXPECT_TRUE(player->m_buttonThrustEnabled);
    EXPECT_TRUE(player->m_buttonFire1Down);
    EXPECT_TRUE(player->m_buttonZoomOutDown);
    frame({input_test::padButtonEvent(3, SDL_CONTROLLER_BUTTON_A, false),
           input_test::padButtonEvent(3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false),
           input_test::padButtonEvent(3, SDL_CONTROLLER_BUTTON_START, true)});
    // The two kinds of flag differ here: a "Down" flag follows the button and falls with its
    // release, while an "Enabled" flag such as the exit is a pulse that waits to be acted on.
    EXPECT_FALSE(player->m_buttonFire1Down);
    EXPECT_FALSE(player->m_buttonZoomOutDown);
    EXPECT_TRUE(player->m_buttonExitEnabled);
}

TEST_F(SlotInputTest, GamepadButtonsBindToTheActiveOnScreenButtonOnly) {
    engine::GameObject& root = engine.createObject("UIRoot", slot);
    engine::GameObject& left = engine.createObject("Panel, Weapons - Left", &root);
    engine::GameObject& right = engine.createObject("Panel, Weapons - Right", &root);
    // Both panels hold a button of the same name, and the hidden one is created first, so a search
    // by name that ignored whether a panel is active would bind the wrong one.
    auto& hidden = engine.createObject("buttonWeapon1", &left).addComponent<engine::KeyBinding>();
    auto& shown = engine.createObject("buttonWeapon1", &right).addComponent<engine::KeyBinding>();
    engine.createObject("buttonZoomIn", &right);  // no key binding
    left.setActive(false);
    // The root is set before the first frame so that the input finds the buttons when it comes to
    // bind them.
    player->m_uiRoot = &root;
    attachPad(4);
    frame({input_test::padButtonEvent(4, SDL_CONTROLLER_BUTTON_A, true),
           input_test::padButtonEvent(4, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true)});
    // The shown button has a key binding but no control to pass a press on. That is why the fire
    // flag can stay false below, which shows that the pad leaves a bound button's work to the
    // screen.
    EXPECT_EQ(shown.key(), KeyCode::Joystick1Button0);
    EXPECT_EQ(hidden.key(), KeyCode::None);
    // The on-screen button now owns button 0; the zoom button cannot take its button, so the
    // pad works the zoom itself.
    EXPECT_FALSE(player->m_buttonFire1Down);
    EXPECT_TRUE(player->m_buttonZoomInDown);
}

TEST_F(SlotInputTest, TouchHandlersHoldPulseAndIgnoreAnAIPilotButForExit) {
    // Left held, then right: only right is held; releasing right leaves no turn.
    controls->OnButtonMessageLeft();
    controls->OnButtonMessageRight();
    EXPECT_FALSE(player->m_buttonLeftDown);
    EXPECT_TRUE(player->m_buttonRightDown);
    controls->OnButtonMessageRightRelease();
    EXPECT_FALSE(player->m_buttonLeftDown || player->m_buttonRightDown);

    using C = scriptPlayerControlButtons;
    using Call = void (*)(C&);
    // Pairs a press and its release with the flag they work on. The lambdas capture nothing, so
    // they convert to plain function pointers and one loop can run through them all.
    struct Held {
        Call press;
        Call release;
        bool scriptPlayer::*flag;
    };
    const Held held[] = {
        {[](C& c) { c.OnButtonMessageThrust(); }, [](C& c) { c.OnButtonMessageThrustRelease(); },
         &scriptPlayer::m_buttonThrustDown},
        {[](C& c) { c.OnButtonMessageWeapon1(); }, [](C& c) { c.OnButtonMessageWeapon1Release(); },
         &scriptPlayer::m_buttonFire1Down},
        {[](C& c) { c.OnButtonMessageWeapon2(); }, [](C& c) { c.OnButtonMessageWeapon2Release(); },
         &scriptPlayer::m_buttonFire2Down},
        {[](C& c) { c.OnButtonZoomOutPress(); }, [](C& c) { c.OnButtonZoomOutRelease(); },
         &scriptPlayer::m_buttonZoomOutDown},
        {[](C& c) { c.OnButtonZoomInPress(); }, [](C& c) { c.OnButtonZoomInRelease(); },
         &scriptPlayer::m_buttonZoomInDown},
    };
    for (const Held& h : held) {
        h.press(*controls);
        EXPECT_TRUE(player->*h.flag);
        h.release(*controls);
        EXPECT_FALSE(player->*h.flag);
    }
    // The gun buttons map up to plus and down to minus, but the ship buttons map up to left and
    // down to right.
    const std::pair<Call, bool scriptPlayer::*> pulses[] = {
        {[](C& c) { c.OnButtonMessageWeapon1Down(); }, &scriptPlayer::m_buttonChangeGun1MinusEnabled},
        {[](C& c) { c.OnButtonMessageWeapon1Up(); }, &scriptPlayer::m_buttonChangeGun1PlusEnabled},
        {[](C& c) { c.OnButtonMessageWeapon2Down(); }, &scriptPlayer::m_buttonChangeGun2MinusEnabled},
        {[](C& c) { c.OnButtonMessageWeapon2Up(); }, &scriptPlayer::m_buttonChangeGun2PlusEnabled},
        {[](C& c) { c.OnButtonMessageShipUp(); }, &scriptPlayer::m_buttonChangeShipLeftEnabled},
        {[](C& c) { c.OnButtonMessageShipDown(); }, &scriptPlayer::m_buttonChangeShipRightEnabled},
    };
    for (const auto& [handler, flag] : pulses) {
        handler(*controls);
        EXPECT_TRUE(player->*flag);
        // Nothing in this fixture uses up a pulse, so it is cleared by hand. The AI check further
        // down needs the gun 1 flag to start false, or it could not tell that the handler ignored
        // the press.
        player->*flag = false;
    }

    // Self-destruct needs a ship and no death countdown.
    controls->OnButtonMessageSuicide();
    // This slot has no ship at all, so the request is refused.
    EXPECT_FALSE(player->m_buttonSuicideEnabled);

    player->m_ai = true;
    controls->OnButtonMessageThrust();
    controls->OnButtonMessageWeapon1Up();
    controls->OnButtonMessageLeft();
    EXPECT_FALSE(player->m_buttonThrustDown || player->m_buttonChangeGun1PlusEnabled ||
                 player->m_buttonLeftDown);
    controls->OnButtonMessageExit();
    EXPECT_TRUE(player->m_buttonExitEnabled);
}

TEST(LoneHuman, GetsTheKeyboardWhicheverSlotItSitsIn) {
    struct Case {
        int locals;
        std::array<bool, 4> human;
        int expected;
    };
    // The result is the index of the single human among the first `locals` slots, and -1 for none
    // or for several. With 3 locals, humans in slots 1 and 2 give -1; with 2 locals, a human in
    // slot 2 lies outside the range and gives -1 as well.
    const Case cases[] = {
        {1, {true, false, false, false}, 0},  {2, {true, false, false, false}, 0},
        {2, {false, true, false, false}, 1},  {3, {false, false, true, false}, 2},
        {3, {false, true, true, false}, -1},  {4, {false, false, false, true}, 3},
        {4, {true, true, true, true}, -1},    {2, {false, false, false, false}, -1},
        {2, {false, false, true, false}, -1},  // a slot beyond the local ones does not count
    };
    for (const Case& c : cases)
        EXPECT_EQ(Init::LoneHumanSlot(c.human, c.locals), c.expected) << "locals " << c.locals;
}

// ---------------------------------------------------------------- in a local match

const char* kLevel =
    "cam;0;0;900;scr;1;1;gra;100;a0;0;0;0;4;-1500;-900;1500;-900;1500;-400;-1500;-400;"
    "a1;-1000;-300;a1;1000;-300;";

class MatchInputTest : public testing::Test {
protected:
    // The transport comes from the hub and the network is built on the transport, so the members
    // must stay declared in the order hub, transport, network.
    MatchInputTest() : transport(hub.createTransport()), network(*transport, config()) {
        resetMatchGlobals();
        engine.provideService(network);
        engine.provideService(input);
        scenes::registerScenes(engine);
    }
    ~MatchInputTest() override { resetMatchGlobals(); }
    // Static because it is called in the constructor's initialiser list, before the fixture is
    // complete. The clock stands at 0, so the network's time does not depend on how fast the test
    // runs.
    static engine::NetworkConfig config() {
        engine::NetworkConfig c;
        c.clock = [] { return 0.0; };
        return c;
    }

    void start(int players, std::array<bool, 4> ai = {}) {
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
        PlayTypeSelectionState::sm_localPlayerCount = players;
        for (int k = 0; k < 4; ++k) {
            *PlayTypeSelectionState::ProfileID(k) = k;
            *PlayTypeSelectionState::ProfileAI(k) = ai[static_cast<size_t>(k)];
        }
        scriptMatchData::sm_levels[0] = 1;
        scriptMatchData::sm_levelNames[0] = "CAVE;2-4 PLAYERS";
        ASSERT_TRUE(scriptMatchData::InitMatch(true));
        // Written after InitMatch, so this text is the level the scene reads, whatever InitMatch
        // left in the entry.
        scriptMatchData::sm_levelData[0] = kLevel;
        for (int k = 0; k < players; ++k)
            scriptMatchData::AddRemotePlayer("P" + std::to_string(k), "", me(), k, 0, 0, 0, 0, 0xFF0000);
        // The server must be up and the players registered before the scene loads. It runs over
        // the in-process transport, so no real network is involved.
        ASSERT_EQ(network.initializeServer(0, 25000), engine::ConnectionError::None);
        scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
        // Waits for the match to be running, for at most 200 steps, which is 4 seconds of game
        // time.
        for (int i = 0;
             i < 200 && !(scriptGameController::sm_this && scriptGameController::sm_this->m_gameIsOn); ++i)
            step();
        ASSERT_NE(scriptGameController::sm_this, nullptr);
        // A few more steps for the ships to appear, which the loop below requires of each slot.
        step(3);
        for (int k = 0; k < players; ++k)
            ASSERT_NE(slot(k).RocketShip(), nullptr) << k;
    }
    // One frame with a physics step, after the events given.
    void step(int n = 1, std::initializer_list<SDL_Event> events = {}) {
        // The events are sent again in each of the n steps. For a single press, callers give it to
        // a step of 1 and then step on without events; the key stays down until its release is
        // sent.
        for (int i = 0; i < n; ++i) {
            network.poll();
            input.beginFrame();
            for (const SDL_Event& e : events)
                engine::detail::processEvent(input, e);
            engine.tick(0.02f);
        }
    }
    // Steps until the ship has rested on the ground for a few steps (a forced landing in the
    // air would end at the next step, as the ship still falls).
    void settle(const scriptRocketShip& ship) {
        // Gives up after 600 steps (12 seconds) without failing, so callers check afterwards that
        // the ship has landed.
        for (int i = 0, still = 0; i < 600 && still < 5; ++i) {
            step();
            const engine::Vec2 v = ship.Velocity();
            // Compares the squared speed, so the limit is a speed of 0.1: a velocity of (0.06,
            // 0.06) gives 0.0072 and counts as still, (0.08, 0.08) gives 0.0128 and starts the
            // count over. Five in a row are needed, as a ship can be slow for a moment at the top
            // of its path.
            still = v.x * v.x + v.y * v.y < 0.01f ? still + 1 : 0;
        }
    }
    // All the slots are registered under the server's own id, which makes each of them a local
    // pilot.
    static std::string me() { return engine::kServerPlayer.toString(); }
    scriptPlayer& slot(int k) { return *scriptGameController::sm_this->m_players.at(static_cast<size_t>(k)); }
    scriptPlayerInput& inputOf(int k) { return *slot(k).gameObject().getComponent<scriptPlayerInput>(); }

    engine::InProcessHub hub{[] { return 0.0; }};
    std::unique_ptr<engine::InProcessTransport> transport;
    engine::Network network;
    engine::Input input;
    // Declared last so that it is destroyed first, while the network and the input it was given as
    // services still exist.
    engine::Engine engine{3};
};

TEST_F(MatchInputTest, ALoneHumanFliesWithTheKeyboardAndGamepadOne) {
    start(1);
    EXPECT_EQ(inputOf(0).AxisShooting1, "Fire");
    scriptRocketShip* ship = slot(0).RocketShip();
    const float before = ship->Rotation();
    step(1, {keyEvent(SDL_SCANCODE_LEFT, true)});
    step(5);
    // A turn to the left raises the rotation and a turn to the right lowers it; the other steering
    // tests rely on the same sign.
    EXPECT_GT(ship->Rotation(), before);
    step(1, {keyEvent(SDL_SCANCODE_LEFT, false)});
    // One more step after the release uses up any left pulse still waiting, so the heading read
    // next is not disturbed by it.
    step();
    const float heading = ship->Rotation();
    // The pad is attached in the middle of the match and becomes number 1, so a lone human has it
    // alongside the keyboard without any new setup.
    ASSERT_GE(engine::detail::attachController(input, 11, nullptr), 1);
    step(1, {input_test::padAxisEvent(11, SDL_CONTROLLER_AXIS_LEFTX, 32000)});
    step(5);
    EXPECT_LT(ship->Rotation(), heading);
}

TEST_F(MatchInputTest, TwoPilotsShareTheKeyboardAndAThirdOnlyGetsItsPad) {
    start(3);
    scriptRocketShip* a = slot(0).RocketShip();
    scriptRocketShip* b = slot(1).RocketShip();
    scriptRocketShip* c = slot(2).RocketShip();
    const float ra = a->Rotation(), rb = b->Rotation(), rc = c->Rotation();
    // With several humans the keyboard is split: the letters belong to the second slot and the
    // arrows to the first. In the lone pilot's set A would turn the first ship too, so its
    // unchanged heading shows the split is in force.
    step(1, {keyEvent(SDL_SCANCODE_A, true)});
    step(5);
    EXPECT_FLOAT_EQ(a->Rotation(), ra);
    EXPECT_GT(b->Rotation(), rb);
    EXPECT_FLOAT_EQ(c->Rotation(), rc);
    step(1, {keyEvent(SDL_SCANCODE_A, false), keyEvent(SDL_SCANCODE_LEFT, true)});
    step(5);
    EXPECT_GT(a->Rotation(), ra);
}

TEST_F(MatchInputTest, OnlySlotThreeHumanGetsTheKeyboardSet) {
    start(3, {true, true, false, false});
    EXPECT_EQ(inputOf(2).AxisShooting1, "Fire");
    // The lone human reads pad 1 although it sits in the third slot, which would otherwise read
    // pad 3. The first slot keeps its own keys and the same pad, and this does no harm to its
    // flight because an AI pilot's keys are not acted on.
    EXPECT_EQ(inputOf(2).m_keyBasePlayer, KeyCode::Joystick1Button0);
    EXPECT_EQ(inputOf(0).m_keyBasePlayer, KeyCode::Joystick1Button0);
    EXPECT_EQ(inputOf(0).AxisShooting1, std::string(PilotKeys::KEYS1_FIRE));
}

TEST_F(MatchInputTest, PulsesSetManyTimesActOnceAndSurviveFramesWithoutAStep) {
    start(1);
    scriptPlayerControlButtons& controls = *slot(0).gameObject().getComponent<scriptPlayerControlButtons>();
    const int gun = slot(0).m_gun1;
    // Three presses set the same flag, so the match controller finds one request and moves one gun
    // on, not three.
    controls.OnButtonMessageWeapon1Up();
    controls.OnButtonMessageWeapon1Up();
    controls.OnButtonMessageWeapon1Up();
    // Frames too short for a physics step leave the pulse waiting.
    for (int i = 0; i < 2; ++i) {
        input.beginFrame();
        engine.tick(0.001f);
    }
    EXPECT_TRUE(slot(0).m_buttonChangeGun1PlusEnabled);
    EXPECT_EQ(slot(0).m_gun1, gun);
    step(3);
    EXPECT_EQ(slot(0).m_gun1, scriptGameController::ROVOD_ChangeGun(gun, 1));
    EXPECT_FALSE(slot(0).m_buttonChangeGun1PlusEnabled);

    // Self-destruct by the gamepad's button 1, and the ship goes.
    ASSERT_GE(engine::detail::attachController(input, 5, nullptr), 1);
    // B is button 1, which the button map gives to "buttonSuicide".
    step(1, {input_test::padButtonEvent(5, SDL_CONTROLLER_BUTTON_B, true)});
    step(2);
    EXPECT_EQ(slot(0).RocketShip(), nullptr);
    // The ship is already gone, so the handler must refuse; a pulse accepted now would wait and
    // blow up the next ship.
    controls.OnButtonMessageSuicide();  // during the death countdown
    EXPECT_FALSE(slot(0).m_buttonSuicideEnabled);
}

TEST_F(MatchInputTest, TheKeysOfASlotTheAIFliesDoNotSteerIt) {
    start(2, {false, true, false, false});
    EXPECT_EQ(inputOf(0).AxisShooting1, "Fire");  // the lone human has the whole keyboard
    scriptRocketShip* bot = slot(1).RocketShip();
    const float heading = bot->Rotation();
    step(1, {keyEvent(SDL_SCANCODE_A, true)});
    step(5);
    EXPECT_FALSE(slot(1).m_buttonLeftEnabled);
    EXPECT_FLOAT_EQ(bot->Rotation(), heading);
    // The same key belongs to the lone human's set, so this turn shows that the press did arrive
    // and the bot's steady heading is not due to a lost event.
    EXPECT_GT(slot(0).RocketShip()->Rotation(), 0.0f);
}

TEST_F(MatchInputTest, OnAPlainBaseTheGunAxisStepsOncePerPushAndTurningRests) {
    start(1);
    ASSERT_GE(engine::detail::attachController(input, 9, nullptr), 1);
    scriptPlayer& p = slot(0);
    scriptRocketShip* ship = p.RocketShip();
    const int gun = p.m_gun1;
    const SDL_Event dpadRight = input_test::padButtonEvent(9, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    const SDL_Event dpadRightUp = input_test::padButtonEvent(9, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);

    // In flight the gun axis does nothing.
    step(1, {dpadRight});
    step(3);
    EXPECT_EQ(p.m_gun1, gun);
    step(1, {dpadRightUp});

    // Let it come to rest on the ground and stand it on a plain base (the timer stands for
    // the time in contact with the base's pad).
    auto standing = [&](int n, std::initializer_list<SDL_Event> events = {}) {
        // The timer is refilled before each step, since the ship is not really touching a base's
        // pad. The events go with the first step alone, because a repeated press would blur the
        // test of one change per push.
        for (int i = 0; i < n; ++i) {
            ship->m_landingTimer = ship->m_landingTimeLimit;
            step(1, i == 0 ? events : std::initializer_list<SDL_Event>{});
        }
    };
    settle(*ship);
    ship->m_landedBaseType = 0;
    for (int i = 0; i < 400 && !ship->m_landed; ++i)
        standing(1);
    ASSERT_TRUE(ship->m_landed);
    ASSERT_TRUE(slot(0).gameObject().getComponent<scriptPlayerControlButtons>()->LandedBaseControlsShowing());
    // The d-pad is held for eleven steps and must still give a single gun change. The left key
    // goes down here as well and is not released again in this test.
    standing(1, {dpadRight, keyEvent(SDL_SCANCODE_LEFT, true)});
    standing(10);
    EXPECT_EQ(p.m_gun1, scriptGameController::ROVOD_ChangeGun(gun, 1));
    EXPECT_FALSE(p.m_buttonLeftEnabled);
    EXPECT_TRUE(ship->m_landed);
    // The release lets the axis rest, so the next push counts as new and brings the gun two on
    // from the first.
    standing(1, {dpadRightUp});
    standing(3, {dpadRight});
    EXPECT_EQ(p.m_gun1, scriptGameController::ROVOD_ChangeGun(gun, 2));

    // On a repair shop the turning axis works and the gun axis rests.
    ship->m_landedBaseType = 1;
    // Released and pushed again, so an unchanged gun comes from the kind of base and not from the
    // axis still being held.
    standing(1, {dpadRightUp});
    standing(1, {dpadRight});
    // The left key has been down since the plain base, so the change of base type is enough to let
    // it through.
    EXPECT_TRUE(p.m_buttonLeftEnabled);
    standing(2);
    EXPECT_EQ(p.m_gun1, scriptGameController::ROVOD_ChangeGun(gun, 2));
}

// ---------------------------------------------------------------- the landed controls in a match

engine::GameObject* shownNamed(engine::GameObject* root, std::string_view name) {
    // Searches depth first and skips an inactive object with everything under it, so a match is
    // one that is really on display. The root's own name and state are not looked at, and null
    // means nothing shown has that name.
    for (engine::GameObject* c : root->children()) {
        if (!c->activeSelf())
            continue;
        if (c->name() == name)
            return c;
        if (engine::GameObject* f = shownNamed(c, name))
            return f;
    }
    return nullptr;
}

// A touch on an on-screen button, as a finger gives it: press, then lift over it.
void tap(scriptPlayer& p, std::string_view button) {
    engine::GameObject* o = shownNamed(p.m_uiRoot, button);
    ASSERT_NE(o, nullptr) << button;
    auto* control = o->getComponent<engine::Control>();
    // The control has to accept the press. The handler just sets a pulse, so callers must step the
    // match before they look for the result.
    ASSERT_TRUE(control->pointerDown()) << button;
    control->pointerUp(true, true);
}

TEST_F(MatchInputTest, LandedControlsComeWithAPlainBaseStepGunsRoundAndGoAtTakeOff) {
    start(1);
    scriptPlayer& p = slot(0);
    auto& controls = *p.gameObject().getComponent<scriptPlayerControlButtons>();
    scriptRocketShip* ship = p.RocketShip();
    controls.InitInFlightHUDCheckbox(false);  // touch controls switched off
    step(2);
    engine::GameObject* thrustPicture =
        scriptMisc::FindChildRecursive(shownNamed(p.m_uiRoot, "buttonThrust"), "Background", true);
    // The button itself stays active while its picture is hidden, and so the picture is looked up
    // with a search that also returns inactive objects.
    ASSERT_NE(thrustPicture, nullptr);
    EXPECT_FALSE(thrustPicture->activeSelf());
    EXPECT_FALSE(controls.m_shipLeftButton->activeSelf());

    auto standing = [&](int n, int baseType = 0) {
        for (int i = 0; i < n; ++i) {
            ship->m_landedBaseType = baseType;
            ship->m_landingTimer = ship->m_landingTimeLimit;
            step();
        }
    };
    // A repair shop shows no landed controls.
    settle(*ship);
    for (int i = 0; i < 400 && !ship->m_landed; ++i)
        standing(1, 1);
    ASSERT_TRUE(ship->m_landed);
    EXPECT_FALSE(controls.m_landedButtonsVisible);

    // The base type changes from repair shop to plain under a ship that is already landed, and
    // that alone must bring the controls up.
    standing(30);  // settled: the ship rests still
    ASSERT_TRUE(ship->m_landed);
    EXPECT_TRUE(controls.m_landedButtonsVisible);
    EXPECT_TRUE(controls.m_shipLeftButton->activeSelf());
    // The touch controls were switched off above, yet landing on a plain base shows them.
    EXPECT_TRUE(thrustPicture->activeSelf());
    // The ship's own description comes up on landing.
    EXPECT_TRUE(p.m_infoBoxShown);
    EXPECT_FALSE(p.m_infoBoxInfoTitle.empty());

    // The gun buttons step round at both ends, one gun per tap, and name the new gun.
    p.m_gun1 = GunIds::GUNS_MAX - 1;
    // The guns start at the two ends of the list, so plus one from the last must give 0 and minus
    // one from 0 must give the last.
    p.m_gun2 = 0;
    tap(p, "buttonWeapon1_up");
    standing(2);
    EXPECT_EQ(p.m_gun1, 0);
    EXPECT_EQ(p.m_infoBoxInfoTitle, WeaponTables::GUN_NAME[0]);
    tap(p, "buttonWeapon2_down");
    standing(2);
    EXPECT_EQ(p.m_gun2, GunIds::GUNS_MAX - 1);
    EXPECT_EQ(p.m_infoBoxInfoTitle, WeaponTables::GUN_NAME[GunIds::GUNS_MAX - 1]);

    // The ship buttons change the type; the new ship still stands there with its controls.
    const int type = p.m_rocketShipType;
    tap(p, "buttonShip_up");
    // One step and no more: the change puts a new ship in the slot, and `standing` writes through
    // the old pointer, so the ship has to be fetched again before anything else uses it.
    standing(1);
    ship = p.RocketShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_NE(p.m_rocketShipType, type);

    // Take-off: everything goes, the switched-off touch controls too.
    ship->ROVOD_LeaveBase();
    // -1 stands for no base. From here the plain step is used, as `standing` would set the base
    // and the timer again and hold the ship down.
    ship->m_landedBaseType = -1;
    step(2);
    EXPECT_FALSE(controls.m_landedButtonsVisible);
    EXPECT_FALSE(controls.m_shipLeftButton->activeSelf());
    EXPECT_FALSE(thrustPicture->activeSelf());
}

TEST_F(MatchInputTest, GamepadButtonThreeTicksTheControlsCheckBox) {
    start(1);
    scriptPlayer& p = slot(0);
    auto& controls = *p.gameObject().getComponent<scriptPlayerControlButtons>();
    ASSERT_NE(controls.m_checkBoxInFlightGUI, nullptr);
    const bool before = controls.m_wantedInFlightGUIVisiblity;
    ASSERT_GE(engine::detail::attachController(input, 4, nullptr), 1);
    // Y is button 3, which the map gives to the check box.
    step(1, {input_test::padButtonEvent(4, SDL_CONTROLLER_BUTTON_Y, true)});
    step(1, {input_test::padButtonEvent(4, SDL_CONTROLLER_BUTTON_Y, false)});
    step();
    // The wish, the box and the pilot's stored profile must all change together, and just once for
    // a press and release. Comparing with the earlier value keeps the test independent of the
    // default.
    EXPECT_EQ(controls.m_wantedInFlightGUIVisiblity, !before);
    EXPECT_EQ(controls.m_checkBoxInFlightGUI->value(), !before);
    EXPECT_EQ(scriptPlayerProfiles::sm_showInFlightHUD[static_cast<size_t>(p.m_usedPlayerProfileID)],
              !before);
}

TEST_F(MatchInputTest, TabletPlayTurnsEachDisplayTowardItsPilot) {
    // Set before the match starts, since the displays take their turn from it when the slots are
    // set up.
    PlayTypeSelectionState::sm_rotateOtherScreen180 = true;
    start(2);
    struct Case {
        int slot;
        int turn;
        engine::AnchorSide statusCorner;
    };
    // A quarter turn moves each corner to the next one: clockwise takes the top left to the top
    // right, and counter-clockwise takes it to the bottom left.
    const Case cases[] = {{0, scriptPlayer::HUD_TURN_CLOCKWISE, engine::AnchorSide::TopRight},
                          {1, scriptPlayer::HUD_TURN_COUNTER_CLOCKWISE, engine::AnchorSide::BottomLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(slot(c.slot).m_hudQuarterTurn, c.turn);
        // The anchor keeps its name when the display turns and just its side changes, so it is
        // still found under its unturned corner.
        engine::GameObject* status = shownNamed(slot(c.slot).m_uiRoot, "Anchor, top-left");
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->getComponent<engine::Anchor>()->side(), c.statusCorner);
    }
}

}  // namespace
