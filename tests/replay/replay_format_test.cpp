// The replay file: what is written reads back the same, and everything else is refused with a
// reason, never half read.
#include "replay/replay_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/net/detail/protocol.h"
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
