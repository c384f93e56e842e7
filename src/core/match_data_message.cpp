/*
 * Carries the match settings between the live scriptMatchData and the argument list of a remote
 * call. The sender copies the live values into a message and flattens it with ToArgs; the receiver
 * rebuilds the message in FromArgs, through a reader that remembers the first fault, and only a
 * fully accepted message is written back to the live data. The argument order is spelled out in
 * both ToArgs and FromArgs, so the two must change together, along with ARGUMENT_COUNT.
 */
#include "core/match_data_message.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "common/script_misc.h"
#include "core/script_level_data.h"

namespace {

constexpr std::string_view kRefused = "RPCMatchData(): refused, ";

// Reads the arguments in order; the first fault stops the reading and is kept for the log.
class ArgReader {
public:
    // Keeps only a reference, so the argument list must outlive the reader.
    explicit ArgReader(const engine::NetArgs& args) : m_args(args) {}

    bool ok() const { return m_fault.empty(); }
    const std::string& fault() const { return m_fault; }

    // Both bounds are inclusive. The 0 returned on a fault is a placeholder that may lie outside
    // the range, so callers must ask ok() before using any value.
    int readInt(std::string_view what, int min, int max) {
        const int32_t* v = next<int32_t>(what, "an int");
        if (v == nullptr) {
            return 0;
        }
        if (*v < min || *v > max) {
            fail(what, "out of range: " + std::to_string(*v));
            return 0;
        }
        return *v;
    }

    // Any int; range checks that depend on other arguments are the caller's.
    int readAnyInt(std::string_view what) {
        const int32_t* v = next<int32_t>(what, "an int");
        return v != nullptr ? *v : 0;
    }

    bool readBool(std::string_view what) {
        const bool* v = next<bool>(what, "a bool");
        return v != nullptr && *v;
    }

    std::string readText(std::string_view what) {
        const std::string* v = next<std::string>(what, "a text");
        if (v == nullptr) {
            return {};
        }
        // The limit counts bytes, not characters, so a name in a multi-byte encoding reaches it
        // with fewer letters.
        if (v->size() > MatchDataMessage::MAX_TEXT_BYTES) {
            fail(what, "text too long: " + std::to_string(v->size()) + " bytes");
            return {};
        }
        return *v;
    }

    // The size is checked before the bytes are scanned or copied, which bounds the work an
    // oversized array can cause. A one-byte array skips the zero test because a single zero byte
    // is how LevelStringToBytes sends an empty string.
    std::string readLevelData(std::string_view what) {
        const engine::Bytes* v = next<engine::Bytes>(what, "a byte array");
        if (v == nullptr) {
            return {};
        }
        if (v->size() > MatchDataMessage::MAX_LEVEL_DATA_BYTES) {
            fail(what, "level data too long: " + std::to_string(v->size()) + " bytes");
            return {};
        }
        // A level string is text: a zero byte inside a real one means the data are damaged.
        if (v->size() > 1 && std::find(v->begin(), v->end(), uint8_t{0}) != v->end()) {
            fail(what, "level data hold a zero byte");
            return {};
        }
        return MatchDataMessage::BytesToLevelString(*v);
    }

    void fail(std::string_view what, const std::string& why) {
        // Later faults are dropped, so the log names the cause and not what followed from it.
        if (ok()) {
            m_fault = std::string(what) + ": " + why;
        }
    }

private:
    template <typename T>
    const T* next(std::string_view what, std::string_view typeName) {
        // After a fault the position no longer moves and each read yields its placeholder. Running
        // past the end gives null without recording a fault, which is why FromArgs checks the
        // argument count before reading.
        if (!ok() || m_next >= m_args.size()) {
            return nullptr;
        }
        // The stored type has to match exactly, with no conversion: a bool where an int is
        // expected is a fault, not 0 or 1.
        const T* v = std::get_if<T>(&m_args[m_next++]);
        if (v == nullptr) {
            fail(what, "not " + std::string(typeName));
        }
        return v;
    }

    const engine::NetArgs& m_args;
    size_t m_next = 0;
    std::string m_fault;
};

}  // namespace

// Copies the values, so later changes to the live match data do not reach the message. The braces
// fill Slot by position and depend on the order of its fields.
MatchDataMessage MatchDataMessage::FromMatchData() {
    MatchDataMessage m;
    for (size_t i = 0; i < m.slots.size(); ++i) {
        m.slots[i] = Slot{scriptMatchData::sm_levels[i], scriptMatchData::sm_levelNames[i],
                          scriptMatchData::sm_levelData[i], scriptMatchData::sm_levelRotate180[i]};
    }
    m.matchName = scriptMatchData::sm_matchName;
    m.scoreTarget = scriptMatchData::sm_scoreTarget;
    m.maxPlayers = scriptMatchData::sm_maxPlayers;
    m.pickUps = scriptMatchData::sm_pickUps;
    m.teams = scriptMatchData::sm_teams;
    m.ownBulletsCollideWithEachOthers = scriptMatchData::sm_ownBulletsCollideWithEachOthers;
    m.timeLimitM = scriptMatchData::sm_timeLimitM;
    return m;
}

