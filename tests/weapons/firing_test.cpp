// Firing in a running local match: fire rates and first-press fire, the 0.5 s rule, what may
// fire while specials run, spreads and launch speeds, the electrifier, explosions on ships and
// projectiles, and the sender checks of the weapon calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../ships/match_level.h"
#include "../support/match_globals.h"
#include "common/identifiers/land_types.h"
#include "common/script_misc.h"
#include "core/script_camera_light_manager.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "players/script_player_profiles.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/rocket_ship_factory.h"
#include "ships/script_rocket_ship.h"
#include "weapons/script_bullet.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_object_factory.h"
#include "world/terrain_hash.h"

namespace {

using GC = scriptGameController;

// ---------------------------------------------------------------- rules without a match

struct MayFireCase {
    // One row is a state of a lone ship and the question whether slot 0 may fire gun. The special,
    // if there is one, runs in slot 1, so the answer also has to take the other slot into account.
    const char* what;
    int gun;
    int special;  // active in slot 1, or -1
    float heat;   // of slot 0
    float lockedTimer;
    float fuel;
    bool inWater;
    bool may;
};

// Asks the rule directly, without a match or a frame loop: each row builds a ship, sets its state
// and makes one call.
TEST(GunRules, WhatMayFireWhileGunsAreHotLockedOrSpecialsRun) {
    engine::Engine e;
    scriptRocketShip::sm_instances.clear();
    // Being hot is no bar to switching a special off: the heal row has a heat of 3, above the 2
    // that stops the machine gun, and may still fire.
    const MayFireCase cases[] = {
        {"a cool free gun", GC::GUN_MACHINE_GUN, -1, 0.0f, 0.0f, 50.0f, false, true},
        {"at its heat limit", GC::GUN_MACHINE_GUN, -1, 2.0f, 0.0f, 50.0f, false, false},
        {"guns locked", GC::GUN_BIG_ROCKET, -1, 0.0f, 0.1f, 50.0f, false, false},
        {"cloaking without fuel", GC::GUN_CAMOUFLAGE, -1, 0.0f, 0.0f, 0.0f, false, false},
        {"megathrust blocks other guns", GC::GUN_MACHINE_GUN, GC::GUN_MEGATHRUST, 0.0f, 0.0f, 50.0f, false,
         false},
        {"warp locks the other guns", GC::GUN_MINES, GC::GUN_WARP, 0.0f, 0.0f, 50.0f, false, false},
        {"warp can be switched off while locked", GC::GUN_WARP, GC::GUN_WARP, 0.0f, 0.5f, 50.0f, false, true},
        {"an active heal can be switched off when hot", GC::GUN_HEAL, GC::GUN_HEAL, 3.0f, 0.0f, 50.0f, false,
         true},
        {"flamer in water", GC::GUN_FLAMER, -1, 0.0f, 0.0f, 50.0f, true, false},
        {"other guns in water", GC::GUN_MINI_ROCKETS, -1, 0.0f, 0.0f, 50.0f, true, true},
    };
    for (const MayFireCase& c : cases) {
        SCOPED_TRACE(c.what);
        scriptRocketShip& ship = CreateRocketShipObject(e, {});
        // Clears the lock before the special starts, so that the row's own lockedTimer, set
        // further down, is the one that counts.
        ship.m_gunsLockedTimer = 0.0f;
        if (c.special >= 0) {
            ship.ROVOD_ActivateSpecialWeapon(1, c.special, 5.0f);
            ship.ROVOD_Step(0.02f);  // the ship's own step raises the heat its specials lock
        }
        // The larger value is kept. A plain assignment of the row's 0 would wipe out the heat that
        // an active special has just put on this slot.
        ship.m_gunOverheat1 = std::max(ship.m_gunOverheat1, c.heat);
        // Written after the ship's step, so the value the rule sees is exactly the one in the
        // table and not one the step has counted down.
        ship.m_gunsLockedTimer = c.lockedTimer;
        ship.m_fuel = c.fuel;
        // The ship forgets its water mark at the end of its step; the last step's mark counts.
        ship.m_insideLandOld = c.inWater ? LandTypeIds::TYPE_WATER : -1;
        EXPECT_EQ(GC::ROVOD_GunMayFire(ship, c.gun, 0), c.may);
        // No engine tick runs in this test, so the ship has to be removed at once rather than at
        // the end of a frame.
        e.destroyImmediate(&ship.gameObject());
    }
    scriptRocketShip::sm_instances.clear();
}

TEST(GunRules, LaunchSpeedIsAFloorAndForwardSpeedAdds) {
    const engine::Vec2 up{0.0f, 1.0f};
    // Flying backwards fast: still the launch speed, along the gun.
    EXPECT_EQ(GC::LaunchVelocity(up, 500.0f, {0.0f, -2000.0f}), (engine::Vec2{0.0f, 500.0f}));
    // Plain addition would leave 100 forward; the result is raised to the launch speed of 500.
    EXPECT_EQ(GC::LaunchVelocity(up, 500.0f, {0.0f, -400.0f}), (engine::Vec2{0.0f, 500.0f}));
    // Flying forward at 300 adds in full: 500 + 300 = 800.
    EXPECT_EQ(GC::LaunchVelocity(up, 500.0f, {0.0f, 300.0f}), (engine::Vec2{0.0f, 800.0f}));
    // Sideways drift that leaves it faster is kept.
    const engine::Vec2 v = GC::LaunchVelocity(up, 500.0f, {400.0f, 0.0f});
    // The sideways 400 stays because the sum, about 640, is faster than the launch speed of 500.
    EXPECT_FLOAT_EQ(v.x, 400.0f);
    EXPECT_FLOAT_EQ(v.y, 500.0f);
}

// ---------------------------------------------------------------- in a match

class FiringTest : public testing::Test {
protected:
    // Builds the network on an in-process transport and registers the scenes, but loads none; a
    // test calls start() for that. The globals are reset first, so nothing from an earlier test is
    // seen while the scenes are registered.
    FiringTest() : transport(hub.createTransport()), network(*transport, config()) {
        resetMatchGlobals();
        // shots() reads these counters as they stand, so a test can expect exact numbers only when
        // they begin at zero.
        scriptPlayerProfiles::sm_matchGunFired = {};
        engine.provideService(network);
        scenes::registerScenes(engine);
    }
    // The body runs before the members are destroyed, so the globals are reset while the engine
    // and its objects still exist.
    ~FiringTest() override { resetMatchGlobals(); }
    // A clock that stands at 0 keeps real time out of the network; game time moves by the engine's
    // ticks alone.
    static engine::NetworkConfig config() {
        engine::NetworkConfig c;
        c.clock = [] { return 0.0; };
        return c;
    }

