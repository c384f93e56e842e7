// The AI pilots: the small steering rules, the path waypoint choice, and pilots in a running
// local match (start wait, target choice, aim and fire, retreat and service on a base, the bullet
// alarm, the stuck turbo and braking before terrain).
#include <gtest/gtest.h>

#include <set>

#include "ai/ai_steering.h"
#include "ai/script_ai_pilot.h"
#include "ai/script_navigation_engine.h"
#include "ai_match.h"
#include "common/identifiers/scene_tags.h"
#include "core/weapon_tables.h"
#include "engine/core/random.h"
#include "engine/physics_scene/collider.h"
#include "ships/script_rocket_ship.h"
#include "weapons/script_bullet.h"

namespace {

using AI = scriptAIPilot;
namespace st = ai_steering;

TEST(AISteering, FanOrderTurnsAndGunChoice) {
    const int offsets[] = {0, -1, 1, -2, 2, -3, 3, -4};
    for (int m = 1; m <= 8; ++m)
        EXPECT_EQ(st::FanOffset(m), offsets[m - 1]) << "m " << m;

    // g is the clockwise angle from the goal direction to the nose.
    const std::pair<float, int> turns[] = {{0, 0},    {9.9f, 0}, {10.5f, 1},  {180, 1},
                                           {181, -1}, {349, -1}, {350.5f, 0}, {359, 0}};
    for (auto [g, turn] : turns)
        EXPECT_EQ(st::TurnTowards(g), turn) << g;

    // Both usable: exactly one; otherwise every usable one.
    EXPECT_TRUE(st::ChooseGuns(true, true, true).fire1 && !st::ChooseGuns(true, true, true).fire2);
    EXPECT_TRUE(!st::ChooseGuns(true, true, false).fire1 && st::ChooseGuns(true, true, false).fire2);
    EXPECT_TRUE(st::ChooseGuns(false, true, true).fire2 && !st::ChooseGuns(false, true, true).fire1);
    EXPECT_FALSE(st::ChooseGuns(false, false, true).fire1 || st::ChooseGuns(false, false, true).fire2);

    EXPECT_FLOAT_EQ(st::ProbeRadius(0, 130), 50);
    EXPECT_FLOAT_EQ(st::ProbeRadius(600, 130), 100);
    EXPECT_FLOAT_EQ(st::FanStepAngle(700), 25);
    // Braking points the nose (-sin a, cos a) against the velocity.
    for (engine::Vec2 v : {engine::Vec2{300, 0}, engine::Vec2{0, -200}, engine::Vec2{-50, 120}}) {
        const float a = st::BrakeRotation(v) * engine::kDegToRad;
        const engine::Vec2 nose{-std::sin(a), std::cos(a)};
        EXPECT_NEAR(nose.x * v.x + nose.y * v.y, -std::sqrt(v.x * v.x + v.y * v.y), 1e-3f);
    }
    // The side rule: a goal to the left (counter-clockwise) of an upward nose turns it left.
    EXPECT_EQ(st::TurnBySide({0, 1}, {-100, 10}), 1);
    EXPECT_EQ(st::TurnBySide({0, 1}, {100, 10}), -1);
}

TEST(AISteering, AIGunsAreTheFourItCanUse) {
    engine::Random random(5);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int gun = AI::ROVOD_GetAIGun(random);
        ASSERT_TRUE(WeaponTables::GUN_AI_CAN_USE[static_cast<size_t>(gun)]) << gun;
        seen.insert(gun);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 4, 5, 6}));
}

TEST(AIPath, TheWaypointIsTheClosestPointBeforeOneAlreadyReached) {
    engine::Engine e;
    AI& ai = e.createObject("slot").addComponent<AI>();
    // Goal first: (2000, 0), then back towards the start along the x axis.
    const float xs[] = {2000, 1600, 1200, 800, 400, 0};
    ai.m_pathLength = 6;
    for (int i = 0; i < 6; ++i) {
        ai.m_pathX[static_cast<size_t>(i)] = xs[i];
        ai.m_pathY[static_cast<size_t>(i)] = 0;
    }
    struct Case {
        float x, y;
        int node;
    };
    const Case cases[] = {
        {-500, 0, 5},   // before the start: the nearest point, the last one
        {50, 0, 4},     // within 160 of point 5: the closest point before it
        {820, 300, 3},  // not within 160 of any: the closest of all
        {1990, 0, 0},   // at the goal
    };
    for (const Case& c : cases) {
        ai.ROVOD_FindTheClosestPathNode({c.x, c.y});
        EXPECT_EQ(ai.m_pathTargetNode, c.node) << c.x << "," << c.y;
    }
    ai.m_pathLength = 0;
    ai.m_pathTargetNode = -1;
    ai.ROVOD_FindTheClosestPathNode({0, 0});
    EXPECT_EQ(ai.m_pathTargetNode, -1) << "no path, no waypoint";
}

