/*
 * Builds a Match in memory from the calls of the match controller. LevelStarted opens a level, the
 * event methods append to it through add() with the current step, and Stepped advances that step
 * and samples ships, shots and physics objects at intervals. LevelLeft closes the level, and it or
 * Stop ends the match through finish(). The event methods and Stepped first ask level(), which is
 * null outside a level, so calls that come at such a time do nothing. Texts, counts and
 * coordinates are cut, skipped or clamped to the limits of the replay data on the way in.
 */
#include "replay/replay_recorder.h"

#include <cmath>

#include "common/identifiers/scene_tags.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "replay/replay_format.h"
#include "ships/script_rocket_ship.h"
#include "weapons/script_bullet.h"
#include "world/script_editor_physics_object.h"

namespace replay {

namespace {

// Converts a coordinate to the recording's fixed-point integer. The clamp comes before the cast
// because casting a float that does not fit the integer is undefined; NaN and infinity become 0.
int32_t toFixed(float v) {
    if (!std::isfinite(v))
        return 0;
    const float scaled = std::round(v * POSITION_SCALE);
    const float limit = static_cast<float>(POSITION_LIMIT);
    return static_cast<int32_t>(std::fmax(-limit, std::fmin(limit, scaled)));
}

// Maps an angle to 65536 parts of a turn. Taking off the floor wraps negative and large angles: 90
// degrees give 16384 and -90 give 0.75 of a turn, 49152. An angle such as 359.999 rounds up to
// 65536, which the mask turns back to 0.
uint16_t toTurn(float degrees) {
    if (!std::isfinite(degrees))
        return 0;
    const double turns = static_cast<double>(degrees) / 360.0;
    const double fraction = turns - std::floor(turns);
    return static_cast<uint16_t>(static_cast<uint32_t>(std::lround(fraction * 65536.0)) & 0xFFFFu);
}

// A server that admits no connections counts as local play, so the maximum is tested along with
// isServer().
RecordedBy roleOf(const engine::Engine& e) {
    const engine::Network* n = e.service<engine::Network>();
    if (n && n->isClient())
        return RecordedBy::Client;
    if (n && n->isServer() && n->maxConnections() > 0)
        return RecordedBy::Host;
    return RecordedBy::Local;
}

}  // namespace

// The pointer goes into the levels vector and holds until LevelStarted adds a level or replaces
// the match.
Level* ReplayRecorder::level() {
    return recording() && m_inLevel && !m_match->levels.empty() ? &m_match->levels.back() : nullptr;
}

// Callers must have checked level() first, since it is dereferenced here untested. The returned
// reference is good until the next event is added, so it is filled in at once.
Event& ReplayRecorder::add(EventKind kind) {
    Level& l = *level();
    Event& e = l.events.emplace_back();
    e.step = m_step;
    e.kind = kind;
    return e;
}

void ReplayRecorder::LevelStarted(engine::Engine& e, int slot, int levelId, const std::string& levelString) {
    // The first level of a match (or one after a match that finished) starts a new recording.
    if (!m_match || m_finished || m_match->levels.size() >= MAX_LEVELS) {
        // Replaces the previous match, which KeepLastMatch can no longer keep from here on. Later
        // levels of an unfinished match skip this block and are added to the same Match.
        m_match.emplace();
        m_finished = false;
        m_kept = false;
        m_match->recordedBy = roleOf(e);
        m_match->seed = m_seed;
        m_match->matchName = scriptMatchData::sm_matchName.substr(0, MAX_TEXT_BYTES);
        m_match->timeLimitM = scriptMatchData::sm_timeLimitM;
        m_match->scoreTarget = scriptMatchData::sm_scoreTarget;
    }
    Level& l = m_match->levels.emplace_back();
    l.slot = slot;
    l.levelId = levelId;
    if (scriptMatchData::IsValidSlot(slot))
        l.levelName = scriptMatchData::sm_levelNames[static_cast<size_t>(slot)].substr(0, MAX_TEXT_BYTES);
    // Unlike the names, a level string over the limit is not cut short but stored as empty, since
    // a part of it would not be the level.
    l.levelString = levelString.size() <= MAX_LEVEL_BYTES ? levelString : std::string();
    // The order matters: a pilot's place in this roster is the number that pilotIndex() returns
    // and the ship poses store.
    for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList()) {
        if (l.roster.size() >= MAX_PILOTS)
            break;
        l.roster.push_back({p.m_name.substr(0, MAX_TEXT_BYTES), p.m_countryCode.substr(0, MAX_TEXT_BYTES),
                            p.m_iD.substr(0, MAX_TEXT_BYTES), p.m_localPlayerIndex, p.m_color});
    }
    // Steps and object numbers are counted per level, so both start again here.
    m_inLevel = true;
    m_step = 0;
    m_objects.clear();
}