    // Brings up a local match and returns when it is running and each player has a ship. The level
    // choice is set before InitMatch, and its data and the players are put in after it. It returns
    // nothing because the ASSERT macros need a void function.
    void start(int players) {
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
        PlayTypeSelectionState::sm_localPlayerCount = players;
        PlayTypeSelectionState::sm_aiBotsCount = 0;
        scriptMatchData::sm_levels[0] = 1;
        scriptMatchData::sm_levelNames[0] = "TEST CAVE";
        ASSERT_TRUE(scriptMatchData::InitMatch(true));
        scriptMatchData::sm_levelData[0] = kShipsTestLevel;
        // Each player gets the same owner id, that of this device, and is told apart by the local
        // index k.
        for (int k = 0; k < players; ++k)
            scriptMatchData::AddRemotePlayer("P" + std::to_string(k), "", me(), k, 0, 0, 0, 0, 0xFF0000);
        ASSERT_EQ(network.initializeServer(0, GC::LOCAL_SERVER_PORT), engine::ConnectionError::None);
        scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
        // Steps until the controller reports the match as on, for at most 200 steps or 4 s of game
        // time, so a match that fails to start ends in the ASSERTs below and not in an endless
        // loop.
        for (int i = 0; i < 200 && !(GC::sm_this && GC::sm_this->m_gameIsOn); ++i)
            step();
        ASSERT_NE(GC::sm_this, nullptr);
        ASSERT_TRUE(GC::sm_this->m_gameIsOn);
        // Ships hang where they are put.
        engine::PhysicsScene::of(engine).world().setGravity({0.0f, 0.0f});
        // Two more steps before the ships are looked up, which the tests rely on through
        // slot(k).RocketShip().
        step(2);
        for (int k = 0; k < players; ++k)
            ASSERT_NE(slot(k).RocketShip(), nullptr);
    }
    // The network delivers before the engine ticks, so a message is handled ahead of the frame
    // that should see it. A step is 0.02 s.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            network.poll();
            engine.tick(0.02f);
        }
    }
    // Past the first half second and the start lock, in open air in the middle of the cave.
    scriptRocketShip& ready(int k, engine::Vec3 at = {0.0f, 100.0f, 0.0f}) {
        scriptRocketShip& s = *slot(k).RocketShip();
        // Past the half second in which a ship may not fire; a test of that rule has to lower it
        // again afterwards.
        s.m_aliveTimeS = 1.0f;
        s.m_gunsLockedTimer = 0.0f;
        s.SetPosition(at);
        s.SetVelocity({});
        s.SetRotation(0.0f);
        step();  // the body follows the new place, the fire timers see the guns chosen
        // The step above may have given the ship some speed, which would change launch velocities,
        // so it is stopped once more.
        s.SetVelocity({});
        return s;
    }
    // The counter is kept per profile and not per slot, and adds up over the whole test, so
    // expectations are running totals.
    int shots(int k, int gun) const {
        const int profile = GC::sm_this->m_players.at(static_cast<size_t>(k))->m_usedPlayerProfileID;
        return scriptPlayerProfiles::sm_matchGunFired[static_cast<size_t>(profile)][static_cast<size_t>(gun)];
    }
    // This device is the server, so the server's id is also the owner id of the local players.
    static std::string me() { return engine::kServerPlayer.toString(); }
    scriptPlayer& slot(int k) { return *GC::sm_this->m_players.at(static_cast<size_t>(k)); }
    // Hands a call straight to the controller with a sender of the test's choosing, which lets a
    // test speak as a device that never joined the match.
    bool rpc(const char* name, engine::NetArgs args, engine::NetworkPlayer sender) {
        engine::RpcInfo info;
        info.sender = sender;
        return GC::sm_this->handleRpc(name, args, info);
    }

    // Declared before transport, network and engine because each is built from, or given, what
    // stands above it. Destruction runs the other way, so the engine goes while its network still
    // exists.
    engine::InProcessHub hub{[] { return 0.0; }};
    std::unique_ptr<engine::InProcessTransport> transport;
    engine::Network network;
    engine::Engine engine{5};
};

