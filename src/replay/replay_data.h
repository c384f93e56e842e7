#pragma once
// A recorded match as plain data: what went into it (settings, the level strings as played,
// the roster) and what happened, per level, at which physics step: explosions (the terrain
// cuts among them, in the order this device applied them), kills, land pieces taken from the
// host, the level's end; and the pilots' ships and the shots in flight a few times a second.
// Playing it back feeds the events to the match controller, so the roster and the terrain come
// out as they did; the poses only show what flew.
#include <cstdint>
#include <string>
#include <vector>

namespace replay {

// Who recorded the match: the device's role, for the viewer and for a tester's report.
enum class RecordedBy : uint8_t { Local = 0, Host = 1, Client = 2 };

struct Pilot {
    std::string name;
    std::string countryCode;
    std::string iD;  // owning device
    int32_t localIndex = 0;
    int32_t color = 0xFFFFFF;
    // In the match's roster; false for a ship whose owner the roster did not hold (it is shown,
    // but has no place in the results).
    bool inRoster = true;
    bool operator==(const Pilot&) const = default;
};

enum class EventKind : uint8_t {
    Explosion = 1,
    Kill = 2,
    TerrainPieces = 3,  // this device took the host's land pieces (a terrain snapshot)
    LevelEnded = 4,     // the rules ended the level: its end caption starts
    LevelLeft = 5,      // the level is left, for the next one or the results
};
inline constexpr uint8_t EVENT_KIND_LAST = 5;

struct Event {
    uint32_t step = 0;  // physics steps since the level started
    EventKind kind = EventKind::Explosion;
    // Explosion: owner is text/index; Kill: killed is text/index, killer is other/otherIndex;
    // TerrainPieces: the host's cut count is index, otherIndex 1 when it mended drifted land.
    std::string text;
    int32_t index = 0;
    std::string other;
    int32_t otherIndex = 0;
    float x = 0.0f, y = 0.0f, radius = 0.0f;
    bool destroyLand = false;
    int32_t bulletType = -1;
    bool goToNextLevel = false;  // LevelEnded, LevelLeft
    std::vector<uint8_t> bytes;  // TerrainPieces
    bool operator==(const Event&) const = default;
};

// Positions in sixteenths of a unit, rotation in 65536ths of a turn: what the ships' network
// records carry, so a replay shows what another device saw.
inline constexpr float POSITION_SCALE = 16.0f;
inline constexpr int32_t POSITION_LIMIT = 1 << 27;

struct ShipPose {
    uint8_t pilot = 0;  // index into the level's roster
    uint8_t type = 0;
    int32_t x = 0, y = 0;
    uint16_t rotation = 0;
    uint8_t flags = 0;  // the ship's effect flags (thrust, shield, ...)
    bool operator==(const ShipPose&) const = default;
};

struct ShotPose {
    uint8_t type = 0;  // projectile type
    int32_t x = 0, y = 0;
    uint8_t heading = 0;  // 256ths of a turn
    bool operator==(const ShotPose&) const = default;
};

// A level object (rock, barrel, U.F.O., turret, ...) that came, moved or went since the frame
// before: objects at rest cost nothing.
struct ObjectChange {
    enum class Kind : uint8_t { Appears = 0, Moves = 1, Goes = 2 };
    uint16_t object = 0;  // numbered in the order this device first saw them in the level
    Kind kind = Kind::Appears;
    // Appears: the physics object type and size; Moves: the same as it came with; Goes: only
    // the number counts (the rest stays at its defaults).
    uint8_t type = 0;
    float scale = 1.0f;
    int32_t x = 0, y = 0;
    uint16_t rotation = 0;
    bool operator==(const ObjectChange&) const = default;
};

struct Frame {
    uint32_t step = 0;
    std::vector<ShipPose> ships;
    std::vector<ShotPose> shots;
    std::vector<ObjectChange> objects;
    bool operator==(const Frame&) const = default;
};

struct Level {
    int32_t slot = 0;
    int32_t levelId = 0;
    std::string levelName;
    std::string levelString;  // as played (built-in and generated levels too)
    // The roster as the level started, in its order; poses name pilots by index into it.
    std::vector<Pilot> roster;
    uint32_t steps = 0;  // how long the level ran
    std::vector<Event> events;
    std::vector<Frame> frames;  // in step order
    bool operator==(const Level&) const = default;
};

struct Match {
    RecordedBy recordedBy = RecordedBy::Local;
    uint64_t seed = 0;
    std::string matchName;
    int32_t timeLimitM = 0;
    int32_t scoreTarget = 0;
    std::vector<Level> levels;
    bool matchEnded = false;  // the last level reached its end
    bool operator==(const Match&) const = default;
};

}  // namespace replay