// The radius is tested as a negated range because NaN fails both comparisons and is then left out
// too.
void ReplayRecorder::Explosion(const std::string& senderID, int localOwnerIndex, float x, float y,
                               float radius, bool destroyLand, int bulletType) {
    // What the reader would refuse is left out (no explosion of the game comes near it).
    if (!level() || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > MAX_PLACE ||
        std::fabs(y) > MAX_PLACE || !(radius >= 0.0f && radius <= MAX_EXPLOSION_RADIUS))
        return;
    Event& e = add(EventKind::Explosion);
    e.text = senderID.substr(0, MAX_TEXT_BYTES);
    e.index = localOwnerIndex;
    e.x = x;
    e.y = y;
    e.radius = radius;
    e.destroyLand = destroyLand;
    e.bulletType = bulletType;
}

void ReplayRecorder::Kill(const std::string& killed, int killedLocalIndex, const std::string& killer,
                          int killerLocalIndex) {
    if (!level())
        return;
    // The killed pilot goes into text and index, the killer into other and otherIndex.
    Event& e = add(EventKind::Kill);
    e.text = killed.substr(0, MAX_TEXT_BYTES);
    e.index = killedLocalIndex;
    e.other = killer.substr(0, MAX_TEXT_BYTES);
    e.otherIndex = killerLocalIndex;
}

// A snapshot over the limit is left out whole instead of being cut. The bytes are copied because
// the span does not own them. The event carries the cuts in index and the repair flag in
// otherIndex as 1 or 0.
void ReplayRecorder::TerrainTaken(std::span<const uint8_t> snapshot, int cuts, bool repair) {
    if (!level() || snapshot.size() > MAX_SNAPSHOT_BYTES)
        return;
    Event& e = add(EventKind::TerrainPieces);
    e.bytes.assign(snapshot.begin(), snapshot.end());
    e.index = cuts;
    e.otherIndex = repair ? 1 : 0;
}

// Marks the end without closing the level: steps and events go on being recorded until LevelLeft.
void ReplayRecorder::LevelEnded(bool goToNextLevel) {
    if (!level())
        return;
    add(EventKind::LevelEnded).goToNextLevel = goToNextLevel;
}

void ReplayRecorder::LevelLeft(bool goToNextLevel) {
    Level* l = level();
    if (!l)
        return;
    // Must come before m_inLevel is cleared, as add() needs an open level.
    add(EventKind::LevelLeft).goToNextLevel = goToNextLevel;
    l->steps = m_step;
    m_inLevel = false;
    // matchEnded is set before finish() because finish() hands the match to the callback.
    if (!goToNextLevel) {
        m_match->matchEnded = true;
        finish();
    }
}

// An ID alone does not settle the pilot; the local index must match as well. Newcomers are
// appended, so indexes already written into frames keep their meaning. 0xFF means that the roster
// is full, and the caller skips the ship.
uint8_t ReplayRecorder::pilotIndex(const std::string& iD, int localIndex) {
    std::vector<Pilot>& roster = level()->roster;
    for (size_t k = 0; k < roster.size(); ++k)
        if (roster[k].iD == iD && roster[k].localIndex == localIndex)
            return static_cast<uint8_t>(k);
    // A ship of someone the roster did not hold when the level began (a late joiner).
    if (roster.size() >= MAX_PILOTS)
        return 0xFF;
    roster.push_back({"?", "", iD.substr(0, MAX_TEXT_BYTES), localIndex, 0xFFFFFF, false});
    return static_cast<uint8_t>(roster.size() - 1);
}

// The step is counted before sampling, so events reported before the first call carry step 0 and
// the first frame is at step 3, then 6, 9 and so on.
void ReplayRecorder::Stepped(engine::Engine& e) {
    Level* l = level();
    if (!l)
        return;
    ++m_step;
    // Kept up to date at each step so that a match cut off by Stop(), which does not set it, still
    // has its length.
    l->steps = m_step;
    if (m_step % FRAME_STEPS != 0)
        return;
    Frame& f = l->frames.emplace_back();
    f.step = m_step;
    for (const scriptRocketShip* ship : scriptRocketShip::sm_instances) {
        if (!ship || ship->m_dead || !ship->gameObject().activeInHierarchy())
            continue;
        const uint8_t pilot = pilotIndex(ship->m_ownPlayerID, ship->m_localPlayerIndex);
        if (pilot == 0xFF)
            continue;
        const engine::Transform& t = ship->transform();
        ShipPose& p = f.ships.emplace_back();
        p.pilot = pilot;
        p.type = static_cast<uint8_t>(ship->m_type);
        p.x = toFixed(t.position().x);
        p.y = toFixed(t.position().y);
        p.rotation = toTurn(t.rotation());
        // A ship that is not m_isMine has its flags taken from the replicated copy.
        p.flags = static_cast<uint8_t>(ship->m_isMine ? ship->m_flags : ship->m_replicatedFlags);
    }
    // recordObjects() reuses this scratch list, so the shots must be done before it is called.
    m_scratch.clear();
    e.findObjectsWithTag(SceneTags::TAG_BULLET, m_scratch);
    for (engine::GameObject* object : m_scratch) {
        const scriptBullet* bullet = object->getComponent<scriptBullet>();
        // The type is stored in one byte, so a value outside 0 to 255 is skipped rather than
        // wrapped into another type.
        if (!bullet || bullet->m_type < 0 || bullet->m_type > 255 || f.shots.size() >= MAX_SHOTS_PER_FRAME)
            continue;
        const engine::Vec3 at = object->transform().position();
        // Shots keep the top 8 bits of the turn, steps of about 1.4 degrees: 90 degrees are 16384,
        // stored as 64.
        f.shots.push_back({static_cast<uint8_t>(bullet->m_type), toFixed(at.x), toFixed(at.y),
                           static_cast<uint8_t>(toTurn(object->transform().rotation()) >> 8)});
    }
    recordObjects(e, f);
}