TEST_F(FiringTest, HeldFireRepeatsAtTheGunsRateAndANewPressFiresAtOnce) {
    start(1);
    scriptPlayer& p = slot(0);
    p.SetGun1(GC::GUN_MACHINE_GUN);
    p.SetGun2(GC::GUN_MINES);
    scriptRocketShip& ship = ready(0);
    // Held for 0.5 s: at once, then every 0.1 s.
    std::vector<int> counts;
    p.m_buttonFire1Down = true;
    // counts[i] is the total after i + 1 steps. With 0.1 s, or 5 steps, between shots they fall at
    // i = 0, 5, 10, 15 and 20, which makes 5 by the end.
    for (int i = 0; i < 25; ++i) {
        step();
        counts.push_back(shots(0, GC::GUN_MACHINE_GUN));
    }
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[4], 1);
    EXPECT_EQ(counts[5], 2);
    EXPECT_EQ(counts[24], 5);
    EXPECT_EQ(GC::sm_this->FireState(p).alpha[0], 0.5f) << "reloading";
    EXPECT_NE(ship.m_flags & scriptRocketShip::FLAG_MACHINE_GUN, 0) << "other devices play the gun's loop";
    // Released for one step, pressed again: a shot at once.
    p.m_buttonFire1Down = false;
    // A single step with the button up is enough to end the wait, even though the reload time has
    // not been counted down by holding.
    step();
    EXPECT_EQ(GC::sm_this->FireState(p).alpha[0], 1.0f);
    p.m_buttonFire1Down = true;
    step();
    EXPECT_EQ(shots(0, GC::GUN_MACHINE_GUN), 6);
    p.m_buttonFire1Down = false;
    EXPECT_GT(ship.m_gunOverheat1, 0.0f);

    // Mines: one per press, and again after 9 s held.
    p.m_buttonFire2Down = true;
    // Ten steps would give the machine gun two shots; the mine gun stays at one because its repeat
    // takes 9 s.
    step(10);
    EXPECT_EQ(shots(0, GC::GUN_MINES), 1);
    p.m_buttonFire2Down = false;
    step();
    p.m_buttonFire2Down = true;
    step();
    EXPECT_EQ(shots(0, GC::GUN_MINES), 2);
    // The second mine fell in the step of the press. 448 steps more are 8.96 s, just short of the
    // repeat.
    step(448);
    EXPECT_EQ(shots(0, GC::GUN_MINES), 2);
    // Now 450 steps after the second mine, which is 9 s, so the held button drops the third.
    step(2);
    EXPECT_EQ(shots(0, GC::GUN_MINES), 3);
}

TEST_F(FiringTest, AShipYoungerThanHalfASecondCannotFire) {
    start(1);
    scriptPlayer& p = slot(0);
    p.SetGun1(GC::GUN_BIG_ROCKET);
    scriptRocketShip& ship = ready(0);
    // ready() has set the age to 1 s; this makes the ship young again. Five steps bring it to 0.4
    // s, still too young.
    ship.m_aliveTimeS = 0.3f;
    p.m_buttonFire1Down = true;
    step(5);
    EXPECT_EQ(shots(0, GC::GUN_BIG_ROCKET), 0);
    // While the rule holds, the slot reads as not pressed (-1), although the button is down; other
    // code that looks at the state sees no firing.
    EXPECT_EQ(ship.m_gunButtonStates[0], -1);
    // Eleven steps after 0.3 s the age is 0.52 s. The button was never released, so no new press
    // is needed.
    step(6);  // now past 0.5 s: the held button fires
    EXPECT_EQ(shots(0, GC::GUN_BIG_ROCKET), 1);
    EXPECT_EQ(ship.m_gunButtonStates[0], GC::GUN_BIG_ROCKET);
}