// A wide open cave: a floor far below, two bases on it, spawn points above them.
const char* kOpenCave =
    "cam;0;0;900;scr;1;1;gra;100;"
    "a0;0;0;0;4;-6000;-3000;6000;-3000;6000;-2600;-6000;-2600;"
    "a2;-4000;-2592;0;50;!b;a2;4000;-2592;0;50;!b;"
    "a1;-4000;-2480;a1;4000;-2480;a1;-1000;-2480;a1;1000;-2480;";

class AIPilots : public ::testing::Test {
protected:
    void start(int aiPilots) { ASSERT_TRUE(match.start(kOpenCave, aiPilots, false)); }
    scriptRocketShip& ship(int k) {
        scriptRocketShip* s = match.slot(k).RocketShip();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    AI& ai(int k) { return match.controller().AIPilot(match.slot(k)); }
    // Puts a ship at rest, nose up, in the open space above the floor (applied at the next step).
    void place(int k, float x, float y, float rotation = 0) {
        ship(k).SetPosition({x, y, 0});
        ship(k).SetVelocity({0, 0});
        ship(k).SetRotation(rotation);
    }
    void settle() {
        match.step();  // the bodies follow the new positions
    }
    // One AI step of slot k outside the match loop, with its fire requests cleared first.
    void runAI(int k) {
        match.slot(k).m_rocketShipFire1 = match.slot(k).m_rocketShipFire2 = false;
        match.controller().ROVOD_RunAI(match.slot(k), ship(k), 0.02f);
    }
    // Past the start wait, in the given state.
    void ready(int k, int state) {
        ai(k).m_aiState = state;
        ai(k).m_aiPathTimer = 0;
    }
    AIMatch match;
};

TEST_F(AIPilots, WaitTwoToFourSecondsBeforeMoving) {
    start(1);
    const float wait = ai(1).m_aiStartWaitS;
    EXPECT_GE(wait, 2.0f);
    EXPECT_LE(wait, 4.0f);
    const float fuel = ship(1).m_fuel;
    match.step(95);  // just under 2 s
    EXPECT_EQ(ai(1).m_aiState, AI::AI_START);
    EXPECT_FLOAT_EQ(ship(1).m_fuel, fuel) << "no thrust while waiting";
    match.step(110);
    EXPECT_NE(ai(1).m_aiState, AI::AI_START);
}

TEST_F(AIPilots, NearestEnemyWithinReachIsEngagedAndFiredAtOnlyWhenAimedAndNotTooClose) {
    start(1);
    match.step(250);
    place(0, 0, 0);
    place(1, 0, -900);  // the enemy 900 straight above the nose
    settle();
    ready(1, AI::AI_ATTACK_2);
    ai(1).m_aiTargetRocketShip.reset();
    place(1, 0, -900);
    settle();
    runAI(1);
    EXPECT_EQ(ai(1).m_aiTargetRocketShip.get(), &ship(0).gameObject()) << "nearest within 1000";
    EXPECT_EQ(ai(1).m_aiState, AI::AI_ATTACK_3) << "within 1300 and in clear sight";

    struct Case {
        const char* what;
        float x, y;  // the enemy, relative to the pilot whose nose points up
        bool fires;
    };
    const Case cases[] = {
        {"dead ahead", 0, 600, true},
        {"2 degrees off", 600 * 0.0349f, 600, true},
        {"5 degrees off", 600 * 0.0875f, 600, false},
        {"beside", 600, 0, false},
        {"too close", 0, 110, false},
    };
    for (const Case& c : cases) {
        place(1, 0, 0);
        place(0, c.x, c.y);
        settle();
        ready(1, AI::AI_ATTACK_3);
        ai(1).m_aiTargetRocketShip = &ship(0).gameObject();
        place(1, 0, 0);  // the match step let it fly; back to the start, nose up
        ship(0).SetPosition({c.x, c.y, 0});
        runAI(1);
        const bool fired = match.slot(1).m_rocketShipFire1 || match.slot(1).m_rocketShipFire2;
        EXPECT_EQ(fired, c.fires) << c.what;
        EXPECT_FALSE(match.slot(1).m_rocketShipFire1 && match.slot(1).m_rocketShipFire2) << c.what;
    }
}

TEST_F(AIPilots, LowBarsSendThePilotToTheQuietBaseAndFullBarsBackToWork) {
    start(1);
    match.step(250);
    // The other pilot hangs 1092 above the left base, which is the nearer one: the right base
    // scores 608 (a tenth of its distance), the left one 360 + (2000 - 1092).
    place(0, -4000, -1500);
    place(1, -1500, 0);
    settle();
    std::vector<engine::GameObject*> bases;
    match.engine().findObjectsWithTag(SceneTags::TAG_BASE, bases);
    ASSERT_EQ(bases.size(), 2u);
    engine::GameObject* left = bases[0]->transform().position().x < 0 ? bases[0] : bases[1];
    EXPECT_NEAR(scriptGameController::ROVOD_CalculateBaseScore(*left, ship(1), false), 2000 - 1092, 1);
    EXPECT_NEAR(scriptGameController::ROVOD_CalculateBaseScore(*left, ship(1), true), 360 + 2000 - 1092, 1);
    struct Case {
        const char* what;
        float health, fuel;  // fractions of the maxima
        int state;
        bool retreats;
    };
    const Case cases[] = {
        {"fuel low", 1.0f, 0.2f, AI::AI_IDLE, true},
        {"health low", 0.2f, 1.0f, AI::AI_ATTACK_3, true},
        {"both at the threshold", 0.25f, 0.25f, AI::AI_IDLE, false},
        {"repaired while retreating", 0.9f, 0.9f, AI::AI_RETREAT_3, false},
    };
    for (const Case& c : cases) {
        scriptRocketShip& s = ship(1);
        s.m_health = s.m_healthMax * c.health;
        s.m_fuel = s.m_fuelMax * c.fuel;
        ready(1, c.state);
        ai(1).m_aiTargetBase.reset();
        ai(1).m_aStar.Stop();
        runAI(1);
        EXPECT_EQ(ai(1).m_aiState >= AI::AI_RETREAT_1, c.retreats) << c.what << ": state " << ai(1).m_aiState;
        if (c.retreats) {
            ASSERT_NE(ai(1).m_aiTargetBase.get(), nullptr) << c.what;
            EXPECT_GT(ai(1).m_aiTargetBase->transform().position().x, 0)
                << "the base away from the other pilot";
        }
    }
}

TEST_F(AIPilots, ALandedPilotWaitsUntilServicedThenGoesBackToWork) {
    start(1);
    match.step(250);
    place(0, 3000, 0);
    settle();
    scriptRocketShip& s = ship(1);
    ready(1, AI::AI_RETREAT_5);
    s.m_landed = true;
    s.m_fuel = s.m_fuelMax * 0.5f;
    s.SetVelocity({0, -3});
    const float rotation = s.Rotation();
    runAI(1);
    EXPECT_EQ(ai(1).m_aiState, AI::AI_RETREAT_5);
    EXPECT_FLOAT_EQ(s.Velocity().y, -3) << "no thrust, no damping: it just sits";
    EXPECT_FLOAT_EQ(s.Rotation(), rotation);
    s.m_fuel = s.m_fuelMax;
    s.m_health = s.m_healthMax;
    runAI(1);
    EXPECT_LT(ai(1).m_aiState, AI::AI_RETREAT_1);
}

TEST_F(AIPilots, ARetreatingShipTouchingABaseHoldsStillUntilItHasLanded) {
    // Thrusting, steering or lifting it would restart the base's landing clock every step.
    start(1);
    match.step(250);
    place(0, 3000, 1500);
    place(1, -1000, 0);
    settle();
    scriptRocketShip& s = ship(1);
    s.m_fuel = 0.0f;  // run dry: it could not leave again anyway
    for (int state : {AI::AI_RETREAT_1, AI::AI_RETREAT_3, AI::AI_RETREAT_4, AI::AI_RETREAT_5}) {
        ready(1, state);
        ai(1).m_aiTargetBase = match.engine().findWithTag(SceneTags::TAG_BASE);
        ai(1).m_oldAIPosition = s.Position();
        ai(1).m_oldAIPositionTimerS = 1.0f;  // long enough to climb
        s.m_collidingWithABase = true;
        s.SetVelocity({0, -2});
        s.m_landingTimer = 1.0f;
        const float rotation = s.Rotation();
        const engine::Vec3 at = s.Position();
        runAI(1);
        EXPECT_FLOAT_EQ(s.m_landingTimer, 1.0f) << "state " << state;
        EXPECT_FLOAT_EQ(s.Rotation(), rotation) << "state " << state;
        EXPECT_EQ(s.Position(), at) << "state " << state;
        EXPECT_NEAR(s.Velocity().y, -2.0f * 0.98f, 1e-4f) << "state " << state;
    }
    // With full bars it goes about its business again.
    s.m_fuel = s.m_fuelMax;
    s.m_health = s.m_healthMax;
    ready(1, AI::AI_RETREAT_3);
    runAI(1);
    EXPECT_LT(ai(1).m_aiState, AI::AI_RETREAT_1);
}

TEST_F(AIPilots, AnotherPilotsProjectileNearbyMakesAnIdlePilotThrust) {
    start(1);
    match.step(250);
    place(0, 4000, 1500);
    place(1, 0, 0);
    settle();
    auto idleStep = [&] {
        ready(1, AI::AI_IDLE);
        ai(1).m_aStar.Stop();
        ai(1).m_turboThrustTimerS = 0;
        ship(1).SetVelocity({0, 0});
        ship(1).SetRotation(0);
        const float fuel = ship(1).m_fuel;
        // No other ship to pick: the idle pilot only watches out.
        match.controller().ROVOD_RunAI(match.slot(1), ship(1), 0.02f);
        return ship(1).m_fuel < fuel;
    };
    // The other ship goes into warp so the idle pilot picks no target.
    ship(0).m_specialActivated[0] = GunIds::GUN_WARP;
    EXPECT_FALSE(idleStep());

    engine::GameObject& b = match.engine().createObject("shot");
    b.setTag(std::string(SceneTags::TAG_BULLET));
    b.transform().setPosition({500, 300, 0});
    engine::CircleDef c;
    c.radius = 8;
    c.isTrigger = true;
    b.addComponent<engine::SphereCollider>(c);
    scriptBullet& bullet = b.addComponent<scriptBullet>();
    bullet.m_owner = &ship(1).gameObject();
    EXPECT_FALSE(idleStep()) << "its own projectile";
    bullet.m_owner = &ship(0).gameObject();
    EXPECT_TRUE(idleStep()) << "another pilot's projectile within 800";
}

TEST_F(AIPilots, AShipThatDoesNotMoveForASecondGetsTurbo) {
    start(1);
    match.step(250);
    place(0, 4000, 1500);
    place(1, 0, 0);
    settle();
    ready(1, AI::AI_ATTACK_2);
    ai(1).m_aiTargetRocketShip = &ship(0).gameObject();
    int turboAt = -1;
    for (int i = 0; i < 60 && turboAt < 0; ++i) {
        ship(1).SetPosition({0, 0, 0});  // held in place
        ship(1).SetVelocity({0, 0});
        runAI(1);
        if (ai(1).m_turboThrustTimerS > 0)
            turboAt = i;
    }
    EXPECT_GE(turboAt, 48);
    EXPECT_LE(turboAt, 50);
    // Back to idle, where the pilot picks a target again at once.
    EXPECT_LE(ai(1).m_aiState, AI::AI_ATTACK_1);
}

TEST_F(AIPilots, TerrainJustAheadTurnsTheNoseAgainstTheVelocityExceptWhenDocking) {
    start(1);
    match.step(250);
    place(0, 4000, 1500);
    place(1, 0, -2400);  // above the floor's top at -2600
    settle();
    for (int state : {AI::AI_ATTACK_2, AI::AI_RETREAT_4}) {
        ready(1, state);
        ai(1).m_aiTargetRocketShip = &ship(0).gameObject();
        ai(1).m_aiTargetBase = match.engine().findWithTag(SceneTags::TAG_BASE);
        ship(1).SetPosition({0, -2400, 0});
        ship(1).SetRotation(30);
        ship(1).SetVelocity({0, -500});  // 0.3 s ahead lies the floor
        runAI(1);
        if (state == AI::AI_ATTACK_2)
            EXPECT_NEAR(std::fmod(ship(1).Rotation() + 720.0f, 360.0f), 0.0f, 0.01f)
                << "nose up, against the fall";
        else
            EXPECT_GT(std::fabs(std::fmod(ship(1).Rotation() + 720.0f, 360.0f)), 1.0f)
                << "no braking while approaching";
    }
}

TEST_F(AIPilots, APilotWithSomewhereToGoSelfDestructsAfterFifteenSecondsStranded) {
    // Wedged in a crater, pinned under a pad or out of fuel in a pit: the ship comes back at a
    // spawn point instead of sitting there for the rest of the match.
    start(1);
    match.step(250);
    place(0, 4000, 1500);
    place(1, 0, 0);
    settle();
    struct Case {
        const char* what;
        int state;
        bool landed;
        bool destructs;
    };
    const Case cases[] = {
        {"attacking", AI::AI_ATTACK_2, false, true},
        {"retreating", AI::AI_RETREAT_3, false, true},
        {"idle, nowhere to go", AI::AI_IDLE, false, false},
        {"landed and serviced", AI::AI_RETREAT_5, true, false},
    };
    for (const Case& c : cases) {
        scriptRocketShip& s = ship(1);
        ready(1, c.state);
        ai(1).m_aiTargetRocketShip = &ship(0).gameObject();
        ai(1).m_aiTargetBase = match.engine().findWithTag(SceneTags::TAG_BASE);
        ai(1).m_strandedS = 0;
        s.m_fuel = 0;
        s.m_health = s.m_healthMax;
        s.m_suicidePressed = false;
        int destructedAt = -1;
        for (int i = 0; i < 800 && destructedAt < 0; ++i) {
            ship(1).SetPosition({static_cast<float>(i % 7) * 10.0f, 0, 0});  // rattling in place
            ship(1).SetVelocity({0, 0});
            s.m_landed = c.landed;
            if (c.state == AI::AI_IDLE) {
                ready(1, AI::AI_IDLE);
                ai(1).m_aStar.Stop();
                ship(0).m_specialActivated[0] = GunIds::GUN_WARP;  // nobody to pick
            }
            runAI(1);
            if (s.m_suicidePressed)
                destructedAt = i;
        }
        ship(0).m_specialActivated[0] = -1;
        if (c.destructs) {
            EXPECT_GE(destructedAt, 745) << c.what;
            EXPECT_LE(destructedAt, 751) << c.what;
            EXPECT_LT(s.m_health, 0.0f) << c.what;
        } else {
            EXPECT_EQ(destructedAt, -1) << c.what;
        }
    }
}

// An open cave with a pad hanging in mid-air, as one is left when blasts dig away the ground
// under it, and a second base on the floor.
const char* kFloatingPadCave =
    "cam;0;0;900;scr;1;1;gra;100;"
    "a0;0;0;0;4;-6000;-3000;6000;-3000;6000;-2600;-6000;-2600;"
    "a2;0;0;0;50;!b;a2;4000;-2592;0;50;!b;"
    "a1;-4000;-2480;a1;4000;-2480;a1;-1000;-2480;a1;1000;-2480;";

TEST_F(AIPilots, ARetreatingShipBeneathItsBasesPadGetsOutAndLandsOnTop) {
    ASSERT_TRUE(match.start(kFloatingPadCave, 1, false));
    match.step(250);
    engine::GameObject* pad = nullptr;
    std::vector<engine::GameObject*> bases;
    match.engine().findObjectsWithTag(SceneTags::TAG_BASE, bases);
    for (engine::GameObject* b : bases)
        if (b->transform().position().y > -100)
            pad = b;
    ASSERT_NE(pad, nullptr);
    place(0, -4000, -2000);
    place(1, 30, -60);  // right beneath the pad (250 wide, 20 high), nose up at it
    settle();
    scriptRocketShip& s = ship(1);
    s.m_fuel = s.m_fuelMax * 0.2f;  // low: it wants to land and refuel
    ready(1, AI::AI_RETREAT_3);
    ai(1).m_aiTargetBase = pad;
    bool landedOnTop = false;
    for (int i = 0; i < 1000 && !landedOnTop; ++i) {
        match.step();
        landedOnTop = s.m_landed && s.m_landedBase == pad && s.Position().y > 10.0f;
    }
    EXPECT_TRUE(landedOnTop) << "at " << s.Position().x << ", " << s.Position().y << " in state "
                             << ai(1).m_aiState;
}

}  // namespace
