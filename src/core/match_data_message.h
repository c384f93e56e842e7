#pragma once
// The match data message: what a lobby host tells a newly connected client about the match,
// as the 19 arguments of its remote call, in this order:
//     for each of the three slots: level identifier (int), level name (text), level data
//     (bytes), rotate-180 flag (bool); then match name (text), score target (int), player
//     limit (int), pick-ups (bool), teams (bool), own bullets collide (bool), time limit in
//     minutes (int).
// Level data travel as the bytes of the slot's level string; an empty one is sent as a single
// zero byte, and 0 or 1 bytes read back as empty. The generator configuration is not sent:
// a generated level travels as its level string, so every device plays the same one.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "core/script_match_data.h"
#include "engine/net/net_types.h"

struct MatchDataMessage {
    static constexpr size_t ARGUMENT_COUNT = 19;
    static constexpr size_t ARGUMENTS_PER_SLOT = 4;
    // Limits on what a client accepts: names are typed by people, level strings are a few
    // hundred kilobytes at most.
    static constexpr size_t MAX_TEXT_BYTES = 256;
    static constexpr size_t MAX_LEVEL_DATA_BYTES = 4 * 1024 * 1024;

    struct Slot {
        int levelId = LevelIds::LEVEL_NONE;
        std::string levelName;
        std::string levelData;
        bool rotate180 = false;
        bool operator==(const Slot&) const = default;
    };

    std::array<Slot, scriptMatchData::LEVEL_SLOTS> slots;
    std::string matchName;
    int scoreTarget = 5;
    int maxPlayers = 4;
    bool pickUps = true;
    bool teams = false;
    bool ownBulletsCollideWithEachOthers = false;
    int timeLimitM = 5;

    bool operator==(const MatchDataMessage&) const = default;

    // The live match settings and slots.
    static MatchDataMessage FromMatchData();
    engine::NetArgs ToArgs() const;
    // The message in args, or none (with a diagnostic line naming the first fault) when the
    // count, a type, a size or a value is wrong.
    static std::optional<MatchDataMessage> FromArgs(const engine::NetArgs& args);
    // Stores the slots and settings into the live match data and starts the match as a
    // client (the roster is kept).
    void ApplyToMatchData() const;

    static engine::Bytes LevelStringToBytes(const std::string& levelString);
    static std::string BytesToLevelString(const engine::Bytes& bytes);
};

// What the host sends, and what a client does with it: true when the message was taken.
// A refused message changes nothing.
engine::NetArgs ROVOD_MakeMatchDataArgs();
bool ROVOD_ReceiveMatchDataArgs(const engine::NetArgs& args);