TEST_F(FiringTest, UnderMegathrustOnlyTheMegathrustGunFiresAndItSwitchesItOff) {
    start(1);
    scriptPlayer& p = slot(0);
    p.SetGun1(GC::GUN_MACHINE_GUN);
    p.SetGun2(GC::GUN_MEGATHRUST);
    scriptRocketShip& ship = ready(0, {0.0f, -200.0f, 0.0f});
    p.m_buttonFire2Down = true;
    step();
    p.m_buttonFire2Down = false;
    // The call answers with the slot the special runs in, 1 for the second gun, and -1 when it is
    // not running.
    ASSERT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_MEGATHRUST), 1);
    EXPECT_NE(ship.m_specialWeaponVisualizations[1], nullptr);
    p.m_buttonFire1Down = true;
    // Four steps with the button held give the machine gun a new press and time to act on it, so a
    // count of 0 means that it was refused.
    step(4);
    EXPECT_EQ(shots(0, GC::GUN_MACHINE_GUN), 0);
    p.m_buttonFire1Down = false;
    p.m_buttonFire2Down = true;
    step();
    EXPECT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_MEGATHRUST), -1);
    // The press that switches the special off is counted as a shot just like the one that started
    // it.
    EXPECT_EQ(shots(0, GC::GUN_MEGATHRUST), 2);
}

TEST_F(FiringTest, AMegathrustEndsAtItsFirstCollisionInABlastThatSparesItsShip) {
    start(2);
    scriptPlayer& p = slot(0);
    p.SetGun2(GC::GUN_MEGATHRUST);
    scriptRocketShip& ship = ready(0, {0.0f, -100.0f, 0.0f});
    // Puts the second ship 90 ahead of the first, within reach of the blast.
    scriptRocketShip& other = ready(1, {0.0f, -100.0f + 90.0f, 0.0f});
    p.m_buttonFire2Down = true;
    step();
    p.m_buttonFire2Down = false;
    ASSERT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_MEGATHRUST), 1);
    // The thrust has already moved the first ship for a step, so the distance of 90 is set again
    // from where it is now.
    other.SetPosition({ship.Position().x, ship.Position().y + 90.0f, 0.0f});
    step();
    const float ownHealth = ship.m_health;
    const float otherHealth = other.m_health;
    // Reports a collision by hand, with empty contact data apart from the place, so that neither
    // the terrain nor the other ship has to be hit.
    ship.ROVOD_HandleContact({}, ship.Position(), {});
    step();
    EXPECT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_MEGATHRUST), -1);
    EXPECT_FLOAT_EQ(ship.m_health, ownHealth);
    // The loss must exceed 5, so a small side effect of the step would not pass for the blast.
    EXPECT_LT(other.m_health, otherHealth - 5.0f);
}

TEST_F(FiringTest, WarpStartsOnTheFirstShotAndEndsOnTheSecond) {
    start(2);
    scriptPlayer& p = slot(0);
    p.SetGun1(GC::GUN_WARP);
    scriptRocketShip& ship = ready(0);
    engine::GameObject& shipObject = ship.gameObject();
    auto& ownView = *p.m_camera->getComponent<scriptCameraLightManager>();
    auto& otherView = *slot(1).m_camera->getComponent<scriptCameraLightManager>();
    std::vector<engine::MeshRenderer*> looks;
    shipObject.getComponentsInChildren(looks);
    // The two loops over looks would pass without checking anything if the ship had no renderers.
    ASSERT_FALSE(looks.empty());
    p.m_buttonFire1Down = true;
    step();
    p.m_buttonFire1Down = false;
    ASSERT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_WARP), 0);
    // The step that starts the warp may already have used some of the 7.5 s, hence the tolerance.
    EXPECT_NEAR(ship.m_specialTimeLeft[0], 7.5f, 0.05f);
    // The collider moves to a layer of its own for the length of the warp, and must come back to
    // the normal one when it ends.
    EXPECT_EQ(shipObject.getComponent<engine::SphereCollider>()->layer(), scriptRocketShip::LAYER_SHIP_WARP);
    // Gone from the other pilot's view, drawn again after it; its own pilot still sees it.
    EXPECT_FALSE(ownView.IsHidden(&shipObject));
    ASSERT_TRUE(otherView.IsHidden(&shipObject));
    // The renderers are switched off for the drawing of this one view and back on after it. The
    // two calls belong together: without the second the ship would be missing from its own pilot's
    // view as well.
    otherView.BeforeRender();
    for (const engine::MeshRenderer* r : looks)
        EXPECT_FALSE(r->enabled());
    otherView.AfterRender();
    for (const engine::MeshRenderer* r : looks)
        EXPECT_TRUE(r->enabled());
    // With the button up for three steps the next one is a new press, which ends the warp.
    step(3);
    p.m_buttonFire1Down = true;
    step();
    EXPECT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_WARP), -1);
    EXPECT_EQ(shipObject.getComponent<engine::SphereCollider>()->layer(), scriptRocketShip::LAYER_SHIP);
    // Coming out of the warp starts this timer; the ship is not simply back in its state from
    // before.
    EXPECT_GT(ship.m_dieIfCollisionTimer, 0.2f);
    EXPECT_FALSE(otherView.IsHidden(&shipObject));
}

