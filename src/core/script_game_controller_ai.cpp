// The AI pilots: target choice, path following, attack and aim, retreat to a quiet base to
// repair and refuel, obstacle probes and the bullet alarm. The AI flies the slot's ship the way
// a human's input does, through the same ship and the same fire requests.
#include <cmath>
#include <vector>

#include "ai/ai_probe.h"
#include "ai/ai_steering.h"
#include "ai/script_ai_pilot.h"
#include "ai/script_navigation_engine.h"
#include "common/identifiers/physics_object_types.h"
#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "core/script_game_controller.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "ships/script_rocket_ship.h"
#include "weapons/script_bullet.h"
#include "world/script_base.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"

namespace {

using namespace ai_steering;
using AI = scriptAIPilot;

float lengthOf(engine::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Leaves out the square root, so results must be compared with squared limits: ENEMY_PICK_SQR, or
// a reach multiplied by itself.
float distanceSqr(engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 d = b - a;
    return d.x * d.x + d.y * d.y;
}

// The query gives a value of zero or more while the warp runs. Ships in warp are left out of
// target choice and do not count towards how crowded a base is.
bool inWarp(const scriptRocketShip& ship) {
    return ship.ROVOD_IsSpecialWeaponActivated(GunIds::GUN_WARP) >= 0;
}

// Accepts null, so the physicsObject of a hit can be passed without first checking the hit's kind.
// A dead U.F.O. does not count.
bool isUFO(const scriptEditorPhysicsObject* o) {
    return o && !o->m_dead && o->m_type == PhysicsObjectTypeIds::TYPE_UFO;
}

// Scratch space for the probes, shared by all pilots (the AI runs on the main thread only).
struct ProbeScratch {
    AIProbe probe;
    std::vector<ProbeHit> hits;
};
// One instance for the whole process, so the hit list keeps its storage between steps. Each
// probing function puts its hits in this same list: finish reading them, and drop pointers into
// them, before calling anything else that probes.
ProbeScratch& scratch() {
    static ProbeScratch s;
    return s;
}

// What one AI step has decided so far.
struct Step {
    // The sign picks the side and the size scales the turn rate. Several probes write or add to it
    // in turn, and a value other than zero also tells the path steering and the aiming to keep
    // out.
    float turn = 0.0f;
    bool thrust = false;
    bool brake = false;
    bool collisionAhead = false;
    bool targetAhead = false;
};

// Default means the state's action made no choice; it is settled after the state switch from
// targetAhead. Firing and turning exclude each other within a step, because firing clears the
// turn.
enum class Next { Default, FireAnyGun, FireObstacleGuns, Turning };

// Looks around the ship itself, with a radius derived from 0.3 s of travel. A gravity field asks
// for thrust and another ship for a turn; either one makes the path steering stand back later in
// the step.
void proximityProbe(engine::Engine& e, const scriptRocketShip& rS, engine::Vec2 p, engine::Vec2 v, Step& s) {
    ProbeScratch& ps = scratch();
    ps.probe.Probe(e, p, ProbeRadius(lengthOf(v * 0.3f), 130.0f), ps.hits);
    for (const ProbeHit& h : ps.hits) {
        if (h.object == &rS.gameObject())
            continue;
        if (h.kind == ProbeHit::Kind::PhysicsObject && h.physicsObject &&
            h.physicsObject->m_type == PhysicsObjectTypeIds::TYPE_GRAVITY_FIELD)
            s.thrust = true;
        else if (h.kind == ProbeHit::Kind::Ship)
            s.turn = 1.0f;
    }
}

void stuckCheck(AI& ai, scriptRocketShip& rS, engine::Vec3 pos, float dt) {
    // The old position is rewritten at the end of each call, so STUCK_DISTANCE is the movement
    // expected within a single step, not over the whole stuck time.
    const bool moved = lengthOf(pos.xy() - ai.m_oldAIPosition.xy()) >= STUCK_DISTANCE;
    if (rS.m_collidingWithABase) {
        if (!moved) {
            ai.m_oldAIPositionTimerS += dt;
            // Not while it needs service: lifting it would restart the base's landing clock.
            const bool needsService = rS.m_health < rS.m_healthMax || rS.m_fuel < rS.m_fuelMax;
            // The timer is not cleared after a lift, so the ship goes on rising step by step for
            // as long as it touches the base and does not move by itself.
            if (ai.m_oldAIPositionTimerS >= CLIMB_AFTER_S && ai.m_aiState == AI::AI_RETREAT_3 &&
                !needsService) {
                scriptMisc::DebugLog("CLIMBING!");
                pos.y += dt * CLIMB_SPEED;
                rS.SetPosition(pos);
            }
        } else {
            ai.m_oldAIPositionTimerS = 0.0f;
        }
    } else if (!moved) {
        ai.m_oldAIPositionTimerS += dt;
        if (ai.m_oldAIPositionTimerS >= STUCK_TIME_S) {
            // An attacker goes back to idle to choose another target, while the other states go to
            // AI_RETREAT_1. A pilot with good health and fuel does not stay there: the
            // housekeeping of the same step returns it to idle if the level has a base.
            const bool attacking = ai.m_aiState >= AI::AI_ATTACK_1 && ai.m_aiState <= AI::AI_ATTACK_3;
            ai.m_aiState = attacking ? AI::AI_IDLE : AI::AI_RETREAT_1;
            ai.m_turboThrustTimerS = TURBO_S;
            ai.m_oldAIPositionTimerS = 0.0f;
        }
    } else {
        ai.m_oldAIPositionTimerS = 0.0f;
    }
    // Stores the lifted position when the ship was raised above, so the lift does not count as the
    // ship's own movement in the next step.
    ai.m_oldAIPosition = pos;
}

// True when the ship has been stranded too long and was told to self-destruct. A landed ship is
// serviced or about to leave, and an idle pilot has nowhere to go: neither is stranded.
bool strandedCheck(AI& ai, scriptRocketShip& rS, engine::Vec2 pos, float dt) {
    // The anchor moves only when one of these conditions holds. A ship that keeps flying but
    // circles within STRANDED_RADIUS of the anchor therefore still gathers stranded time. The
    // comparison relies on the numeric order of the states.
    if (rS.m_landed || ai.m_aiState <= AI::AI_IDLE || lengthOf(pos - ai.m_strandedAnchor) > STRANDED_RADIUS) {
        ai.m_strandedAnchor = pos;
        ai.m_strandedS = 0.0f;
        return false;
    }
    ai.m_strandedS += dt;
    if (ai.m_strandedS < STRANDED_TIME_S)
        return false;
    scriptMisc::DebugLog("STRANDED: SELF-DESTRUCT");
    rS.ROVOD_Suicide();
    // Starts a new full period, so the order to self-destruct is not repeated in the very next
    // step.
    ai.m_strandedS = 0.0f;
    return true;
}

void lookAhead(engine::Engine& e, const AI& ai, const scriptRocketShip& rS, engine::Vec2 p, engine::Vec2 v,
               Step& s) {
    ProbeScratch& ps = scratch();
    s.collisionAhead = false;
    s.brake = false;
    // The first hit that is neither the ship itself nor water decides the result and ends the
    // search, so later entries of LOOK_AHEAD are probed only when the earlier ones found nothing.
    for (int k = 0; k < 3; ++k) {
        const engine::Vec2 ahead = v * LOOK_AHEAD[k].seconds;
        ps.probe.Probe(e, p + ahead, ProbeRadius(lengthOf(ahead), LOOK_AHEAD[k].growFrom), ps.hits);
        for (const ProbeHit& h : ps.hits) {
            if (h.object == &rS.gameObject() || h.IsWater())
                continue;
            s.collisionAhead = true;
            if (h.kind == ProbeHit::Kind::Land) {
                // A ship that barely moves touches what is "ahead" already (it stands on it):
                // there is nothing to brake, and turning against a near-zero velocity would point
                // the nose anywhere, often sideways along the ground, and pin the ship there.
                const bool moving = lengthOf(v) >= BRAKE_MIN_SPEED;
                // Lava brakes at each of the three distances. Other land brakes only at the first
                // one and only before AI_RETREAT_4, since a ship that is approaching or docking
                // has to come close to the ground around its base.
                s.brake = moving && (h.landType == LandTypeIds::TYPE_LAVA ||
                                     (k == 0 && ai.m_aiState < AI::AI_RETREAT_4));
            } else {
                s.brake = false;
                if (h.kind == ProbeHit::Kind::Ship && k == 0)
                    s.turn = 1.0f;
            }
            return;
        }
    }
}

// Whether a hit ahead is something worth shooting through.
bool worthShooting(const ProbeHit& h, const scriptRocketShip& rS) {
    // Decides targetAhead, which lets the pilot use its obstacle guns. Land counts only if
    // explosions have an effect on its type, and a bullet only if it has a known owner other than
    // this ship.
    switch (h.kind) {
        case ProbeHit::Kind::Land:
            return scriptLand::ExplosionRadiusMultiplier(h.landType) > 0.0f;
        case ProbeHit::Kind::PhysicsObject:
            // The type is checked before it is used as an index into the table; an invalid type is
            // simply not worth a shot.
            return h.physicsObject && PhysicsObjectTypeIds::isValidType(h.physicsObject->m_type) &&
                   scriptEditorPhysicsObject::SUITABLE_AI_TARGET[static_cast<size_t>(
                       h.physicsObject->m_type)];
        case ProbeHit::Kind::Ship:
            return h.object != &rS.gameObject();
        case ProbeHit::Kind::Bullet: {
            const engine::GameObject* owner = h.BulletOwner();
            return owner && owner != &rS.gameObject();
        }
        default:
            return false;
    }
}

void fanScan(engine::Engine& e, const scriptRocketShip& rS, engine::Vec2 p, engine::Vec2 v,
             engine::Vec2 forward, Step& s) {
    ProbeScratch& ps = scratch();
    // A new random distance each step lets a single ring of probes cover near and far obstacles
    // over successive steps.
    const float r = e.random().range(FAN_DISTANCE_MIN, FAN_DISTANCE_MAX);
    const float stepAngle = FanStepAngle(lengthOf(v));
    int blocked = 0;
    for (int m = 1; m <= FAN_DIRECTIONS; ++m) {
        const int offset = FanOffset(m);
        const bool straight = m == 1;
        // Only the straight probe can set targetAhead, and only when this step's distance is long
        // enough. With a shorter distance the flag stays false and no obstacle shot follows from
        // it.
        const bool looksForTargets = straight && r > FAN_LOOKS_FOR_TARGETS;
        const engine::Vec2 direction = Rotated(forward, stepAngle * static_cast<float>(offset));
        ps.probe.Probe(e, p + direction * r, straight ? FAN_STRAIGHT_RADIUS : FAN_SIDE_RADIUS, ps.hits);
        const ProbeHit* blocking = nullptr;
        for (const ProbeHit& h : ps.hits) {
            if (h.object == &rS.gameObject() || h.IsWater())
                continue;
            // The pilot's own shots fly straight ahead of it and would otherwise hide what lies
            // behind them. In the other probes they do count as blocking.
            if (looksForTargets && h.kind == ProbeHit::Kind::Bullet && h.BulletOwner() == &rS.gameObject())
                continue;
            blocking = &h;
            break;
        }
        if (blocking) {
            if (looksForTargets)
                s.targetAhead = worthShooting(*blocking, rS);
            ++blocked;
            continue;
        }
        // Each free direction adds the sign of its side. If the second and third probes lie on
        // opposite sides and both are free, they add 1 and -1 and cancel, so the ship keeps its
        // course.
        s.turn += static_cast<float>((offset > 0) - (offset < 0));
        if (m <= 2)
            continue;
        // With something blocked so far, the third direction does not end the scan. From the
        // fourth on, the first free direction does, and its sign breaks a tie: 1 - 1 + 1 gives a
        // turn of 1.
        if (m == 3 && blocked > 0)
            continue;
        break;
    }
    // Something is blocked but no side won, for instance when every direction is blocked. A fixed
    // side is better than none, as the ship would otherwise hold its course into the obstacle.
    if (blocked > 0 && s.turn == 0.0f)
        s.turn = 1.0f;
    else if (s.turn == 0.0f && s.collisionAhead)
        s.thrust = true;
}

bool bulletAlarm(engine::Engine& e, const scriptRocketShip& rS, engine::Vec2 p) {
    ProbeScratch& ps = scratch();
    // A bullet without a known owner also raises the alarm, since null differs from this ship.
    // That is the opposite of worthShooting, which ignores such bullets.
    ps.probe.Probe(e, p, BULLET_ALARM_RADIUS, ps.hits);
    for (const ProbeHit& h : ps.hits)
        if (h.kind == ProbeHit::Kind::Bullet && h.BulletOwner() != &rS.gameObject())
            return true;
    return false;
}

void fire(scriptPlayer& player, const scriptRocketShip& rS, bool anyGun, engine::Random& random) {
    // With anyGun the table is not read at all; otherwise isGun guards the index into
    // GUN_AI_OBSTACLES.
    auto eligible = [anyGun](int gun) {
        return anyGun || (GunIds::isGun(gun) && WeaponTables::GUN_AI_OBSTACLES[static_cast<size_t>(gun)]);
    };
    // A gun at its overheat limit is left out. This function only raises fire requests and does
    // not clear them; the controller's fire step consumes them.
    const bool usable1 = eligible(player.m_gun1) && rS.m_gunOverheat1 < rS.m_gunOverheatMax1;
    const bool usable2 = eligible(player.m_gun2) && rS.m_gunOverheat2 < rS.m_gunOverheatMax2;
    const GunChoice c = ChooseGuns(usable1, usable2, random.value() < 0.5f);
    if (c.fire1)
        player.m_rocketShipFire1 = true;
    if (c.fire2)
        player.m_rocketShipFire2 = true;
}

// The way out from under the pad of a base (the ground beneath it blasted away): sideways
// towards the nearer edge, then straight up beside the pad until above it. Heading for the
// landing point from there only presses the ship against the pad's underside or its corner.
// Zero when the ship is neither beneath the pad nor just beside it.
engine::Vec2 wayOutFromUnderPad(const engine::GameObject& base, const scriptRocketShip& rS) {
    const scriptBase* pad = base.getComponent<scriptBase>();
    if (!pad || pad->IsOnLandingSide(rS))
        return {};
    const scriptBase::PadBox box = pad->Box();
    const engine::Vec2 p = rS.Position().xy();
    // The collider scales with the ship's size, so a larger ship has to move further sideways
    // before it clears the pad's edge.
    const float r = scriptRocketShip::COLLIDER_RADIUS * rS.m_size;
    // Under negative gravity the ship leaves in the opposite vertical direction.
    const float up = rS.m_gravity >= 0.0f ? 1.0f : -1.0f;
    // With a pad from 100 to 200 and r of 10, a ship at 120 lies within 90 to 210 and left of the
    // centre at 150, so it goes left. Once it is past 90, the next test sends it up beside the
    // pad.
    if (p.x >= box.left - r && p.x <= box.right + r)
        return {p.x < 0.5f * (box.left + box.right) ? -1.0f : 1.0f, 0.0f};
    if (p.x >= box.left - r - UNDER_PAD_MARGIN && p.x <= box.right + r + UNDER_PAD_MARGIN)
        return {0.0f, up};
    return {};
}

// With the default offset of 25 upwards, a base at height 100 gives a goal at 125. Path search and
// approach both use this point, while docking steers at the base itself.
engine::Vec2 landingPoint(const engine::GameObject& base, engine::Vec3 offset) {
    return (base.transform().position() + offset).xy();
}

}  // namespace

// ---------------------------------------------------------------- the slot's AI state and the grid

scriptAIPilot& scriptGameController::AIPilot(scriptPlayer& player) {
    // The state lives on the slot's object and not on the ship, so it outlasts each ship, and the
    // personal constants are drawn once per slot object.
    if (scriptAIPilot* ai = player.gameObject().getComponent<scriptAIPilot>())
        return *ai;
    scriptAIPilot& ai = player.gameObject().addComponent<scriptAIPilot>();
    ai.DrawPersonalConstants(engine().random());
    return ai;
}

scriptNavigationEngine& scriptGameController::NavigationEngine() {
    scriptNavigationEngine* nav = scriptNavigationEngine::sm_this;
    // The shared pointer is used only if its grid is alive and belongs to this controller's
    // engine; otherwise a search from here would run on another device's level.
    if (nav && nav->isAlive() && &nav->engine() == &engine())
        return *nav;
    // Several devices in one process (tests) each keep their own grid.
    if (scriptNavigationEngine* own = engine().findComponent<scriptNavigationEngine>()) {
        scriptNavigationEngine::sm_this = own;
        return *own;
    }
    engine::GameObject& o = engine().createObject("NavigationEngine");
    nav = &o.addComponent<scriptNavigationEngine>();
    // The callback is stored in the grid and may be called after this controller is gone. The Ref
    // then tests false and the game counts as not running.
    engine::Ref<scriptGameController> controller(this);
    nav->m_gameIsOn = [controller] { return controller && controller->m_gameIsOn; };
    nav->m_levelClockSource = &sm_timeSinceLevelLoadS;
    nav->PublishLevelClock(sm_timeSinceLevelLoadS);
    scriptNavigationEngine::sm_this = nav;
    return *nav;
}

// ---------------------------------------------------------------- choices

scriptRocketShip* scriptGameController::ROVOD_GetTargetRocketShip(const scriptRocketShip& rS) {
    const std::vector<scriptRocketShip*>& ships = scriptRocketShip::sm_instances;
    if (ships.size() < 2)
        return nullptr;
    // The same ship can be drawn more than once, so null does not prove that there is no target.
    // With two ships and an even draw, all tries hit the pilot's own ship once in 65536 calls; an
    // idle pilot asks again in its next step.
    for (int tries = 0; tries < 16; ++tries) {
        scriptRocketShip* s =
            ships[static_cast<size_t>(engine().random().range(0, static_cast<int>(ships.size())))];
        if (s && s != &rS && !s->m_dead && !inWarp(*s))
            return s;
    }
    return nullptr;
}

float scriptGameController::ROVOD_CalculateBaseScore(const engine::GameObject& base,
                                                     const scriptRocketShip& rS, bool addSelfToScore) {
    // The own distance counts only when bases are compared with each other. For the question
    // whether a chosen base has become crowded it is left out, so only the other ships and U.F.O.s
    // matter.
    const engine::Vec2 b = base.transform().position().xy();
    float score = addSelfToScore ? SelfShare(lengthOf(rS.Position().xy() - b)) : 0.0f;
    for (const scriptRocketShip* other : scriptRocketShip::sm_instances)
        if (other && other != &rS && !other->m_dead && !inWarp(*other))
            score += CrowdingShare(lengthOf(other->Position().xy() - b));
    for (const scriptEditorPhysicsObject* o : scriptEditorPhysicsObject::sm_instances)
        if (isUFO(o))
            score += CrowdingShare(lengthOf(o->transform().position().xy() - b));
    return score;
}

engine::GameObject* scriptGameController::ROVOD_GetTargetBase(const scriptRocketShip& rS) {
    const std::vector<scriptBase*>& bases = scriptBase::sm_instances;
    if (bases.size() < 2)
        return nullptr;
    engine::GameObject* best = nullptr;
    float bestScore = 0.0f;
    for (const scriptBase* b : bases) {
        if (!b)
            continue;
        const float score = ROVOD_CalculateBaseScore(b->gameObject(), rS, true);
        // The first base is taken whatever its score, and on equal scores the earlier one stays.
        if (!best || score < bestScore) {
            best = &b->gameObject();
            bestScore = score;
        }
    }
    return best;
}

bool scriptGameController::ROVOD_AreEnemiesNear(engine::Vec2 pos, const engine::GameObject& selfT,
                                                float distance) {
    ProbeScratch& ps = scratch();
    ps.probe.Probe(engine(), pos, distance, ps.hits);
    for (const ProbeHit& h : ps.hits) {
        if (h.object == &selfT)
            continue;
        if (h.kind == ProbeHit::Kind::Ship || h.kind == ProbeHit::Kind::Bullet || isUFO(h.physicsObject))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- one step

void scriptGameController::ROVOD_RunAI(scriptPlayer& player, scriptRocketShip& rS, float dt) {
    if (rS.m_dead)
        return;
    AI& ai = AIPilot(player);
    scriptNavigationEngine& nav = NavigationEngine();
    ai.m_aStar.SetNavigationEngine(&nav);
    engine::Engine& e = engine();
    engine::Random& random = e.random();
    if (ai.TakeShip(rS.gameObject(), rS.Position())) {
        // An AI pilot flies each new ship with guns it knows how to use.
        player.SetGun1(AI::ROVOD_GetAIGun(random));
        player.SetGun2(AI::ROVOD_GetAIGun(random));
    }
    // Read once for the whole step. A search started further down does not change this value, so
    // its result is picked up in a later step at the earliest.
    const int searcher = ai.m_aStar.State();

    // 1. Start wait.
    if (ai.m_aiState == AI::AI_START) {
        // The path timer doubles as the start clock here and is cleared before its normal use
        // begins.
        ai.m_aiPathTimer += dt;
        if (ai.m_aiPathTimer <= ai.m_aiStartWaitS)
            return;
        ai.m_aiPathTimer = 0.0f;
        ai.m_aiState = AI::AI_IDLE;
    }

    engine::Vec3 pos3 = rS.Position();
    engine::Vec2 pos = pos3.xy();
    const engine::Vec2 v = rS.Velocity();
    engine::Vec2 forward = rS.Forward();
    Step s;
    if (strandedCheck(ai, rS, pos, dt))
        return;

    // 2. The nearest enemy becomes the target of an attacking pilot.
    {
        scriptRocketShip* nearest = nullptr;
        // Starting from the limit instead of a huge number means that ships beyond the pick
        // distance are not considered at all.
        float nearestD = ENEMY_PICK_SQR;
        for (scriptRocketShip* other : scriptRocketShip::sm_instances) {
            if (!other || other == &rS || other->m_dead || inWarp(*other))
                continue;
            const float d = distanceSqr(pos, other->Position().xy());
            if (d < nearestD) {
                nearestD = d;
                nearest = other;
            }
        }
        if (nearest && ai.m_aiState <= AI::AI_ATTACK_3)
            ai.m_aiTargetRocketShip = &nearest->gameObject();
    }

    // 3-6. Obstacles.
    proximityProbe(e, rS, pos, v, s);
    stuckCheck(ai, rS, pos3, dt);
    // stuckCheck may have lifted the ship, so the probes and the distances below need the new
    // position.
    pos3 = rS.Position();
    pos = pos3.xy();
    lookAhead(e, ai, rS, pos, v, s);
    // Must follow lookAhead: when no direction is blocked and no turn is wanted, it reads
    // collisionAhead to decide on thrust.
    fanScan(e, rS, pos, v, forward, s);

    // 7. Housekeeping.
    const float healthPct = rS.m_healthMax > 0.0f ? rS.m_health / rS.m_healthMax : 0.0f;
    // A maximum of zero gives a share of 0 instead of a division by zero.
    const float fuelPct = rS.m_fuelMax > 0.0f ? rS.m_fuel / rS.m_fuelMax : 0.0f;
    if (ai.m_aiState >= AI::AI_RETREAT_1) {
        // A base with an enemy or a projectile near it is given up, and the choice starts again in
        // this same step.
        if (engine::GameObject* base = ai.m_aiTargetBase.get();
            base &&
            ROVOD_AreEnemiesNear(base->transform().position().xy(), rS.gameObject(), ENEMIES_NEAR_BASE)) {
            ai.m_aiTargetBase.reset();
            ai.m_aiState = AI::AI_RETREAT_1;
        }
        if (rS.m_landed && (rS.m_health < rS.m_healthMax || rS.m_fuel < rS.m_fuelMax))
            return;  // sits on the base and is serviced
    } else {
        // Below the retreat states a pilot needs a live target in every step. If it is gone,
        // disabled or dead, the pilot falls back to idle, which also ends a running attack.
        scriptRocketShip* target = scriptRocketShip::FromObject(ai.m_aiTargetRocketShip.get());
        if (!target) {
            ai.m_aiTargetRocketShip.reset();
            ai.m_aiState = AI::AI_IDLE;
        } else if (!target->isActiveAndEnabled() || target->m_dead) {
            ai.m_aiTargetRocketShip.reset();
            ai.m_aiState = AI::AI_IDLE;
        }
    }
    {
        if (!scriptBase::sm_instances.empty()) {
            // A retreat starts when either bar is low and ends only when both are not. A landed
            // ship does not get this far until it is full, because of the return above, so it does
            // not take off again as soon as it passes LOW_BAR.
            if (healthPct < LOW_BAR || fuelPct < LOW_BAR) {
                if (ai.m_aiState < AI::AI_RETREAT_1)
                    ai.m_aiState = AI::AI_RETREAT_1;
                else if (engine::GameObject* base = ai.m_aiTargetBase.get();
                         base && ai.m_aiState > AI::AI_RETREAT_1 &&
                         ROVOD_CalculateBaseScore(*base, rS, false) > BASE_CROWDED_SCORE) {
                    ai.m_aiTargetBase.reset();
                    ai.m_aiState = AI::AI_RETREAT_1;
                }
            } else if (ai.m_aiState >= AI::AI_RETREAT_1) {
                ai.m_aiState = AI::AI_IDLE;
            }
        }
    }
    if (ai.m_aiState < AI::AI_RETREAT_1)
        if (const scriptRocketShip* target = scriptRocketShip::FromObject(ai.m_aiTargetRocketShip.get());
            target && inWarp(*target)) {
            ai.m_aiTargetRocketShip.reset();
            ai.m_aiState = AI::AI_IDLE;
        }

    // A retreating ship that touches a base and needs service holds still there until it has
    // landed: the base's landing clock restarts whenever the ship moves or thrusts, so steering,
    // thrusting or lifting it on the pad (as the approach and docking states would) keeps it from
    // ever landing, and a ship that has run dry could never get anywhere else.
    // The contact flag flickers while the ship settles on the pad, so a touch counts for a moment.
    ai.m_sinceBaseTouchS = rS.m_collidingWithABase ? 0.0f : ai.m_sinceBaseTouchS + dt;
    if (ai.m_aiState >= AI::AI_RETREAT_1 && ai.m_sinceBaseTouchS < BASE_TOUCH_MEMORY_S &&
        (rS.m_health < rS.m_healthMax || rS.m_fuel < rS.m_fuelMax)) {
        // The return skips the general damping near the end of the step, so it is applied here to
        // let the ship come to rest.
        rS.SetVelocity(rS.Velocity() * VELOCITY_DAMPING);
        return;
    }

    // Navigation towards a target point; false when it was reached (state changed).
    auto navigate = [&](const engine::GameObject& target, engine::Vec2 goal, float reach, int reachedState) {
        // Being near is not enough: the target must also be in sight, so a ship on the far side of
        // a wall keeps following its path.
        if (distanceSqr(pos, goal) <= reach * reach &&
            scriptMisc::ROVOD_CanASeeBAccurate(rS.transform(), target.transform())) {
            ai.m_aiState = reachedState;
            return false;
        }
        // The finished path has to be copied before the search below starts, as both use the same
        // searcher.
        if (searcher == scriptAStar::STATE_DONE)
            ai.ROVOD_CopyAStarPath();
        ai.m_aiPathTimer += dt;
        // A new search starts whenever none is running, so the path keeps up with a moving target
        // and a moving ship.
        if (searcher != scriptAStar::STATE_SEARCHING) {
            ai.m_aiPathTimer = 0.0f;
            ai.m_aStar.FindPath(pos.x, pos.y, goal.x, goal.y);
        }
        // Obstacles come first: if a probe already asked for thrust or a turn, the path has no say
        // in this step.
        if (s.thrust || s.turn != 0.0f)
            return true;
        ai.ROVOD_FindTheClosestPathNode(pos);
        if (ai.m_pathLength <= 0)
            return true;
        const float g = scriptMisc::GetAngle(ai.TargetNode() - pos, forward);
        s.turn = static_cast<float>(TurnTowards(g));
        // The angle runs round the full circle, so small deviations lie at both ends. With a dead
        // zone of 10, both 5 and 355 count as on course.
        if (g < STEERING_DEAD_ZONE || g > 360.0f - STEERING_DEAD_ZONE)
            s.thrust = true;
        return true;
    };

    // 8. The state's own action; first out from under the pad of the base it retreats to.
    Next next = Next::Default;
    engine::Vec2 wayOut{};
    if (const engine::GameObject* b = ai.m_aiTargetBase.get(); b && ai.m_aiState >= AI::AI_RETREAT_3)
        wayOut = wayOutFromUnderPad(*b, rS);
    const bool gettingOut = wayOut.x != 0.0f || wayOut.y != 0.0f;
    if (gettingOut) {
        const float g = scriptMisc::GetAngle(wayOut, forward);
        s.turn = static_cast<float>(TurnTowards(g));
        // Thrust waits until the nose points along the way out. In AI_RETREAT_3 this has no
        // effect, because that state always thrusts further down.
        s.thrust = s.turn == 0.0f;
        // Without this, a target ahead would select the obstacle guns, and firing would cancel the
        // turn that leads the ship out.
        next = Next::Turning;
    }
    // Getting out from under the pad stands in for the state's own action this step.
    switch (gettingOut ? AI::AI_START : ai.m_aiState) {
        case AI::AI_IDLE:
            // All states share one searcher, so an idle pilot waits for a running search to end
            // before it starts its own.
            if (scriptRocketShip* t = ROVOD_GetTargetRocketShip(rS);
                t && searcher != scriptAStar::STATE_SEARCHING) {
                ai.m_aiTargetRocketShip = &t->gameObject();
                ai.m_aiState = AI::AI_ATTACK_1;
                const engine::Vec3 tp = t->Position();
                ai.m_aStar.FindPath(pos.x, pos.y, tp.x, tp.y);
            }
            break;
        case AI::AI_ATTACK_1:
        case AI::AI_RETREAT_2:
            // Both states only wait for the first path; which of them it is decides whether the
            // pilot follows it to a ship or to a base.
            if (searcher == scriptAStar::STATE_DONE) {
                ai.ROVOD_CopyAStarPath();
                ai.m_aiState = ai.m_aiState == AI::AI_ATTACK_1 ? AI::AI_ATTACK_2 : AI::AI_RETREAT_3;
            }
            break;
        case AI::AI_ATTACK_2:
            if (const engine::GameObject* t = ai.m_aiTargetRocketShip.get())
                navigate(*t, t->transform().position().xy(), ATTACK_REACH, AI::AI_ATTACK_3);
            break;
        case AI::AI_ATTACK_3: {
            const engine::GameObject* t = ai.m_aiTargetRocketShip.get();
            if (!t)
                break;
            const engine::Vec2 toTarget = t->transform().position().xy() - pos;
            const float d2 = toTarget.x * toTarget.x + toTarget.y * toTarget.y;
            if (d2 > ATTACK_LEAVE_SQR) {
                ai.m_aiState = AI::AI_ATTACK_2;
                break;
            }
            const float g = scriptMisc::GetAngle(toTarget, forward);
            // A turn asked for by the probes takes precedence over aiming.
            if (s.turn == 0.0f)
                s.turn = static_cast<float>(TurnTowards(g));
            // Closer than FIRE_RANGE_MIN the choice stays at Default, so aimed fire stops, though
            // the obstacle guns may still be used on a target straight ahead.
            if (d2 > FIRE_RANGE_MIN * FIRE_RANGE_MIN) {
                if (g < AIM_TOLERANCE || g > 360.0f - AIM_TOLERANCE)
                    next = Next::FireAnyGun;
                else if (s.targetAhead)
                    next = Next::FireObstacleGuns;
                else
                    next = Next::Turning;
            }
            break;
        }
        case AI::AI_RETREAT_1:
            if (engine::GameObject* b = ROVOD_GetTargetBase(rS);
                b && searcher != scriptAStar::STATE_SEARCHING) {
                ai.m_aiTargetBase = b;
                ai.m_aiState = AI::AI_RETREAT_2;
                const engine::Vec2 goal = landingPoint(*b, m_targetBaseOffset);
                ai.m_aStar.FindPath(pos.x, pos.y, goal.x, goal.y);
            }
            break;
        case AI::AI_RETREAT_3:
            if (const engine::GameObject* b = ai.m_aiTargetBase.get()) {
                // Cleared on arrival so that the approach has its full time limit.
                if (!navigate(*b, landingPoint(*b, m_targetBaseOffset), BASE_REACH, AI::AI_RETREAT_4))
                    ai.m_aiDockTimer = 0.0f;
            } else {
                ai.m_aiState = AI::AI_RETREAT_1;
            }
            break;
        case AI::AI_RETREAT_4: {
            const engine::GameObject* b = ai.m_aiTargetBase.get();
            if (!b) {
                ai.m_aiState = AI::AI_RETREAT_1;
                break;
            }
            const engine::Vec2 d = landingPoint(*b, m_targetBaseOffset) - pos;
            const float dl = lengthOf(d);
            ai.m_aiDockTimer += dt;
            // An approach that takes too long or drifts too far away goes back to following a
            // path, which can lead around whatever was in the way.
            if (ai.m_aiDockTimer > APPROACH_TIME_LIMIT_S || dl > BASE_APPROACH_LEAVE) {
                ai.m_aiState = AI::AI_RETREAT_3;
            } else if (dl < BASE_APPROACH_DOCK) {
                ai.m_aiState = AI::AI_RETREAT_5;
                ai.m_aiDockTimer = 0.0f;
                ai.m_aiBaseThrustS = BASE_THRUST_S;
                s.turn = 0.0f;
                s.thrust = true;
            } else {
                s.thrust = true;
                s.turn = static_cast<float>(TurnBySide(forward, d));
                next = s.targetAhead ? Next::FireObstacleGuns : Next::Turning;
            }
            break;
        }
        case AI::AI_RETREAT_5: {
            const engine::GameObject* b = ai.m_aiTargetBase.get();
            if (!b) {
                ai.m_aiState = AI::AI_RETREAT_1;
                break;
            }
            // Steers at the base itself, no longer at the landing point above it.
            const engine::Vec2 toBase = b->transform().position().xy() - pos;
            s.turn = 0.0f;
            ai.m_aiBaseThrustS -= dt;
            if (ai.m_aiBaseThrustS > 0.0f) {
                s.turn = static_cast<float>(TurnBySide(forward, toBase));
                s.thrust = true;
            } else {
                s.thrust = false;
            }
            // Touching a base counts as docked at any distance from its centre, so a ship resting
            // at the edge of a wide pad is not sent back to the approach.
            if (lengthOf(toBase) > BASE_DOCKED && !rS.m_collidingWithABase)
                ai.m_aiState = AI::AI_RETREAT_4;
            ai.m_aiDockTimer += dt;
            // Comes after the distance test, so the time limit wins when both apply.
            if (ai.m_aiDockTimer > DOCK_TIME_LIMIT_S)
                ai.m_aiState = AI::AI_RETREAT_3;
            break;
        }
        // AI_START ends up here, which is how a step spent getting out from under the pad skips
        // the state's own action.
        default:
            break;
    }
    if (next == Next::Default)
        next = s.targetAhead ? Next::FireObstacleGuns : Next::Turning;

    // 9. Firing.
    if (next == Next::FireAnyGun || next == Next::FireObstacleGuns) {
        fire(player, rS, next == Next::FireAnyGun, random);
        // Holds the nose on the target while shooting. Braking below still takes precedence and
        // may turn the ship all the same.
        s.turn = 0.0f;
    }

    // 10. Turning.
    if (s.brake) {
        // Sets the heading outright instead of turning at the pilot's speed, and overrides any
        // turn chosen before.
        rS.SetRotation(BrakeRotation(v));
        s.thrust = true;
    } else if (s.turn != 0.0f) {
        // With a turn speed of 180, a step of 0.02 s and a turn of 1, the ship rotates by 3.6; a
        // turn of 2 doubles that.
        rS.SetRotation(rS.Rotation() + ai.m_aiTurnSpeed * dt * s.turn);
    }
    // Read again because the rotation may just have changed; thrust has to follow the new heading.
    forward = rS.Forward();

    // 11. Damping.
    rS.SetVelocity(rS.Velocity() * VELOCITY_DAMPING);

    // 12. States that always fly.
    switch (ai.m_aiState) {
        // The state is read after the switch above, so a change made in this step already counts.
        // The approach and docking states are missing from the list because they control their
        // thrust themselves.
        case AI::AI_ATTACK_2:
        case AI::AI_ATTACK_3:
        case AI::AI_RETREAT_1:
        case AI::AI_RETREAT_2:
        case AI::AI_RETREAT_3:
            s.thrust = true;
            break;
        default:
            break;
    }

    // 13. Turbo and the bullet alarm.
    if (ai.m_turboThrustTimerS > 0.0f) {
        ai.m_turboThrustTimerS -= dt;
        s.thrust = true;
    } else if (!s.thrust && !bulletAlarm(e, rS, pos)) {
        // The alarm probe runs only when nothing else asked for thrust. A foreign bullet nearby
        // makes the ship thrust to get away; without one it coasts.
        return;
    }

    // 14. Thrust.
    const float multiplier = (ai.m_turboThrustTimerS > 0.0f ? 2.0f : 1.0f) * ai.m_aiThrustPowerMultiplier;
    // The turbo timer was reduced before the power was chosen, so its last step still thrusts but
    // at single power: 0.01 s left and a step of 0.02 s give a factor of 1, not 2.
    rS.ROVOD_Thrust(forward, multiplier, multiplier, dt);
}