// savedAs returns the path on success and the reason on failure. m_kept is set after a successful
// save, so a failed one can be tried again.
bool ReplayRecorder::KeepLastMatch(std::string& savedAs) {
    if (!CanKeepLastMatch()) {
        savedAs = m_kept ? "the replay is kept already" : "nothing was recorded";
        return false;
    }
    std::string error;
    savedAs = m_onKeep(*m_match, error);
    if (savedAs.empty()) {
        savedAs = error;
        return false;
    }
    m_kept = true;
    return true;
}

// Records changes instead of full poses. An object's number is its index in m_objects, which does
// not shrink during a level. The tagged objects are marked as seen and compared with their last
// recorded pose; those present before but not seen now are written as gone.
void ReplayRecorder::recordObjects(engine::Engine& e, Frame& f) {
    m_scratch.clear();
    e.findObjectsWithTag(SceneTags::TAG_PHYSICS_OBJECT, m_scratch);
    for (KnownObject& k : m_objects)
        k.seen = false;
    for (engine::GameObject* object : m_scratch) {
        const scriptEditorPhysicsObject* physics = object->getComponent<scriptEditorPhysicsObject>();
        if (!physics)
            continue;
        size_t n = 0;
        while (n < m_objects.size() && m_objects[n].object.get() != object)
            ++n;
        if (n == m_objects.size()) {
            // With all numbers used up, a further object stays out of the recording for the rest
            // of the level.
            if (m_objects.size() >= MAX_OBJECTS)
                continue;
            m_objects.push_back({object, {}, false, false});
        }
        KnownObject& k = m_objects[n];
        k.seen = true;
        const engine::Transform& t = object->transform();
        ObjectChange c;
        c.object = static_cast<uint16_t>(n);
        c.type = static_cast<uint8_t>(physics->m_type);
        const float scale = t.localScale().x;
        // A scale that is not finite, not positive or too large is recorded as 1.
        c.scale = std::isfinite(scale) && scale > 0.0f && scale <= MAX_OBJECT_SCALE ? scale : 1.0f;
        c.x = toFixed(t.position().x);
        c.y = toFixed(t.position().y);
        c.rotation = toTurn(t.rotation());
        if (!k.present) {
            // The comparison uses the rounded values last recorded, not those of the previous
            // frame, so a slow drift adds up until it shows as a move.
            c.kind = ObjectChange::Kind::Appears;
        } else if (c.x != k.last.x || c.y != k.last.y || c.rotation != k.last.rotation) {
            c.kind = ObjectChange::Kind::Moves;
            // Type and scale stay as they were when the object appeared; a change of these alone
            // is not recorded.
            c.type = k.last.type;
            c.scale = k.last.scale;
        } else {
            continue;  // at rest: nothing to say
        }
        f.objects.push_back(c);
        k.last = c;
        k.present = true;
    }
    // Clearing present makes the Goes change appear once. If the object is found again later, it
    // gets a new number and a new Appears.
    for (size_t n = 0; n < m_objects.size(); ++n)
        if (m_objects[n].present && !m_objects[n].seen) {
            ObjectChange gone;
            gone.object = static_cast<uint16_t>(n);
            gone.kind = ObjectChange::Kind::Goes;
            f.objects.push_back(gone);
            m_objects[n].present = false;
            m_objects[n].object.reset();  // its number is not given to another
        }
}

// Does nothing once the match is finished, so a stop after the last level does not hand it over
// twice.
void ReplayRecorder::Stop() {
    if (recording())
        finish();
}

// The state is set before the callback runs, so the callback already sees a finished match. The
// match stays in m_match afterwards for KeepLastMatch.
void ReplayRecorder::finish() {
    m_finished = true;
    m_inLevel = false;
    if (m_onFinished)
        m_onFinished(*m_match);
}

}  // namespace replay