TEST_F(FiringTest, SpreadsStayWithinHalfTheGunsSpreadAndMinesDropBehind) {
    start(1);
    scriptPlayer& p = slot(0);
    scriptRocketShip& ship = ready(0);
    // maxDeviation is in degrees to either side, half of the gun's full spread, so 5 stands for a
    // spread of 10.
    struct Case {
        int gun;
        float maxDeviation;
    };
    for (const Case c :
         {Case{GC::GUN_MINI_ROCKETS, 5.0f}, Case{GC::GUN_FLAMER, 12.5f}, Case{GC::GUN_BIG_ROCKET, 0.0f}}) {
        SCOPED_TRACE(c.gun);
        float widest = 0.0f;
        // Forty shots are taken so that the widest one comes near the limit. The upper bound shows
        // that the spread is kept, the lower one that it is used at all.
        for (int i = 0; i < 40; ++i) {
            ship.m_gunOverheat1 = 0.0f;
            // The recoil of the last shot would otherwise add up, and the ship's speed enters the
            // launch velocity and would change the angle being measured.
            ship.SetVelocity({});
            engine::GameObject* o =
                GC::sm_this->ROVOD_FireGun(c.gun, ship.Position(), ship.Forward(), ship, 0, p);
            ASSERT_NE(o, nullptr);
            const engine::Vec2 v = o->getComponent<engine::RigidBody>()->velocity();
            widest = std::max(widest, scriptMisc::GetShortestAngle(v, ship.Forward()));
            // Removed at once, so shots from the same spot do not pile up and touch each other.
            engine.destroyImmediate(o);
        }
        EXPECT_LE(widest, c.maxDeviation + 0.01f);
        EXPECT_GE(widest, c.maxDeviation * 0.6f) << "the spread is used";
    }
    engine::GameObject* mine =
        GC::sm_this->ROVOD_FireGun(GC::GUN_MINES, ship.Position(), ship.Forward(), ship, 0, p);
    ASSERT_NE(mine, nullptr);
    // The ship faces +y, so behind it means a smaller y, by 60 times its size.
    EXPECT_NEAR(mine->transform().position().y, ship.Position().y - ship.m_size * 60.0f, 1e-3);
    // At rest even though the last rocket's recoil has just set the ship moving: a mine takes over
    // none of the ship's speed.
    EXPECT_EQ(mine->getComponent<engine::RigidBody>()->velocity(), (engine::Vec2{}));
}

TEST_F(FiringTest, FlyingBackwardsStillLaunchesAtTheGunsSpeedAndFastShipsRaiseTheShotsLimit) {
    start(1);
    scriptPlayer& p = slot(0);
    scriptRocketShip& ship = ready(0);
    // Added plainly, the rocket would fly backwards at 1000 or more; the launch speed of 500 is a
    // floor along the gun.
    ship.SetVelocity({0.0f, -1500.0f});
    engine::GameObject* o =
        GC::sm_this->ROVOD_FireGun(GC::GUN_BIG_ROCKET, ship.Position(), ship.Forward(), ship, 0, p);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(o->getComponent<engine::RigidBody>()->velocity().y, 500.0f, 1e-2);
    EXPECT_NEAR(o->getComponent<engine::RigidBody>()->velocity().x, 0.0f, 1e-2);
    // Recoil pushed the ship back along its tail: 30 x 5.
    EXPECT_NEAR(ship.Velocity().y, -1500.0f - 150.0f, 1e-2);

    // The recoil comes first: 600 - 150 forward, plus the rocket's 500.
    ship.SetVelocity({0.0f, 600.0f});
    // Clears the heat of the first rocket, so the second shot starts from the same state.
    ship.m_gunOverheat1 = 0.0f;
    o = GC::sm_this->ROVOD_FireGun(GC::GUN_BIG_ROCKET, ship.Position(), ship.Forward(), ship, 0, p);
    ASSERT_NE(o, nullptr);
    const scriptBullet* rocket = o->getComponent<scriptBullet>();
    // The shot leaves at 450 + 500 = 950, and its own limit is raised to a tenth above that, 1045.
    EXPECT_FLOAT_EQ(rocket->m_maxSpeed, 1.1f * 950.0f);
    EXPECT_EQ(rocket->m_owner.get(), &ship.gameObject());
    step();
    // A step applies the shot's speed limit; had it not been raised, the rocket could be slowed
    // here to its usual top speed.
    EXPECT_NEAR(o->getComponent<engine::RigidBody>()->velocity().magnitude(), 950.0f, 5.0f);
}

