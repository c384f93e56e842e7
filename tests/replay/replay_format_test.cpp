// The replay file: what is written reads back the same, and everything else is refused with a
// reason, never half read.
#include "replay/replay_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/net/detail/protocol.h"
#include "engine/net/detail/wire.h"
#include "sample_match.h"

namespace {

using replay::Match;

bool decodes(const std::vector<uint8_t>& file, std::string& why) {
    Match m = SampleReplayMatch();
    m.matchName = "untouched";
    const bool ok = replay::Decode(file, m, why);
    if (!ok) {
        EXPECT_EQ(m.matchName, "untouched") << "a refused file changed the match";
    }
    return ok;
}

// A body with the header and checksum that fit it.
std::vector<uint8_t> withHeader(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> file = replay::Encode(Match{});
    file.resize(replay::HEADER_BYTES - 4);
    engine::detail::ByteWriter w(file);
    w.u32(static_cast<uint32_t>(body.size()));
    w.raw(body);
    w.u32(replay::Crc32(body));
    return file;
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
    const Match original = SampleReplayMatch();
    const std::vector<uint8_t> file = replay::Encode(original);
    Match back;
    std::string why;
    ASSERT_TRUE(replay::Decode(file, back, why)) << why;
    EXPECT_EQ(back, original);
    // Explosions keep their exact bits: the cut must be the one the match made.
    EXPECT_EQ(back.levels[0].events[0].x, -123.456f);
}

TEST(ReplayFormat, EveryCutShortFileIsRefused) {
    const std::vector<uint8_t> file = replay::Encode(SampleReplayMatch());
    for (size_t n = 0; n < file.size(); ++n) {
        std::string why;
        const std::vector<uint8_t> part(file.begin(), file.begin() + static_cast<long>(n));
        ASSERT_FALSE(decodes(part, why)) << n;
        if (n >= 4) {
            EXPECT_NE(why.find("cut short"), std::string::npos) << n << ": " << why;
        }
    }
}

TEST(ReplayFormat, EveryDamagedByteIsRefused) {
    const std::vector<uint8_t> file = replay::Encode(SampleReplayMatch());
    for (size_t at = 0; at < file.size(); ++at) {
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= 0x5A;
        std::string why;
        EXPECT_FALSE(decodes(damaged, why)) << at;
    }
}

struct Refusal {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
    const char* says;
};

const Refusal kRefusals[] = {
    {"other file", [](std::vector<uint8_t>& f) { f[0] = 'P'; }, "not a Cavewing replay"},
    {"newer format", [](std::vector<uint8_t>& f) { f[4] = replay::FORMAT_VERSION + 1; }, "newer Cavewing"},
    {"newer protocol",
     [](std::vector<uint8_t>& f) { f[6] = static_cast<uint8_t>(engine::detail::kProtocolVersion + 1); },
     "newer Cavewing"},
    {"format zero", [](std::vector<uint8_t>& f) { f[4] = 0; }, "damaged"},
    {"trailing bytes", [](std::vector<uint8_t>& f) { f.push_back(0); }, "damaged"},
    {"longer body than the file", [](std::vector<uint8_t>& f) { f[10] = 0x7F; }, "cut short"},
    {"a checksum that does not match", [](std::vector<uint8_t>& f) { f.back() ^= 1; }, "checksum"},
};

TEST(ReplayFormat, RefusalsSayWhy) {
    for (const Refusal& r : kRefusals) {
        std::vector<uint8_t> file = replay::Encode(SampleReplayMatch());
        r.spoil(file);
        std::string why;
        EXPECT_FALSE(decodes(file, why)) << r.name;
        EXPECT_NE(why.find(r.says), std::string::npos) << r.name << ": " << why;
    }
}

// A body whose checksum was made to fit (a buggy or hostile writer) is still checked throughout.
TEST(ReplayFormat, ABodyThatFitsItsChecksumIsStillChecked) {
    Match m = SampleReplayMatch();
    m.levels[0].frames[1].ships[0].pilot = 9;  // no such pilot in the roster
    std::string why;
    EXPECT_FALSE(decodes(replay::Encode(m), why));
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;

    // Explosions the terrain could not cut: not a number, beyond the playfield, far too big.
    for (const auto& spoil :
         {+[](replay::Event& e) { e.x = std::numeric_limits<float>::infinity(); },
          +[](replay::Event& e) { e.y = -1e12f; }, +[](replay::Event& e) { e.radius = 1e9f; }}) {
        m = SampleReplayMatch();
        spoil(m.levels[0].events[0]);
        EXPECT_FALSE(decodes(replay::Encode(m), why));
        EXPECT_NE(why.find("explosion"), std::string::npos) << why;
    }

    // A pose beyond the playfield's range, and one whose difference is the largest number
    // (found by fuzzing: the sum overflowed before it was checked).
    for (int32_t x : {replay::POSITION_LIMIT + 1, INT32_MIN}) {
        m = SampleReplayMatch();
        m.levels[0].frames[0].ships[0].x = x;
        EXPECT_FALSE(decodes(replay::Encode(m), why)) << x;
    }

    // A step difference so large that it wraps round to an earlier step (found by fuzzing: the
    // match read, but could not be written back).
    for (const uint64_t back : {~uint64_t{0} - 4, uint64_t{1} << 63}) {
        std::vector<uint8_t> body;
        engine::detail::ByteWriter w(body);
        w.u8(0);    // recorded locally
        w.uvar(1);  // seed
        w.uvar(0);  // no match name
        w.svar(5);
        w.svar(5);
        w.uvar(1);  // one level: slot, id, name, string, no roster, 100 steps
        w.svar(0);
        w.svar(2);
        w.uvar(0);
        w.uvar(0);
        w.uvar(0);
        w.uvar(100);
        w.uvar(2);  // two level-end events, at step 10 and "10 + back"
        for (const uint64_t delta : {uint64_t{10}, back}) {
            w.uvar(delta);
            w.u8(static_cast<uint8_t>(replay::EventKind::LevelEnded));
            w.u8(0);
        }
        w.uvar(0);  // no frames
        w.u8(0);
        EXPECT_FALSE(decodes(withHeader(body), why)) << back;
        EXPECT_NE(why.find("after the level's end"), std::string::npos) << why;
    }

    // Level objects that move before they came, come twice, or have no size.
    using Kind = replay::ObjectChange::Kind;
    for (const auto& spoil : {+[](replay::Level& l) { l.frames[0].objects[0].kind = Kind::Moves; },
                              +[](replay::Level& l) { l.frames[1].objects[0].kind = Kind::Appears; },
                              +[](replay::Level& l) { l.frames[0].objects[1].scale = 0.0f; }}) {
        m = SampleReplayMatch();
        spoil(m.levels[0]);
        EXPECT_FALSE(decodes(replay::Encode(m), why));
        EXPECT_NE(why.find("level object"), std::string::npos) << why;
    }

    m = SampleReplayMatch();
    m.levels[1].slot = 3;  // a match has slots 0..2
    EXPECT_FALSE(decodes(replay::Encode(m), why));
    EXPECT_NE(why.find("slot"), std::string::npos) << why;

    m = SampleReplayMatch();
    m.levels[0].steps = 100;  // events at step 400 and 500 lie beyond it
    EXPECT_FALSE(decodes(replay::Encode(m), why));
}

TEST(ReplayFormat, FilesRoundTripAndMissingPlacesAreErrors) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "replay_format_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "m.cwreplay").string();
    std::string error;
    ASSERT_TRUE(replay::WriteFile(path, SampleReplayMatch(), error)) << error;
    Match back;
    ASSERT_TRUE(replay::ReadFile(path, back, error)) << error;
    EXPECT_EQ(back, SampleReplayMatch());
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    EXPECT_FALSE(replay::WriteFile((dir / "no-dir" / "m.cwreplay").string(), back, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    EXPECT_FALSE(replay::ReadFile((dir / "missing.cwreplay").string(), back, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