// Three slots of four arguments and seven match settings make the 19 that FromArgs insists on.
engine::NetArgs MatchDataMessage::ToArgs() const {
    engine::NetArgs args;
    args.reserve(ARGUMENT_COUNT);
    for (const Slot& slot : slots) {
        // Naming int32_t fixes the stored type to the one ArgReader asks for, and the braces
        // reject a narrowing conversion at compile time.
        args.emplace_back(int32_t{slot.levelId});
        args.emplace_back(slot.levelName);
        args.emplace_back(LevelStringToBytes(slot.levelData));
        args.emplace_back(slot.rotate180);
    }
    args.emplace_back(matchName);
    args.emplace_back(int32_t{scoreTarget});
    args.emplace_back(int32_t{maxPlayers});
    args.emplace_back(pickUps);
    args.emplace_back(teams);
    args.emplace_back(ownBulletsCollideWithEachOthers);
    args.emplace_back(int32_t{timeLimitM});
    return args;
}

std::optional<MatchDataMessage> MatchDataMessage::FromArgs(const engine::NetArgs& args) {
    if (args.size() != ARGUMENT_COUNT) {
        scriptMisc::DebugLog(std::string(kRefused) + "expected " + std::to_string(ARGUMENT_COUNT) +
                             " arguments, got " + std::to_string(args.size()));
        return std::nullopt;
    }
    ArgReader in(args);
    MatchDataMessage m;
    for (size_t i = 0; i < m.slots.size(); ++i) {
        Slot& slot = m.slots[i];
        const std::string n = " of slot " + std::to_string(i);
        slot.levelId = in.readAnyInt("level ID" + n);
        slot.levelName = in.readText("level name" + n);
        slot.levelData = in.readLevelData("level data" + n);
        slot.rotate180 = in.readBool("rotate flag" + n);
        // Leaves before the level checks, which would otherwise judge placeholder values. The
        // reads after the loop then do nothing, and the check at the end reports the fault.
        if (!in.ok()) {
            break;
        }
        // These checks wait until all four values of the slot are read, because whether level data
        // may be empty depends on the level ID: an empty string is accepted for an ID of 0 or
        // above, but not for a negative one.
        if (!scriptLevelData::IsKnownLevelId(slot.levelId)) {
            in.fail("level ID" + n, "names no level: " + std::to_string(slot.levelId));
        } else if (slot.levelId < 0 && slot.levelData.empty()) {
            // Home-made and generated levels exist only on the host: without their level
            // string there is nothing to play.
            in.fail("level data" + n, "missing for level ID " + std::to_string(slot.levelId));
        }
    }
    m.matchName = in.readText("match name");
    m.scoreTarget = in.readInt("score target", 0, scriptMatchData::SCORE_TARGET_MAX);
    m.maxPlayers =
        in.readInt("player limit", scriptMatchData::MAX_PLAYERS_MIN, scriptMatchData::MAX_PLAYERS_MAX);
    m.pickUps = in.readBool("pick-ups flag");
    m.teams = in.readBool("teams flag");
    m.ownBulletsCollideWithEachOthers = in.readBool("own bullets collide flag");
    m.timeLimitM = in.readInt("time limit", 0, scriptMatchData::TIME_LIMIT_M_MAX);
    // One check covers all reads. If the score target arrives as a text, for example, the fault is
    // "score target: not an int", the remaining reads return 0 or false, and the half-filled
    // message is dropped here.
    if (!in.ok()) {
        scriptMisc::DebugLog(std::string(kRefused) + in.fault());
        return std::nullopt;
    }
    return m;
}

void MatchDataMessage::ApplyToMatchData() const {
    for (size_t i = 0; i < slots.size(); ++i) {
        scriptMatchData::sm_levels[i] = slots[i].levelId;
        scriptMatchData::sm_levelNames[i] = slots[i].levelName;
        scriptMatchData::sm_levelData[i] = slots[i].levelData;
        scriptMatchData::sm_levelRotate180[i] = slots[i].rotate180;
    }
    scriptMatchData::sm_matchName = matchName;
    scriptMatchData::sm_scoreTarget = scoreTarget;
    scriptMatchData::sm_maxPlayers = maxPlayers;
    scriptMatchData::sm_pickUps = pickUps;
    scriptMatchData::sm_teams = teams;
    scriptMatchData::sm_ownBulletsCollideWithEachOthers = ownBulletsCollideWithEachOthers;
    scriptMatchData::sm_timeLimitM = timeLimitM;
    // Comes last, so that whatever it reads from the match data already belongs to the new match.
    scriptMatchData::InitMatch(false);
}

// An empty string becomes one zero byte, so the array sent is never empty.
engine::Bytes MatchDataMessage::LevelStringToBytes(const std::string& levelString) {
    if (levelString.empty()) {
        return engine::Bytes{0};
    }
    // The bytes as they are: a level string is ASCII, and anything else survives the trip.
    return engine::Bytes(levelString.begin(), levelString.end());
}

// One byte reads back as empty whatever its value, so a level string needs at least two bytes to
// survive the round trip.
std::string MatchDataMessage::BytesToLevelString(const engine::Bytes& bytes) {
    if (bytes.size() <= 1) {
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

engine::NetArgs ROVOD_MakeMatchDataArgs() {
    return MatchDataMessage::FromMatchData().ToArgs();
}

bool ROVOD_ReceiveMatchDataArgs(const engine::NetArgs& args) {
    const std::optional<MatchDataMessage> message = MatchDataMessage::FromArgs(args);
    if (!message) {
        return false;
    }
    message->ApplyToMatchData();
    return true;
}