TEST_F(FiringTest, TheElectrifierZapsOneShipInRangeAndHeatsTwice) {
    start(2);
    scriptPlayer& p = slot(0);
    scriptRocketShip& a = ready(0, {0.0f, 100.0f, 0.0f});
    // damage is the health the second ship should lose to a single zap, 0 when it must not be a
    // target.
    struct Case {
        const char* what;
        float distance;
        bool warp;
        float damage;
    };
    // The first row expects 0.5 * 0.1 * 200 = 10. The warping ship is nearer than that one, so
    // distance cannot be what spares it.
    const Case cases[] = {
        {"300 away", 300.0f, false, 0.5f * 0.1f * 200.0f},
        {"out of range", 510.0f, false, 0.0f},
        {"warping", 200.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scriptRocketShip& b = ready(1, {c.distance, 100.0f, 0.0f});
        // Refilled for each row, so the difference read below is the loss from this zap alone.
        b.m_health = b.m_healthMax;
        b.ROVOD_DeactivateSpecialWeapon(0);
        if (c.warp)
            b.ROVOD_ActivateSpecialWeapon(0, GC::GUN_WARP, 5.0f);
        a.m_gunOverheat1 = 0.0f;
        // Called directly and not through a held button, so exactly one zap falls in each row.
        GC::sm_this->ROVOD_FireGun(GC::GUN_ELECTRIFIER, a.Position(), a.Forward(), a, 0, p);
        EXPECT_NEAR(b.m_healthMax - b.m_health, c.damage, 1e-3);
        // The fire step's heat, and the zap's own when it found a target.
        EXPECT_FLOAT_EQ(a.m_gunOverheat1, c.damage > 0.0f ? 1.0f : 0.5f);
        // The hit is credited to the slot that fired, here 0; the check makes sense only where
        // there was a hit.
        if (c.damage > 0.0f) {
            EXPECT_EQ(b.m_lastHitByPlayerIndex, 0);
        }
        b.ROVOD_DeactivateSpecialWeapon(0);
    }
}

// distance runs from the centre of the ship to the centre of the blast; the test takes the ship's
// radius off it.
struct FalloffCase {
    float distance;
    float damage;
};

TEST_F(FiringTest, ExplosionFalloffIsTheRadiusLessTheDistanceToTheSurface) {
    start(1);
    scriptRocketShip& ship = ready(0);
    // A fixed radius of 20 makes the table easy to work out: with a blast radius of 100, a
    // distance of 50 is 30 from the surface and costs 70. At 15 the blast lies inside the ship and
    // costs the full 100, and at 130 the result stops at 0.
    ship.gameObject().getComponent<engine::SphereCollider>()->setRadius(20.0f);
    const FalloffCase cases[] = {
        {0.0f, 100.0f}, {15.0f, 100.0f}, {50.0f, 70.0f}, {110.0f, 10.0f}, {130.0f, 0.0f}};
    for (const FalloffCase& c : cases) {
        SCOPED_TRACE(c.distance);
        // Twice the largest damage in the table, so the ship survives each row.
        ship.m_health = 200.0f;
        step();
        // Read after the step, so that the distance is measured from where the ship is now.
        const engine::Vec3 at = ship.Position();
        GC::sm_this->ROVOD_HandleExplosion("5", 1, at.x - c.distance, at.y, 100.0f, false, -1);
        EXPECT_NEAR(200.0f - ship.m_health, c.damage, 0.05f);
    }
    // The bullet type scales it; a warping ship takes nothing.
    ship.m_health = 200.0f;
    GC::sm_this->ROVOD_HandleExplosion("5", 1, ship.Position().x, ship.Position().y, 100.0f, false,
                                       scriptBullet::TYPE_MACHINE_GUN);
    // The machine gun's type scales the full 100 down to 30.
    EXPECT_NEAR(200.0f - ship.m_health, 30.0f, 0.05f);
    ship.ROVOD_ActivateSpecialWeapon(0, GC::GUN_WARP, 5.0f);
    GC::sm_this->ROVOD_HandleExplosion("5", 1, ship.Position().x, ship.Position().y, 100.0f, false, -1);
    // The health was not refilled, so the loss still reads 30 from the blast before: the warp took
    // away this one entirely.
    EXPECT_NEAR(200.0f - ship.m_health, 30.0f, 0.05f);
}

TEST_F(FiringTest, OnlyExplosionsThatDestroyLandCutTheTerrainAndTheyCutAtOnce) {
    start(1);
    // The hash stands for the shape of the terrain, so comparing two of them shows whether
    // anything was cut.
    const uint64_t untouched = TerrainHash(engine);
    // The grass floor's top edge is at y = -420.
    GC::sm_this->ROVOD_HandleExplosion(me(), 0, 1000.0f, -420.0f, 80.0f, false,
                                       scriptBullet::TYPE_MACHINE_GUN);
    EXPECT_EQ(TerrainHash(engine), untouched);
    // Same place and radius as the others, so the flag and the bullet type are what differ.
    GC::sm_this->ROVOD_HandleExplosion(me(), 0, 1000.0f, -420.0f, 80.0f, false, scriptBullet::TYPE_IMPULSE);
    EXPECT_EQ(TerrainHash(engine), untouched);
    GC::sm_this->ROVOD_HandleExplosion(me(), 0, 1000.0f, -420.0f, 80.0f, true, scriptBullet::TYPE_BIG_ROCKET);
    const uint64_t cut = TerrainHash(engine);
    EXPECT_NE(cut, untouched);
    step();
    // The cut was complete when the call returned; a step later the terrain is still the same.
    EXPECT_EQ(TerrainHash(engine), cut);
}

TEST_F(FiringTest, AnImpulseExplosionPushesShipsAndShotsButDamagesNothing) {
    start(1);
    scriptPlayer& p = slot(0);
    scriptRocketShip& ship = ready(0);
    p.SetGun1(GC::GUN_BIG_ROCKET);
    engine::GameObject* rocket =
        GC::sm_this->ROVOD_FireGun(GC::GUN_BIG_ROCKET, ship.Position(), ship.Forward(), ship, 0, p);
    ASSERT_NE(rocket, nullptr);
    step();
    // Takes away the recoil of the shot, so the speed found after the blast comes from the blast.
    ship.SetVelocity({});
    const float health = ship.m_health;
    const engine::Vec2 rocketBefore = rocket->getComponent<engine::RigidBody>()->velocity();
    const engine::Vec3 at = ship.Position();
    // The blast is 100 to the left of the ship with a radius of 220, so it reaches the ship and
    // the rocket, fired a step ago, and pushes both toward +x.
    GC::sm_this->ROVOD_HandleExplosion("7", 2, at.x - 100.0f, at.y, 220.0f, false,
                                       scriptBullet::TYPE_IMPULSE);
    EXPECT_FLOAT_EQ(ship.m_health, health);
    EXPECT_GT(ship.Velocity().x, 10.0f) << "pushed away from the blast";
    // A push alone already names its sender as the last to hit the ship, although no health was
    // lost.
    EXPECT_EQ(ship.m_lastHitByPlayer, "7");
    EXPECT_GT(rocket->getComponent<engine::RigidBody>()->velocity().x, rocketBefore.x + 1.0f);
    // The rocket is moved but not set off.
    EXPECT_FALSE(rocket->getComponent<scriptBullet>()->m_die);
}

// On the server, the explosion reaches level objects: an impulse or a gas tank's blast pushes a
// rock without harming it, a rocket harms it, and a dying barrel sets off a barrel beside it
// but not one far away.
TEST_F(FiringTest, ExplosionsReachLevelObjectsOnTheServer) {
    using PO = scriptEditorPhysicsObject;
    start(1);
    scriptLevelItemTemplates& templates = *GC::sm_this->m_levelItemTemplates;
    engine::GameObject* rockObject = scriptLevelObjectFactory::ROVOD_CreatePhysicsObject(
        PO::TYPE_ROCK_BREAKABLE, {0, 100, 0}, 60.0f, 0.0f, 0, templates);
    ASSERT_NE(rockObject, nullptr);
    step(2);
    PO& rock = *rockObject->getComponent<PO>();
    // Impulse and gas tank rows expect a push without harm, the rocket row expects harm.
    const struct {
        int bulletType;
        bool harms;
    } cases[] = {{scriptBullet::TYPE_IMPULSE, false},
                 {scriptBullet::TYPE_GAS_TANK, false},
                 {scriptBullet::TYPE_BIG_ROCKET, true}};
    for (const auto& c : cases) {
        // No step runs inside the loop, so the rock keeps its place 100 from the blast, and only
        // health and speed need to be put back for each row.
        rock.m_health = 40.0f;
        rockObject->getComponent<engine::RigidBody>()->setVelocity({});
        GC::sm_this->ROVOD_HandleExplosion(me(), 0, -100.0f, 100.0f, 220.0f, false, c.bulletType);
        EXPECT_EQ(rock.m_health < 40.0f, c.harms) << c.bulletType;
        if (!c.harms) {
            EXPECT_GT(rock.Velocity().x, 10.0f) << c.bulletType << ": pushed away from the blast";
        }
    }

    const auto barrel = [&](float x) {
        // Held as a Ref, so that a barrel which has blown up reads as false below.
        return engine::Ref<engine::GameObject>(scriptLevelObjectFactory::ROVOD_CreatePhysicsObject(
            PO::TYPE_EXPLODING_BARREL, {x, 600, 0}, 50.0f, 0.0f, PO::MISC_BITS_IS_STATIC, templates));
    };
    // The second barrel is 90 from the first and the third 600, so one lies within the blast and
    // the other beyond it.
    engine::Ref<engine::GameObject> first = barrel(-1000.0f), near = barrel(-910.0f), far = barrel(-400.0f);
    ASSERT_TRUE(first && near && far);
    step(2);
    // Takes the first barrel's health away directly; it dies in the steps that follow, and ten of
    // them, 0.2 s, leave time for the chain.
    first->getComponent<PO>()->m_health = 0.0f;
    step(10);
    EXPECT_FALSE(first);
    EXPECT_FALSE(near) << "set off by the first";
    EXPECT_TRUE(far);
}

TEST_F(FiringTest, WeaponCallsAreTakenOnlyFromTheDeviceTheySpeakFor) {
    start(1);
    scriptRocketShip& ship = ready(0);
    // An id other than the server's, which is the one named as owner in the calls below.
    const engine::NetworkPlayer stranger{5};
    const engine::Vec3 at = ship.Position();
    // The same order as the arguments of ROVOD_HandleExplosion. The whole numbers are written as
    // int32_t because the arguments carry their type.
    const engine::NetArgs blast{me(), int32_t{0}, at.x, at.y, 50.0f, false, int32_t{-1}};
    ship.m_health = 100.0f;
    rpc("RPCHandleExplosion", blast, stranger);
    EXPECT_FLOAT_EQ(ship.m_health, 100.0f);
    // The same arguments from the right sender do work, which shows that the first call failed
    // because of its sender and not its contents.
    rpc("RPCHandleExplosion", blast, engine::kServerPlayer);
    EXPECT_LT(ship.m_health, 100.0f);

    // Owner, local index, gun and slot, in this order.
    const engine::NetArgs warp{me(), int32_t{0}, int32_t{GC::GUN_WARP}, int32_t{0}};
    rpc("RPCSpecialWeaponActivated", warp, stranger);
    EXPECT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_WARP), -1);
    rpc("RPCSpecialWeaponActivated", warp, engine::kServerPlayer);
    EXPECT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_WARP), 0);
    const engine::NetArgs end{me(), int32_t{0}, int32_t{0}};
    // Ending a special is checked like starting it: a stranger cannot end the warp, and it is
    // still in slot 0.
    rpc("RPCSpecialWeaponDeactivated", end, stranger);
    EXPECT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_WARP), 0);
    rpc("RPCSpecialWeaponDeactivated", end, engine::kServerPlayer);
    EXPECT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_WARP), -1);

    // A gun that is no special weapon cannot be switched on from outside, nor a slot past two.
    rpc("RPCSpecialWeaponActivated", {me(), int32_t{0}, int32_t{GC::GUN_MACHINE_GUN}, int32_t{0}},
        engine::kServerPlayer);
    rpc("RPCSpecialWeaponActivated", {me(), int32_t{0}, int32_t{GC::GUN_HEAL}, int32_t{7}},
        engine::kServerPlayer);
    // Both slots are still empty, so neither the machine gun nor the heal meant for slot 7 has
    // ended up in a valid one.
    EXPECT_EQ(ship.m_specialActivated[0], -1);
    EXPECT_EQ(ship.m_specialActivated[1], -1);
}

TEST_F(FiringTest, ASpecialsEndFromTheShipReachesTheSlotOnThisDevice) {
    start(1);
    scriptPlayer& p = slot(0);
    p.SetGun1(GC::GUN_HEAL);
    scriptRocketShip& ship = ready(0);
    p.m_buttonFire1Down = true;
    step();
    p.m_buttonFire1Down = false;
    ASSERT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_HEAL), 0);
    // The look must exist first, or its absence at the end would prove nothing.
    ASSERT_NE(ship.m_specialWeaponVisualizations[0], nullptr);
    // Landing ends every special through the ship's own call.
    ship.ROVOD_DeactivateSpecialWeapons();
    EXPECT_EQ(ship.ROVOD_IsSpecialWeaponActivated(GC::GUN_HEAL), -1);
    // No step lies between the call and this check: the slot drops its look within the call itself
    // and does not wait for the next frame.
    EXPECT_EQ(ship.m_specialWeaponVisualizations[0], nullptr);
}

}  // namespace
