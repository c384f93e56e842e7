/*
 * Plays a recorded match back by driving the game's own controller and placing ships, shots and
 * level objects from the recorded frames. Begin fills the static match data and loads the first
 * level's scene; from then on each fixedUpdate is one recorded step: apply the events due, then
 * show poses, shots and objects. The event and frame cursors only move forward within a level, and
 * showPoses must run first because it moves the frame cursor that showShots reads. Going back
 * therefore reloads the level and plays it again from step 0 up to the target. TicksThisFrame and
 * WantsTick set how many steps run in one drawn frame.
 */
#include "replay/replay_playback.h"

#include <algorithm>
#include <cmath>

#include "common/identifiers/bullet_types.h"
#include "common/identifiers/physics_object_types.h"
#include "common/identifiers/scene_tags.h"
#include "common/identifiers/weapons.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/rigid_body.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/rocket_ship_factory.h"
#include "ships/script_rocket_ship.h"
#include "weapons/bullet_looks.h"
#include "weapons/bullet_templates.h"
#include "world/level_object_looks.h"
#include "world/terrain_snapshot.h"

namespace replay {

namespace {

// `pilot` is an index into the level's roster, as showPoses passes it. Null means the pilot has no
// pose in this frame.
const ShipPose* findPilot(const Frame& f, uint8_t pilot) {
    for (const ShipPose& s : f.ships)
        if (s.pilot == pilot)
            return &s;
    return nullptr;
}

// A full turn is 65536 units, so 16384 gives 90 degrees and the largest value stays just under
// 360.
float turnToDegrees(uint16_t turn) {
    return static_cast<float>(turn) * (360.0f / 65536.0f);
}

// The look of a projectile type: types 0..13 are the guns' own, the others stand for the
// damage sources that fire them.
BulletLook lookOf(int type) {
    int gun = type;
    switch (type) {
        case BulletTypeIds::TYPE_CLUSTER_BOMB_FRAGMENT:
            gun = GunIds::GUN_CLUSTER_BOMB_FRAGMENT;
            break;
        case BulletTypeIds::TYPE_FIREBALL:
            gun = GunIds::GUN_FIREBALL;
            break;
        case BulletTypeIds::TYPE_TURRET_GUN:
            gun = GunIds::GUN_TURRET_GUN;
            break;
        case BulletTypeIds::TYPE_TURRET_ROCKET:
            gun = GunIds::GUN_TURRET_ROCKET;
            break;
        default:
            break;
    }
    // A type without a template row is still drawn, as a plain shot; only a row whose look is None
    // hides it.
    const BulletTemplateRow* row = BulletTemplates::ForGun(gun);
    return row ? row->look : BulletLook::Shot;
}

}  // namespace

ReplayPlayback::ReplayPlayback(Match match) : m_match(std::move(match)) {}

// The check for an empty match comes before all else, since setUpMatchData reads the first level's
// roster and loadLevelScene enters level 0. On failure the static match data is untouched.
bool ReplayPlayback::Begin(std::string& error) {
    if (m_match.levels.empty()) {
        error = "the replay holds no level";
        return false;
    }
    setUpMatchData();
    // One entry per level, filled when startLevel reaches it. SeekTo takes an empty player list to
    // mean there is nothing to go back to.
    m_rosterAtLevel.resize(m_match.levels.size());
    m_repairsAtLevel.assign(m_match.levels.size(), 0);
    loadLevelScene(0);
    return true;
}

void ReplayPlayback::setUpMatchData() {
    scriptMatchData::sm_matchName = m_match.matchName;
    scriptMatchData::sm_timeLimitM = m_match.timeLimitM;
    scriptMatchData::sm_scoreTarget = m_match.scoreTarget;
    // Every slot is emptied first, so one the replay has no level for keeps nothing from a match
    // played before.
    for (int slot = 0; slot < scriptMatchData::LEVEL_SLOTS; ++slot) {
        const size_t s = static_cast<size_t>(slot);
        scriptMatchData::sm_levels[s] = LevelIds::LEVEL_NONE;
        scriptMatchData::sm_levelNames[s].clear();
        scriptMatchData::sm_levelData[s].clear();
        scriptMatchData::sm_levelRotate180[s] = false;
        scriptMatchData::sm_levelGeneratorParameters[s].clear();
    }
    for (const Level& l : m_match.levels) {
        if (!scriptMatchData::IsValidSlot(l.slot))
            continue;
        const size_t s = static_cast<size_t>(l.slot);
        scriptMatchData::sm_levels[s] = l.levelId;
        scriptMatchData::sm_levelNames[s] = l.levelName;
        scriptMatchData::sm_levelData[s] = l.levelString;
    }
    scriptMatchData::InitMatch(true);
    // Only the first level's pilots go in here; startLevel adds those who first appear in a later
    // roster.
    for (const Pilot& p : m_match.levels.front().roster)
        if (p.inRoster)
            scriptMatchData::AddRemotePlayer(p.name, p.countryCode, p.iD, p.localIndex, 0, 0, 0, 0.0f,
                                             p.color);
    scriptGameController::sm_terrainRepairs = 0;
    scriptGameController::sm_lastLevelEnded = false;
    // One viewport, flown by nobody.
    PlayTypeSelectionState::ApplyLocalPlayers(1, PlayTypeSelectionState::TWO_PLAYER_MODE_VERTICAL);
    PlayTypeSelectionState::sm_aiBotsCount = 0;
    scriptGameController::sm_testLevel.clear();
    scriptGameController::sm_playback = true;
}

// Resets everything that counts within one level. The object pointers are dropped without
// destroying anything, because both callers go on to have the scene loaded anew. With
// m_levelStarted false, fixedUpdate waits for that scene and then calls startLevel.
void ReplayPlayback::enterLevel(int index) {
    m_levelIndex = index;
    m_step = 0;
    m_nextEvent = 0;
    m_frameCursor = 0;
    m_levelStarted = false;
    m_ships.clear();
    m_shots.clear();
    m_objects.clear();
    m_objectFrames = 0;
    // The recorded slot, which need not equal the index into m_match.levels.
    scriptMatchData::sm_level = level().slot;
}

// Used for the first level and for going back; moving on to the next level goes through the
// LevelLeft event instead.
void ReplayPlayback::loadLevelScene(int index) {
    enterLevel(index);
    scriptMatchData::sm_runningLevelNumber = index;
    scriptLoadingScreenManager::LoadThrough(engine(), SceneNames::IN_GAME);
}

// Runs in the first tick that finds the new scene's controller ready, before any event of the
// level is applied.
void ReplayPlayback::startLevel(scriptGameController& c) {
    const size_t index = static_cast<size_t>(m_levelIndex);
    // Pilots who joined between levels.
    for (const Pilot& p : level().roster)
        if (p.inRoster && !scriptMatchData::GetPlayerWithID(p.iD, p.localIndex))
            scriptMatchData::AddRemotePlayer(p.name, p.countryCode, p.iD, p.localIndex, 0, 0, 0, 0.0f,
                                             p.color);
    // Saved after late joiners are added and before the level's events change anything, so SeekTo
    // can put back the state the level began with. Playing the level again saves the same state
    // once more.
    m_rosterAtLevel[index] = scriptMatchData::GetPlayerList();
    m_repairsAtLevel[index] = scriptGameController::sm_terrainRepairs;
    c.ROVOD_LevelInit(level().levelId, level().levelString);
    if (!c.m_players.empty() && c.m_players.front()) {
        c.ROVOD_LevelInitCamera(*c.m_players.front());
    }
    // Indexed like the roster; showPoses makes each ship when its pilot first has a pose.
    m_ships.assign(level().roster.size(), nullptr);
    // The level's own objects make way for the recorded ones, which move and go as they did.
    std::vector<engine::GameObject*> own;
    // Must come before showObjects makes any recorded object, so that only the level's own are
    // switched off.
    engine().findObjectsWithTag(SceneTags::TAG_PHYSICS_OBJECT, own);
    for (engine::GameObject* object : own)
        object->setActive(false);
    m_levelStarted = true;
}

void ReplayPlayback::fixedUpdate() {
    if (m_finished)
        return;
    scriptGameController* c = scriptGameController::sm_this;
    // Waiting for the level's scene (the loading screen is on), or the scene is being left.
    if (!c || !c->m_levelItemTemplates || scriptGameController::sm_disabled)
        return;
    // The starting tick leaves m_step at 0, so events and frames of step 0 are shown before the
    // count moves on.
    if (!m_levelStarted) {
        startLevel(*c);
    } else if (m_step >= level().steps) {
        // The last step's events were applied in an earlier tick. Had one of them left the level,
        // m_finished would be set or m_levelStarted false, so the recording simply ends here.
        runOut(*c);
        return;
    } else {
        ++m_step;
    }
    applyEvents(*c);
    // An event may have ended the replay or entered the next level, whose scene is not ready to
    // show anything in.
    if (m_finished || !m_levelStarted)
        return;
    showPoses();
    showShots();
    showObjects();
    if (m_seekTarget && Where() >= *m_seekTarget) {
        m_seekTarget.reset();
        // Makes WantsTick false, so the rest of this frame's large batch of ticks does not run
        // past the target.
        m_stopTicks = true;
    }
}

// Needs the events sorted by step, as it stops at the first one not yet due. `events` stays bound
// to the level it began with, so the loop must end once an event changes the level. m_nextEvent is
// advanced before the call, which lets the 0 set by enterLevel stand.
void ReplayPlayback::applyEvents(scriptGameController& c) {
    const std::vector<Event>& events = level().events;
    const int levelBefore = m_levelIndex;
    while (m_nextEvent < events.size() && events[m_nextEvent].step <= m_step && levelBefore == m_levelIndex &&
           !m_finished)
        applyEvent(c, events[m_nextEvent++]);
}

void ReplayPlayback::applyEvent(scriptGameController& c, const Event& e) {
    switch (e.kind) {
        case EventKind::Explosion:
            // While seeking nothing is drawn: no blasts to show.
            c.ROVOD_HandleExplosion(e.text, e.index, e.x, e.y, e.radius, e.destroyLand, e.bulletType,
                                    !Seeking());
            break;
        case EventKind::Kill:
            c.RPCAddKill(e.text, e.index, e.other, e.otherIndex);
            break;
        // Here `index` carries the number of terrain cuts and `otherIndex` tells whether this was
        // a repair. Both counts change only if the pieces were decoded and put in place.
        case EventKind::TerrainPieces: {
            std::vector<TerrainPieceData> pieces;
            std::string why;
            if (TerrainSnapshot::Decode(e.bytes, pieces, why) && TerrainSnapshot::Replace(engine(), pieces)) {
                c.m_terrainCuts = e.index;
                if (e.otherIndex)
                    ++scriptGameController::sm_terrainRepairs;
            }
            break;
        }
        // The replay does not stop here: steps go on after the level has ended, until LevelLeft.
        case EventKind::LevelEnded:
            c.RPCMatchEnded(e.goToNextLevel);
            break;
        case EventKind::LevelLeft: {
            // Moving on needs a recorded level to move to. With two levels and m_levelIndex 1, 1 +
            // 1 < 2 is false, so the replay finishes even if the event says to go on.
            const bool next = e.goToNextLevel && m_levelIndex + 1 < static_cast<int>(m_match.levels.size());
            if (!next) {
                m_finished = true;
                if (e.goToNextLevel)  // the recording stopped while the next level loaded
                    c.ROVOD_HardExitPressed(false);
                else
                    c.RPCMatchEndedAction(false);
                return;
            }
            // enterLevel follows so that sm_level ends up as the recorded slot, and both come
            // before the call that loads the scene.
            scriptMatchData::MoveToNextLevel();
            // The controller loads the scene again; the next level starts in it.
            enterLevel(m_levelIndex + 1);
            c.RPCMatchEndedAction(true);
            break;
        }
    }
}

void ReplayPlayback::runOut(scriptGameController& c) {
    // A recording that stopped inside this level (the player left, or the host went away).
    m_finished = true;
    c.ROVOD_HardExitPressed(false);
}

// Relies on showPoses having moved m_frameCursor to the last frame due. Empty if the level has not
// started, no frame is due yet, or the pilot is missing from the frame. Position and rotation are
// blended towards the next frame; type and flags stay those of the earlier one.
std::optional<ShipPose> ReplayPlayback::PoseAt(uint8_t pilot) const {
    if (!m_levelStarted)
        return std::nullopt;
    const std::vector<Frame>& frames = level().frames;
    if (frames.empty() || m_frameCursor >= frames.size() || frames[m_frameCursor].step > m_step)
        return std::nullopt;
    const Frame& f0 = frames[m_frameCursor];
    const ShipPose* a = findPilot(f0, pilot);
    if (!a)
        return std::nullopt;
    ShipPose p = *a;
    if (m_frameCursor + 1 >= frames.size())
        return p;
    const Frame& f1 = frames[m_frameCursor + 1];
    const ShipPose* b = findPilot(f1, pilot);
    // With no matching pose to blend towards, or another ship type there, the pose is held. The
    // step check also keeps the division below from being by zero.
    if (!b || b->type != a->type || f1.step <= f0.step)
        return p;
    // For frames at steps 10 and 14, step 11 gives t = 0.25, so an x going from 1000 to 1040 is
    // shown at 1010.
    const float t = static_cast<float>(m_step - f0.step) / static_cast<float>(f1.step - f0.step);
    p.x = a->x + static_cast<int32_t>(std::lround(static_cast<float>(b->x - a->x) * t));
    p.y = a->y + static_cast<int32_t>(std::lround(static_cast<float>(b->y - a->y) * t));
    // Wrapping to 16 signed bits picks the shorter way round. From 65000 to 500 the difference
    // becomes 1036, not -64500, so halfway the rotation is 65518.
    const int16_t turn = static_cast<int16_t>(static_cast<uint16_t>(b->rotation - a->rotation));
    p.rotation = static_cast<uint16_t>(a->rotation + static_cast<int>(std::lround(turn * t)));
    return p;
}

void ReplayPlayback::showPoses() {
    const std::vector<Frame>& frames = level().frames;
    // The cursor stays at 0 even when the first frame is still to come, which is why PoseAt and
    // showShots check the frame's step again.
    while (m_frameCursor + 1 < frames.size() && frames[m_frameCursor + 1].step <= m_step)
        ++m_frameCursor;
    const std::vector<Pilot>& roster = level().roster;
    for (size_t k = 0; k < roster.size() && k < m_ships.size(); ++k) {
        const std::optional<ShipPose> pose = PoseAt(static_cast<uint8_t>(k));
        scriptRocketShip*& ship = m_ships[k];
        // A ship goes when its pilot has no pose. On a change of type, the new one is made further
        // down in the same pass.
        if (ship && (!pose || ship->m_type != pose->type)) {
            engine().destroy(&ship->gameObject());
            ship = nullptr;
        }
        if (!pose)
            continue;
        const engine::Vec3 at{static_cast<float>(pose->x) / POSITION_SCALE,
                              static_cast<float>(pose->y) / POSITION_SCALE, 0.0f};
        if (!ship) {
            RocketShipSetup setup;
            setup.type = std::clamp<int>(pose->type, RocketShipTypeIds::TYPE_A, RocketShipTypeIds::TYPE_D);
            setup.position = at;
            setup.ownerID = roster[k].iD;
            setup.localPlayerIndex = roster[k].localIndex;
            const scriptRemotePlayer* entry =
                scriptMatchData::GetPlayerWithID(roster[k].iD, roster[k].localIndex);
            if (entry && entry->m_colorColor.a > 0.0f)
                setup.color = entry->m_colorColor;
            setup.isMine = false;  // shown only: nothing is decided about it here
            ship = &CreateRocketShipObject(engine(), setup);
            // Kinematic, so that the recorded poses move the ship and forces do not.
            if (engine::RigidBody* body = ship->gameObject().getComponent<engine::RigidBody>())
                body->setKinematic(true);
        }
        ship->transform().setPosition(at);
        // The body is moved along with the transform, so the two agree on where the ship is.
        if (engine::RigidBody* body = ship->gameObject().getComponent<engine::RigidBody>())
            body->setPosition({at.x, at.y});
        ship->SetRotation(turnToDegrees(pose->rotation));
        ship->m_replicatedFlags = pose->flags;
    }
}

// Shots are not blended: each stays where the latest frame put it until the next one. Markers are
// kept in m_shots and reused; those not needed in this step, or all of them while seeking, are
// switched off rather than destroyed.
void ReplayPlayback::showShots() {
    const std::vector<Frame>& frames = level().frames;
    const std::vector<ShotPose>* shots = m_frameCursor < frames.size() && frames[m_frameCursor].step <= m_step
                                             ? &frames[m_frameCursor].shots
                                             : nullptr;
    size_t used = 0;
    if (shots && !Seeking()) {
        for (const ShotPose& shot : *shots) {
            const int look = static_cast<int>(lookOf(shot.type));
            if (look == static_cast<int>(BulletLook::None))
                continue;
            // A marker of the same look from the ones not yet placed this step, or a new one.
            size_t k = used;
            while (k < m_shots.size() && m_shots[k].look != look)
                ++k;
            if (k == m_shots.size()) {
                engine::GameObject& object = engine().createObject("ReplayShot");
                BulletLooks::Build(engine(), object, static_cast<BulletLook>(look));
                m_shots.push_back({&object, look});
            }
            // Keeps the markers placed in this step in front of `used`, where the search no longer
            // looks. With looks A, B in the pool and a B shot first, the order becomes B, A and
            // the next search starts at A.
            std::swap(m_shots[used], m_shots[k]);
            engine::GameObject& object = *m_shots[used].object;
            object.setActive(true);
            object.transform().setPosition({static_cast<float>(shot.x) / POSITION_SCALE,
                                            static_cast<float>(shot.y) / POSITION_SCALE, 0.0f});
            // The heading has 256 units to a turn, so 64 is 90 degrees.
            object.transform().setRotation(static_cast<float>(shot.heading) * (360.0f / 256.0f));
            ++used;
        }
    }
    for (size_t k = used; k < m_shots.size(); ++k)
        if (m_shots[k].object->activeSelf())
            m_shots[k].object->setActive(false);
}

// Frames hold changes to objects, not their full state, so each must be applied once and in order,
// even while seeking. That is why this has its own cursor, which takes in every frame passed.
void ReplayPlayback::showObjects() {
    const std::vector<Frame>& frames = level().frames;
    for (; m_objectFrames < frames.size() && frames[m_objectFrames].step <= m_step; ++m_objectFrames) {
        for (const ObjectChange& c : frames[m_objectFrames].objects) {
            // The object's number is its index, so number 5 grows the list to six, with null for
            // those not seen yet.
            if (m_objects.size() <= c.object)
                m_objects.resize(static_cast<size_t>(c.object) + 1, nullptr);
            engine::GameObject*& object = m_objects[c.object];
            if (c.kind == ObjectChange::Kind::Goes) {
                if (object)
                    engine().destroy(object);
                object = nullptr;
                continue;
            }
            // An object that already exists is kept and only moved. Look and scale are set just
            // once, here.
            if (c.kind == ObjectChange::Kind::Appears && !object) {
                object = &engine().createObject("ReplayObject");
                object->setTag(std::string(OBJECT_TAG));
                LevelObjectLooks::Build(*object, PhysicsObjectTypeIds::isValidType(c.type) ? c.type : 0);
                object->transform().setLocalScale({c.scale, c.scale, c.scale});
            }
            // A change to an object that never appeared, or has gone, is dropped.
            if (!object)
                continue;
            object->transform().setPosition(
                {static_cast<float>(c.x) / POSITION_SCALE, static_cast<float>(c.y) / POSITION_SCALE, 0.0f});
            object->transform().setRotation(static_cast<float>(c.rotation) * (360.0f / 65536.0f));
        }
    }
}

void ReplayPlayback::lateUpdate() {
    moveCamera(engine().clock().deltaTime);
    showCaption();
}

void ReplayPlayback::Faster() {
    m_speedIndex = std::min(m_speedIndex + 1, static_cast<int>(std::size(SPEEDS)) - 1);
}

void ReplayPlayback::Slower() {
    m_speedIndex = std::max(m_speedIndex - 1, 0);
}

// Forward only sets the target, and fast ticks play up to it, through level ends if need be. Back
// first restores the players and repair count saved for the target level, then reloads it. From
// level 1, step 50, a target of level 0, step 900 restarts level 0 and runs to its step 900.
void ReplayPlayback::SeekTo(Position target) {
    if (m_finished || m_match.levels.empty())
        return;
    target.level = std::clamp(target.level, 0, static_cast<int>(m_match.levels.size()) - 1);
    target.step = std::min(target.step, m_match.levels[static_cast<size_t>(target.level)].steps);
    if (target < Where() && !m_rosterAtLevel[static_cast<size_t>(target.level)].empty()) {
        // Back: the level starts again as it began, and plays on to the step.
        scriptMatchData::GetPlayerList() = m_rosterAtLevel[static_cast<size_t>(target.level)];
        scriptGameController::sm_terrainRepairs = m_repairsAtLevel[static_cast<size_t>(target.level)];
        scriptGameController::sm_lastLevelEnded = false;
        loadLevelScene(target.level);
    } else if (target <= Where()) {
        return;
    }
    m_seekTarget = target;
}

// Works in steps counted over the whole match, then finds the level. With levels of 1000 and 800
// steps, going back 300 from level 1, step 100 means 1100 - 300 = 800, which is level 0, step 800.
void ReplayPlayback::SeekBy(float seconds) {
    const int64_t delta = static_cast<int64_t>(std::lround(seconds / STEP_S));
    int64_t global = static_cast<int64_t>(GlobalStep()) + delta;
    global = std::clamp<int64_t>(global, 0, static_cast<int64_t>(TotalSteps()));
    Position p;
    for (size_t k = 0; k < m_match.levels.size(); ++k) {
        const int64_t steps = m_match.levels[k].steps;
        p = {static_cast<int>(k), static_cast<uint32_t>(std::min(global, steps))};
        // A step right on the border counts as the end of the earlier level, not the start of the
        // next.
        if (global <= steps)
            break;
        global -= steps;
    }
    SeekTo(p);
}

// The end of one level and the start of the next give the same number.
uint64_t ReplayPlayback::GlobalStep() const {
    uint64_t s = 0;
    for (int k = 0; k < m_levelIndex; ++k)
        s += m_match.levels[static_cast<size_t>(k)].steps;
    return s + m_step;
}

uint64_t ReplayPlayback::TotalSteps() const {
    uint64_t s = 0;
    for (const Level& l : m_match.levels)
        s += l.steps;
    return s;
}

// The order of the tests matters: a seek comes first, so it also runs while paused. Clearing
// m_stopTicks lets ticks run again after a seek stopped them in an earlier frame.
int ReplayPlayback::TicksThisFrame() {
    m_stopTicks = false;
    if (Seeking())
        return SEEK_TICKS_PER_FRAME;
    if (m_finished)
        return 1;  // the results screen comes as at normal speed
    if (m_unlimited)
        return SEEK_TICKS_PER_FRAME;
    if (m_paused)
        return 0;
    // The fraction left over is carried to the next frame. At a speed of 1.5 the frames run 1, 2,
    // 1, 2 ticks; at 0.25 every fourth frame runs one.
    m_tickCredit += Speed();
    const int ticks = static_cast<int>(m_tickCredit);
    m_tickCredit -= static_cast<float>(ticks);
    return ticks;
}

// Turns false within a frame once a seek arrives, so it has to be asked between ticks and not just
// once per frame.
bool ReplayPlayback::WantsTick() const {
    return !m_stopTicks;
}

}  // namespace replay
