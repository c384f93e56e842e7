// How a ship is shown and heard on its own peer and on the others: thrust particles by fuel,
// warp and camouflage, the loops from the replicated flags, the low-health warning.
#include <gtest/gtest.h>

#include "common/identifiers/weapons.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/render/particle_system.h"
#include "presentation/script_sfx_manager.h"
#include "screens/play_type_selection_state.h"
#include "ships/rocket_ship_factory.h"
#include "ships/script_rocket_ship.h"

namespace {

using Ship = scriptRocketShip;

// Creates ships directly in one engine, without a network or a level, and calls their effects step
// by hand. An own ship works out its flags from its state, while a remote one is driven by
// m_replicatedFlags, which the tests write as if they had arrived from the owner. The null audio
// device lets loops report whether they play without any sound hardware.
class ShipPresentationTest : public ::testing::Test {
protected:
    ShipPresentationTest() {
        scriptSFXManager::sm_sfxVolume = 0.5f;
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
        // The device is provided before the sound manager is created in the same engine.
        e.provideService(device);
        scriptSFXManager::Create(e);
        engine::PhysicsScene::of(e).world().setGravity({0.0f, 0.0f});
    }
    ~ShipPresentationTest() override {
        // The mode is static and some tests switch it to the shared screen, so it is put back for
        // whatever runs next.
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
        // The list is static and would outlive the ships. This body runs before the engine member
        // is destroyed, so the entries are dropped while their ships still exist.
        Ship::sm_instances.clear();
    }

    Ship& ship(bool mine) {
        RocketShipSetup s;
        s.ownerID = mine ? "me" : "other";
        s.localPlayerIndex = 0;
        s.isMine = mine;
        return CreateRocketShipObject(e, s);
    }
    // The ship's step as the game runs it, once per 1/50 s.
    void step(Ship& s, int n = 1) {
        for (int k = 0; k < n; ++k)
            s.ROVOD_RunSFXAndParticles(0.02f);
    }
    // A loop that was never needed may still be null, which counts as silent.
    static bool playing(const engine::AudioSource* loop) { return loop && loop->isPlaying(); }

    // Declared before the engine, so it is destroyed after the audio sources that live in it.
    engine::AudioDevice device{{.forceNull = true}};
    engine::Engine e;
};

TEST_F(ShipPresentationTest, ARemoteShipWithoutFuelShowsAndSoundsItsEmptyTank) {
    Ship& remote = ship(false);
    remote.m_replicatedFlags = Ship::FLAG_THRUST | Ship::FLAG_NO_FUEL;
    step(remote);
    EXPECT_TRUE(remote.m_thrustParticlesNoFuel->isPlaying());
    EXPECT_FALSE(remote.m_thrustParticles->isPlaying());
    EXPECT_TRUE(playing(remote.m_sfxThrustNoFuel));
    EXPECT_FALSE(playing(remote.m_sfxThrust));
    // A remote ship carries the received thrust over into its own flags as well.
    EXPECT_NE(remote.m_flags & Ship::FLAG_THRUST, 0);

    remote.m_replicatedFlags = Ship::FLAG_THRUST;  // refuelled
    step(remote);
    EXPECT_TRUE(remote.m_thrustParticles->isPlaying());
    EXPECT_FALSE(remote.m_thrustParticlesNoFuel->isPlaying());
    EXPECT_TRUE(playing(remote.m_sfxThrust));
    EXPECT_FALSE(playing(remote.m_sfxThrustNoFuel));
    engine::AudioSource* loop = remote.m_sfxThrust;

    remote.m_replicatedFlags = 0;
    // A running timer keeps the flame on by itself, so it is cleared together with the flag to let
    // the thrust end in this very step.
    remote.m_thrustParticlesTimer = 0.0f;
    step(remote);
    EXPECT_FALSE(playing(remote.m_sfxThrust));
    remote.m_replicatedFlags = Ship::FLAG_THRUST;
    step(remote);
    EXPECT_EQ(remote.m_sfxThrust, loop) << "loops are made once, then only started and stopped";

    remote.m_replicatedFlags = Ship::FLAG_MACHINE_GUN | Ship::FLAG_HEAL;
    step(remote);
    EXPECT_TRUE(playing(remote.m_sfxMachineGun));
    EXPECT_TRUE(playing(remote.m_sfxHeal));
    EXPECT_FALSE(playing(remote.m_sfxFlamer));
    EXPECT_FALSE(playing(remote.m_sfxWarningHealth)) << "warnings are for the owner";
}

TEST_F(ShipPresentationTest, WarpHidesTheFlameFromOthersAndBlackensItForItsOwner) {
    Ship& remote = ship(false);
    remote.ROVOD_ActivateSpecialWeapon(0, GunIds::GUN_WARP, 5.0f);
    remote.m_replicatedFlags = Ship::FLAG_THRUST;
    step(remote);
    EXPECT_FALSE(remote.m_thrustParticles->isPlaying()) << "other peers see nothing of a warping ship";
    EXPECT_FALSE(playing(remote.m_sfxThrust));

    Ship& own = ship(true);
    own.ROVOD_ActivateSpecialWeapon(0, GunIds::GUN_WARP, 5.0f);
    // Shorter than one step of 0.02 s, so it yields thrust for a single step and has to be set
    // again before the next one.
    own.m_thrustParticlesTimer = 0.01f;
    step(own);
    EXPECT_TRUE(own.m_thrustParticles->isPlaying());
    const engine::Color c = own.m_thrustParticles->material().color;
    // A sum of zero means that all three channels are black, and the full alpha below means that
    // the flame is drawn, not hidden.
    EXPECT_EQ(c.r + c.g + c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    // Thrust is still published while warping; it is the receiving ship that hides it, as the
    // remote one above does.
    EXPECT_NE(own.m_flags & Ship::FLAG_THRUST, 0);

    // The mode is looked at in each step, so the same warping ship changes its flame without being
    // created anew.
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    own.m_thrustParticlesTimer = 0.01f;
    step(own);
    EXPECT_FALSE(own.m_thrustParticles->isPlaying()) << "on a shared screen it is switched off";
}

TEST_F(ShipPresentationTest, CamouflagedParticlesAreFaintForTheOwnerAndAlmostGoneForOthers) {
    struct Case {
        bool mine;
        int mode;
        float alpha;
    };
    for (Case c : {Case{true, PlayTypeSelectionState::MODE_INTERNET, 0.3f},
                   Case{true, PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER, 0.05f},
                   Case{false, PlayTypeSelectionState::MODE_INTERNET, 0.05f}}) {
        PlayTypeSelectionState::sm_mode = c.mode;
        Ship& s = ship(c.mine);
        s.ROVOD_ActivateSpecialWeapon(0, GunIds::GUN_CAMOUFLAGE, 5.0f);
        s.m_thrustParticlesTimer = 0.01f;
        // An own ship thrusts by the timer and a remote one by the flag, so setting both lets one
        // loop body serve the three cases.
        s.m_replicatedFlags = Ship::FLAG_THRUST;
        step(s);
        EXPECT_FLOAT_EQ(s.m_thrustParticles->material().color.a, c.alpha) << c.mine << " " << c.mode;
        // The material keeps its colour between steps, so the end of the camouflage has to bring
        // the alpha back to 1.
        s.ROVOD_DeactivateSpecialWeapon(0);
        s.m_thrustParticlesTimer = 0.01f;
        step(s);
        EXPECT_FLOAT_EQ(s.m_thrustParticles->material().color.a, 1.0f);
    }
}

TEST_F(ShipPresentationTest, TheLowHealthWarningFollowsHealthOnTheOwnerOnly) {
    Ship& own = ship(true);
    Ship& remote = ship(false);
    for (Ship* s : {&own, &remote})
        s->m_health = s->m_healthMax * 0.19f;
    step(own);
    step(remote);
    EXPECT_TRUE(playing(own.m_sfxWarningHealth));
    EXPECT_FALSE(playing(remote.m_sfxWarningHealth));
    own.m_health = own.m_healthMax * 0.21f;
    step(own);
    EXPECT_FALSE(playing(own.m_sfxWarningHealth));
    own.m_fuel = own.m_fuelMax * 0.1f;
    step(own);
    EXPECT_TRUE(playing(own.m_sfxWarningFuel));
    EXPECT_FALSE(playing(own.m_sfxThrust)) << "an idle engine is quiet";
}

TEST_F(ShipPresentationTest, TheHullRollsWhileThrustingButNotCloaked) {
    Ship& own = ship(true);
    // The hull is found as the parent of the flame. Its roll is shown by narrowing the x scale,
    // while y stays as it was and serves as the full width.
    engine::GameObject* hull = own.m_flame->parent();
    const float full = hull->transform().localScale().y;
    // 0.5 s outlasts the 20 steps, which take 0.4 s, so the ship thrusts throughout. The roll
    // grows by 4 degrees a step, and at 80 degrees the cosine is about 0.17, well below the half
    // checked here.
    own.m_thrustParticlesTimer = 0.5f;
    step(own, 20);  // 80 degrees of roll
    EXPECT_NEAR(own.m_visualizationRoll, 80.0f, 0.01f);
    EXPECT_LT(hull->transform().localScale().x, full * 0.5f);
    own.ROVOD_ActivateSpecialWeapon(0, GunIds::GUN_CAMOUFLAGE, 5.0f);
    own.ROVOD_TurnOnCamouflage(true);
    // Cloaking restores the full width at once, without waiting for a step.
    EXPECT_FLOAT_EQ(hull->transform().localScale().x, full);
    own.m_thrustParticlesTimer = 0.5f;
    step(own, 5);
    EXPECT_FLOAT_EQ(own.m_visualizationRoll, 0.0f);
}

TEST_F(ShipPresentationTest, TheOwnerPublishesItsFiveFlags) {
    Ship& own = ship(true);
    // An empty tank, a running timer, two held guns and a landed ship account for the five flags
    // together; landing is what sets FLAG_HEAL.
    own.m_fuel = 0.0f;
    own.m_thrustParticlesTimer = 0.01f;
    own.m_gunButtonStates = {GunIds::GUN_FLAMER, GunIds::GUN_MACHINE_GUN};
    own.m_landed = true;
    step(own);
    EXPECT_EQ(own.m_flags, Ship::FLAG_THRUST | Ship::FLAG_NO_FUEL | Ship::FLAG_HEAL | Ship::FLAG_FLAMER |
                               Ship::FLAG_MACHINE_GUN);
    EXPECT_TRUE(playing(own.m_sfxFlamer));
    EXPECT_TRUE(playing(own.m_sfxHeal));
    EXPECT_TRUE(own.m_thrustParticlesNoFuel->isPlaying());
    // -1 stands for no gun held on either button.
    own.m_gunButtonStates = {-1, -1};
    own.m_landed = false;
    own.m_fuel = 10.0f;
    step(own, 2);
    // The flags are worked out afresh from the ship's state, so nothing set earlier remains once
    // its cause is gone.
    EXPECT_EQ(own.m_flags, 0);
    EXPECT_FALSE(playing(own.m_sfxFlamer));
    EXPECT_FALSE(own.m_thrustParticles->isPlaying());
}

}  // namespace
