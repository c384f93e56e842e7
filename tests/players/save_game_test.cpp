// The saved settings and records: the key table round trip, first start, foreign and tampered
// records, stores from older or damaged writers, saves that cannot be written, typed text.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/prefs/testing/sql_for_tests.h"
#include "players_fixture.h"

namespace players_test {
namespace {

using Profiles = scriptPlayerProfiles;
using Manager = scriptSaveGameManager;

// Every value the store keeps, as text lines, so a failed comparison names the value.
std::vector<std::string> snapshot() {
    std::vector<std::string> out;
    // Streaming prints booleans as 0 or 1 and floats with six significant digits, so two snapshots
    // are equal when their printed values are. The values in setEveryValue are short enough to
    // print whole.
    auto add = [&out](const std::string& name, const auto& v) {
        std::ostringstream s;
        s << name << '=' << v;
        out.push_back(s.str());
    };
    add("sfxVolume", Manager::sm_sfxVolume);
    add("bgmVolume", Manager::sm_bgmVolume);
    add("gfxQuality", Manager::sm_gfxQuality);
    add("tablet", PlayTypeSelectionState::sm_rotateOtherScreen180);
    add("stars", Manager::sm_backgroundStars);
    add("netStatus", Manager::sm_showNetStatus);
    add("names", Manager::sm_showPlayersNames);
    add("half", Manager::sm_halfResolution);
    add("vsync", Manager::sm_vsync);
    add("overscan", Manager::sm_overscan);
    add("nat", Manager::sm_forceUseNAT);
    add("country", Manager::sm_acceptConnectionsOnlyFromMyCountry);
    add("os", Manager::sm_acceptConnectionsOnlyFromMyOS);
    add("facebook", Manager::sm_sharedOnFacebook);
    add("twitter", Manager::sm_sharedOnTwitter);
    // The slot number is part of the name, so a value that lands in a neighbouring slot is
    // reported with its position.
    for (size_t s = 0; s < Profiles::MAX_LEVELS; ++s) {
        add("level" + std::to_string(s), Profiles::sm_levels[s]);
        add("levelName" + std::to_string(s), Profiles::sm_levelNames[s]);
    }
    for (size_t p = 0; p < Profiles::MAX_PROFILES; ++p) {
        const std::string n = std::to_string(p);
        add("name" + n, Profiles::sm_names[p]);
        add("deaths" + n, Profiles::sm_deaths[p]);
        add("suicides" + n, Profiles::sm_suicides[p]);
        // A scoped enumeration has no stream output, so it goes in as its number.
        add("handedness" + n, static_cast<int>(Profiles::sm_handedness[p]));
        add("kills" + n, Profiles::sm_kills[p]);
        add("matches" + n, Profiles::sm_matchesPlayed[p]);
        add("gun1-" + n, Profiles::sm_currentGun1[p]);
        add("gun2-" + n, Profiles::sm_currentGun2[p]);
        add("ship" + n, Profiles::sm_currentRocketShipType[p]);
        // The packed integer carries red, green and blue only, which is why alpha gets an entry of
        // its own on the next line.
        add("color" + n, scriptMisc::ColorToInt(Profiles::sm_colors[p]));
        add("alpha" + n, Profiles::sm_colors[p].a);
        add("playTime" + n, Profiles::sm_playTimeS[p]);
        add("hud" + n, Profiles::sm_showInFlightHUD[p]);
        for (size_t g = 0; g < Profiles::GUNS; ++g) {
            add("wield" + n + "-" + std::to_string(g), Profiles::sm_accumGunWieldTimeS[p][g]);
            add("fired" + n + "-" + std::to_string(g), Profiles::sm_accumGunFired[p][g]);
        }
        for (size_t t = 0; t < Profiles::SHIP_TYPES; ++t) {
            add("usage" + n + "-" + std::to_string(t), Profiles::sm_accumRocketShipUsageTimeS[p][t]);
        }
    }
    for (size_t k = 0; k < Profiles::LOCAL_SLOTS; ++k) {
        add("inUse" + std::to_string(k), Profiles::sm_selectedPlayerProfile[k]);
    }
    for (size_t j = 0; j < Manager::MY_MATCH_MAKING_SERVERS; ++j) {
        add("mms" + std::to_string(j), Manager::sm_myMatchMakingServerList[j]);
    }
    for (size_t j = 0; j < Manager::MY_DIRECT_CONNECT_SERVERS; ++j) {
        add("direct" + std::to_string(j), Manager::sm_myDirectConnectServerList[j]);
    }
    add("matchName", scriptMatchData::sm_matchName);
    add("port", Manager::sm_matchPort);
    add("timeLimit", scriptMatchData::sm_timeLimitM);
    add("scoreTarget", scriptMatchData::sm_scoreTarget);
    add("maxPlayers", scriptMatchData::sm_maxPlayers);
    add("pickUps", scriptMatchData::sm_pickUps);
    add("teams", scriptMatchData::sm_teams);
    return out;
}

// Every saved value away from its default (and from the other profiles' values).
void setEveryValue() {
    // Comes before the assignments because initialising fills in the defaults, among them the
    // random name of profile 0, and would overwrite them if it ran later.
    Profiles::EnsureInitialised();
    Manager::sm_sfxVolume = 0.25f;
    Manager::sm_bgmVolume = 0.75f;
    Manager::sm_gfxQuality = 0.9f;
    PlayTypeSelectionState::sm_rotateOtherScreen180 = false;
    Manager::sm_backgroundStars = false;
    Manager::sm_showNetStatus = false;
    Manager::sm_showPlayersNames = false;
    Manager::sm_halfResolution = true;
    Manager::sm_vsync = true;
    Manager::sm_overscan = true;
    Manager::sm_forceUseNAT = true;
    Manager::sm_acceptConnectionsOnlyFromMyCountry = true;
    Manager::sm_acceptConnectionsOnlyFromMyOS = true;
    Manager::sm_sharedOnFacebook = 3;
    Manager::sm_sharedOnTwitter = 4;
    for (size_t s = 0; s < Profiles::MAX_LEVELS; ++s) {
        // The semicolons check that a level string comes back as one value and is not split.
        Profiles::sm_levels[s] = "level;string;" + std::to_string(s);
        Profiles::sm_levelNames[s] = "Cave " + std::to_string(s);
    }
    for (size_t p = 0; p < Profiles::MAX_PROFILES; ++p) {
        const int i = static_cast<int>(p);
        Profiles::sm_names[p] = "Pilot " + std::to_string(p);
        Profiles::sm_deaths[p] = 10 + i;
        Profiles::sm_suicides[p] = 20 + i;
        // Right is the default, so the odd profiles are the ones that show this key being read
        // back.
        Profiles::sm_handedness[p] = p % 2 ? Profiles::Handedness::Left : Profiles::Handedness::Right;
        Profiles::sm_kills[p] = 30 + i;
        Profiles::sm_matchesPlayed[p] = 40 + i;
        // The five profiles get guns 2 to 6 here and 13 down to 9 on the next line, all inside the
        // gun table. Loading replaces numbers outside it by defaults, which would break the
        // comparison.
        Profiles::sm_currentGun1[p] = 2 + i;
        Profiles::sm_currentGun2[p] = 13 - i;
        // Gives 0, 1, 2, 3, 0, so the ship type stays inside its table as well.
        Profiles::sm_currentRocketShipType[p] = i % 4;
        // No byte overflows into the next one: the largest, for profile 4, is 0x102030 x 5 =
        // 0x50A0F0.
        Profiles::sm_colors[p] = scriptMisc::IntToColor(0x102030 * (i + 1));
        Profiles::sm_playTimeS[p] = 1234.5f + static_cast<float>(i);
        Profiles::sm_showInFlightHUD[p] = p % 2 == 0;
        for (size_t g = 0; g < Profiles::GUNS; ++g) {
            // Multiples of 0.5, like the multiples of 7.25 below, are exact in binary, so they can
            // be compared after the round trip without a tolerance.
            Profiles::sm_accumGunWieldTimeS[p][g] = 0.5f * static_cast<float>(g + p + 1);
            // Unique for each profile and gun, since there are fewer than 100 guns: profile 2 with
            // gun 6 gets 207. Swapped indexes would show up in the comparison.
            Profiles::sm_accumGunFired[p][g] = static_cast<int>(100 * p + g + 1);
        }
        for (size_t t = 0; t < Profiles::SHIP_TYPES; ++t) {
            Profiles::sm_accumRocketShipUsageTimeS[p][t] = 7.25f * static_cast<float>(t + p + 1);
        }
    }
    Profiles::sm_selectedPlayerProfile = {4, 3, 2, 1};
    // The gap in the middle matters: it shows that empty entries keep their place and that no
    // server moves up to fill them.
    Manager::sm_myMatchMakingServerList = {"mms0.example", "", "mms2.example"};
    Manager::sm_myDirectConnectServerList = {"d0", "d1", "", "d3", "d4", "d5"};
    scriptMatchData::sm_matchName = "Friday caves";
    Manager::sm_matchPort = 26000;
    scriptMatchData::sm_timeLimitM = 12;
    // Zero is a valid setting and must come back as 0, not as the default of 5.
    scriptMatchData::sm_scoreTarget = 0;
    scriptMatchData::sm_maxPlayers = 8;
    scriptMatchData::sm_pickUps = false;
    scriptMatchData::sm_teams = true;
}

TEST_F(PlayersTest, EveryKeyRoundTripsThroughAFreshStoreOnTheSameFile) {
    setEveryValue();
    // Taken before the restart, because the second snapshot reads the same static fields after
    // they have been loaded again.
    const std::vector<std::string> saved = snapshot();
    saveAndRestart(true);
    EXPECT_EQ(snapshot(), saved);
    // The match settings became the user's own configuration too.
    EXPECT_EQ(scriptMatchData::sm_timeLimitMBackup, 12);
    EXPECT_TRUE(scriptMatchData::sm_teamsBackup);
    // Non-empty personal servers made their records, in index order.
    ASSERT_EQ(Manager::sm_personalMatchMakingServers.size(), 2u);
    // Three slots with an empty one between them give two records, so record 1 comes from slot 2.
    // A record's position is therefore not its slot number.
    EXPECT_EQ(Manager::sm_personalMatchMakingServers[1].m_mmsIP, "mms2.example");
}

TEST_F(PlayersTest, ASaveWithoutMatchDataLeavesTheStoredMatchSettingsAlone) {
    setEveryValue();
    {
        auto store = openStore();
        ASSERT_TRUE(Manager::ROVOD_SaveGame(*store, true));
        // Changes the setting in memory only. The second save leaves match data out, so the stored
        // value has to remain 12 from the first save.
        scriptMatchData::sm_timeLimitM = 3;
        ASSERT_TRUE(Manager::ROVOD_SaveGame(*store, false));
        EXPECT_EQ(store->getInt("matchTimeLimit"), 12);
    }
    resetAllStatics();
    Manager::ROVOD_LoadGame(*openStore());
    EXPECT_EQ(scriptMatchData::sm_timeLimitM, 12);
    // Profiles are reset when the checksum does not match, so a surviving name shows that the
    // second save left a valid one behind.
    EXPECT_EQ(Profiles::sm_names[4], "Pilot 4");  // the checksum held
}

TEST_F(PlayersTest, FirstStartWithAnEmptyStoreLoadsNothingAndNamesProfileZero) {
    auto store = openStore();
    Manager::ROVOD_LoadGame(*store);
    // A reference to the live static string, not a copy. That is why firstName is copied further
    // down, before resetAllStatics changes what this refers to.
    const std::string& name = Profiles::sm_names[0];
    ASSERT_TRUE(name.starts_with("PLAYER ")) << name;
    const std::string number = name.substr(7);
    ASSERT_FALSE(number.empty());
    // A plain "0" is allowed, while "07" is not.
    EXPECT_TRUE(number == "0" || number[0] != '0') << "no leading zeros: " << name;
    EXPECT_LE(std::stoi(number), 9999);
    for (size_t p = 1; p < Profiles::MAX_PROFILES; ++p) {
        EXPECT_TRUE(Profiles::sm_names[p].empty());
    }
    EXPECT_EQ(scriptMatchData::sm_timeLimitM, 5);
    EXPECT_EQ(Manager::sm_matchPort, 25002);
    // The next save writes a complete store that the following start accepts.
    const std::string firstName = name;
    ASSERT_TRUE(Manager::ROVOD_SaveGame(*store, false));
    // Lets go of the first store before another is opened on the file, so the second start depends
    // on what was really written.
    store.reset();
    resetAllStatics();
    Manager::ROVOD_LoadGame(*openStore());
    EXPECT_EQ(Profiles::sm_names[0], firstName);
}

TEST_F(PlayersTest, AStoreOfAnotherGameIsWipedAndTheGameRunsOnDefaults) {
    {
        auto store = openStore();
        store->setString("gameID", "SomethingElse");
        // The default is true, so finding true after the load shows that this stored 0 was not
        // taken over.
        store->setInt("ShowNetStatus", 0);
        store->setString("name-1", "Intruder");
        ASSERT_TRUE(store->save());
    }
    auto store = openStore();
    Manager::ROVOD_LoadGame(*store);
    EXPECT_TRUE(Manager::sm_showNetStatus);
    EXPECT_TRUE(Profiles::sm_names[1].empty());
    // The foreign keys are removed from the store itself, not merely skipped while loading.
    EXPECT_FALSE(store->hasKey("gameID"));
    EXPECT_FALSE(store->hasKey("name-1"));
}

TEST_F(PlayersTest, ChangingAStatisticOutsideTheGameResetsProfilesAndLevelsButNothingElse) {
    struct Tamper {
        const char* key;
        // The deltas keep guns and ships within their tables (gun1-0 goes from 2 to 3,
        // rocketShipType-1 from 1 to 2), so it is the checksum that rejects them and not a range
        // check.
        int delta;
    };
    // Every value the check covers, on several profiles.
    const Tamper cases[] = {{"kills-3", 1},         {"deaths-0", 50},        {"suicides-4", -1},
                            {"matchesPlayed-2", 1}, {"rocketShipType-1", 1}, {"gun1-0", 1},
                            {"gun2-4", -1},         {"color-2", 0x010101}};
    for (const Tamper& t : cases) {
        SCOPED_TRACE(t.key);
        // Each round starts over, since the previous one ended with wiped profiles. Only one key
        // is changed per round, so a key missing from the checksum fails under its own name.
        resetAllStatics();
        setEveryValue();
        {
            auto store = openStore();
            ASSERT_TRUE(Manager::ROVOD_SaveGame(*store, true));
            // ROVOD_SaveGame has already stored a checksum. Writing through the store directly
            // leaves that checksum as it was, so it no longer fits the values.
            store->setInt(t.key, store->getInt(t.key) + t.delta);
            ASSERT_TRUE(store->save());
        }
        resetAllStatics();
        Manager::ROVOD_LoadGame(*openStore());
        // Profile 0 gets a fresh default name instead of an empty one, just as on a first start,
        // so the reset still leaves one usable profile.
        EXPECT_TRUE(Profiles::sm_names[0].starts_with("PLAYER "));
        for (size_t p = 0; p < Profiles::MAX_PROFILES; ++p) {
            EXPECT_EQ(Profiles::sm_kills[p], 0);
            EXPECT_EQ(Profiles::sm_accumGunFired[p][0], 0);
            if (p > 0) {
                EXPECT_TRUE(Profiles::sm_names[p].empty());
            }
        }
        for (size_t s = 0; s < Profiles::MAX_LEVELS; ++s) {
            EXPECT_TRUE(Profiles::sm_levels[s].empty());
            EXPECT_TRUE(Profiles::sm_levelNames[s].empty());
        }
        // Settings, server lists and match settings keep what was loaded.
        EXPECT_FLOAT_EQ(Manager::sm_gfxQuality, 0.9f);
        EXPECT_EQ(Manager::sm_myDirectConnectServerList[5], "d5");
        EXPECT_EQ(scriptMatchData::sm_matchName, "Friday caves");
        EXPECT_EQ(Profiles::sm_selectedPlayerProfile[0], 4);
    }
}

TEST_F(PlayersTest, ChecksumIsNeverNegativeAndWrapsOnExtremeValues) {
    engine::PreferenceStore store;  // in memory is enough: the checksum only reads
    // With no keys in the store nothing is mixed in, and the result is the seed cut down by the
    // mask.
    EXPECT_EQ(Manager::ROVOD_CalculateChecksum(store),
              static_cast<int>(Manager::CHECKSUM_SEED & Manager::CHECKSUM_MASK));
    for (int p = 0; p < Profiles::MAX_PROFILES; ++p) {
        // The largest and smallest 32-bit values, together with -1 for the colour, push the
        // arithmetic past the range of int. The result still has to be non-negative.
        store.setInt("kills-" + std::to_string(p), std::numeric_limits<int32_t>::max());
        store.setInt("suicides-" + std::to_string(p), std::numeric_limits<int32_t>::min());
        store.setInt("color-" + std::to_string(p), -1);
    }
    const int a = Manager::ROVOD_CalculateChecksum(store);
    EXPECT_GE(a, 0);
    // One small change in one profile must still alter the result after the wrapping, or it would
    // go unnoticed on loading.
    store.setInt("deaths-2", 1);
    EXPECT_NE(Manager::ROVOD_CalculateChecksum(store), a);
}

TEST_F(PlayersTest, AStoreThatNeverSawAHostedMatchKeepsPlayableMatchSettings) {
    // A store from a save without match data: the match keys were never written.
    { ASSERT_TRUE(Manager::ROVOD_SaveGame(*openStore(), false)); }
    resetAllStatics();
    Manager::ROVOD_LoadGame(*openStore());
    EXPECT_EQ(Manager::sm_matchPort, 25002);
    // Not 0, 0 and 0: that would be an endless level with room for nobody.
    EXPECT_EQ(scriptMatchData::sm_timeLimitM, 5);
    EXPECT_EQ(scriptMatchData::sm_scoreTarget, 5);
    EXPECT_EQ(scriptMatchData::sm_maxPlayers, 4);
    EXPECT_TRUE(scriptMatchData::sm_pickUps);
    // The backup of the user's own configuration receives the same playable default, not a 0.
    EXPECT_EQ(scriptMatchData::sm_maxPlayersBackup, 4);
}

TEST_F(PlayersTest, DamagedValuesFallBackInsteadOfBreakingTheGame) {
    {
        auto store = openStore();
        // Starts from a complete and valid save, so that each fallback below can be traced to the
        // one value that was damaged.
        ASSERT_TRUE(Manager::ROVOD_SaveGame(*store, true));
        store->setFloat("gfxQuality", std::numeric_limits<float>::quiet_NaN());
        // Out-of-range numbers are treated in two ways. This 7.0 is limited to 1.0, as 99 players
        // are to the maximum and -3 minutes to 0, whereas port 0 is replaced by the default 25002.
        store->setFloat("sfxVolume", 7.0f);
        store->setString("bgmVolume", "loud");  // another kind: as if missing
        store->setInt("matchPort", 0);
        store->setInt("matchMaxPlayers", 99);
        store->setInt("matchTimeLimit", -3);
        store->setFloat("playTimeS-1", std::numeric_limits<float>::infinity());
        // No handedness has the number 7, so loading falls back to Right.
        store->setInt("handedness-1", 7);
        // Out-of-table guns and ships would index past the weapon tables. They are covered by
        // the checksum, so write a matching one as a damaged writer might.
        store->setInt("gun1-1", 99);
        store->setInt("rocketShipType-1", -4);
        // Has to follow the gun and ship changes, because the checksum is computed from the stored
        // values. With a stale one the load would reset all profiles, and the fallbacks for single
        // values would go untested.
        store->setInt("networkID", Manager::ROVOD_CalculateChecksum(*store));
        ASSERT_TRUE(store->save());
    }
    resetAllStatics();
    Manager::ROVOD_LoadGame(*openStore());
    // A stored NaN becomes the default 0.5. SetGFXQuality treats NaN differently and ends at 1.0,
    // as the quality test shows.
    EXPECT_FLOAT_EQ(Manager::sm_gfxQuality, 0.5f);
    EXPECT_FLOAT_EQ(Manager::sm_sfxVolume, 1.0f);
    EXPECT_FLOAT_EQ(Manager::sm_bgmVolume, 0.5f);
    EXPECT_EQ(Manager::sm_matchPort, 25002);
    EXPECT_EQ(scriptMatchData::sm_maxPlayers, scriptMatchData::MAX_PLAYERS_MAX);
    EXPECT_EQ(scriptMatchData::sm_timeLimitM, 0);
    EXPECT_EQ(Profiles::sm_playTimeS[1], 0.0f);
    EXPECT_EQ(Profiles::sm_handedness[1], Profiles::Handedness::Right);
    EXPECT_EQ(Profiles::sm_currentGun1[1], Profiles::DEFAULT_GUN1);
    EXPECT_EQ(Profiles::sm_currentRocketShipType[1], Profiles::DEFAULT_ROCKET_SHIP_TYPE);
}

TEST_F(PlayersTest, AStoreThatCannotBeWrittenSaysSoAndKeepsEverythingInMemory) {
    // Its folder would have to be inside a plain file: nothing can ever be saved there.
    const std::filesystem::path blocker = m_dir / "not-a-folder";
    { std::ofstream(blocker) << "x"; }
    engine::PreferenceStore store;
    // The test carries on with this store although opening it failed, because a save through it
    // has to report the failure rather than crash.
    EXPECT_FALSE(store.open(blocker / "prefs.sqlite3").ok());
    Profiles::EnsureInitialised();
    Profiles::sm_names[2] = "Kept";
    ::testing::internal::CaptureStderr();
    // The failure is reported twice, as the return value and as a message on the error stream,
    // which is captured around this call only.
    EXPECT_FALSE(Manager::ROVOD_SaveGame(store, false));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
    EXPECT_EQ(Profiles::sm_names[2], "Kept");
}

TEST_F(PlayersTest, ASaveBrokenPartWayKeepsThePreviousSaveAndTheNextOneSucceeds) {
    setEveryValue();
    auto store = openStore();
    ASSERT_TRUE(Manager::ROVOD_SaveGame(*store, true));
    Profiles::sm_kills[0] = 999;
    Profiles::sm_names[0] = "Changed";
    // The hook is handed a row count and returns false once it reaches 2, which breaks the save
    // off part way through.
    store->setSaveHookForTesting([](size_t rows) { return rows < 2; });
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Manager::ROVOD_SaveGame(*store, false));
    ::testing::internal::GetCapturedStderr();
    {
        // Another start now finds the previous save whole: its checksum still matches.
        resetAllStatics();
        // Opens a second store on the same file, since the first one still holds the changed
        // values in memory.
        Manager::ROVOD_LoadGame(*openStore());
        EXPECT_EQ(Profiles::sm_names[0], "Pilot 0");
        EXPECT_EQ(Profiles::sm_kills[0], 30);
    }
    // An empty function removes the hook, so the next save can run to its end.
    store->setSaveHookForTesting({});
    // The changes are made again because the load above put the previous values, 30 and "Pilot 0",
    // back into the static fields.
    Profiles::sm_kills[0] = 999;
    Profiles::sm_names[0] = "Changed";
    ASSERT_TRUE(Manager::ROVOD_SaveGame(*store, false));
    resetAllStatics();
    Manager::ROVOD_LoadGame(*openStore());
    EXPECT_EQ(Profiles::sm_names[0], "Changed");
    EXPECT_EQ(Profiles::sm_kills[0], 999);
}

TEST_F(PlayersTest, TypedTextOfAnyKindIsStoredExactly) {
    const std::string names[] = {
        "O'Neil \"Ace\"",          "semi;colon;", "[FF0000]red[-]", "Ünïcödé 日本 🚀",
        "'); DROP TABLE prefs;--", "a^b\\c",
    };
    Profiles::EnsureInitialised();
    for (size_t p = 0; p < Profiles::MAX_PROFILES; ++p) {
        // The five profiles take the first five texts; the sixth goes to a level name below.
        // Quotes and SQL text have to be stored as plain data, and colour tags and multi-byte
        // characters must come back byte for byte.
        Profiles::sm_names[p] = names[p];
    }
    Profiles::sm_levelNames[0] = names[5];
    Profiles::sm_levels[0] = "0;1;2;\"quoted\";[-]";
    // Direct addresses are stored exactly too, but only addresses: one that is not (edited
    // outside the game) is not taken back.
    Manager::sm_myDirectConnectServerList[0] = "[fe80::1%eth0]:25010";
    // Not an address, so it is expected to come back as an empty entry, while the bracketed IPv6
    // address with zone and port above returns unchanged.
    Manager::sm_myDirectConnectServerList[1] = names[3];
    saveAndRestart();
    for (size_t p = 0; p < Profiles::MAX_PROFILES; ++p) {
        EXPECT_EQ(Profiles::sm_names[p], names[p]);
    }
    EXPECT_EQ(Profiles::sm_levelNames[0], names[5]);
    EXPECT_EQ(Profiles::sm_levels[0], "0;1;2;\"quoted\";[-]");
    EXPECT_EQ(Manager::sm_myDirectConnectServerList[0], "[fe80::1%eth0]:25010");
    EXPECT_EQ(Manager::sm_myDirectConnectServerList[1], "");
}

TEST_F(PlayersTest, QualityLevelsAndWhatTheyGive) {
    struct Case {
        float slider;
        int level;
        const char* text;
        float stars, rubble;
        // Runs against the other columns: 2 belongs to the lowest quality and 0 to the two
        // highest.
        int detail;
    };
    // The values sit on both sides of the limits: 0.0099 is still LOWEST and 0.01 is LOW, 0.25 is
    // LOW and 0.26 is MEDIUM. Rubble starts only at HIGH, one level after the stars have reached
    // 0.3.
    const Case cases[] = {
        {0.0f, Manager::GFX_QUALITY_LOWEST, "LOWEST", 0.0f, 0.0f, 2},
        {0.0099f, Manager::GFX_QUALITY_LOWEST, "LOWEST", 0.0f, 0.0f, 2},
        {0.01f, Manager::GFX_QUALITY_LOW, "LOW", 0.15f, 0.0f, 1},
        {0.25f, Manager::GFX_QUALITY_LOW, "LOW", 0.15f, 0.0f, 1},
        {0.26f, Manager::GFX_QUALITY_MEDIUM, "MEDIUM", 0.3f, 0.0f, 1},
        {0.51f, Manager::GFX_QUALITY_HIGH, "HIGH", 0.6f, 0.5f, 0},
        {0.76f, Manager::GFX_QUALITY_BEST, "BEST", 1.0f, 1.0f, 0},
        {1.0f, Manager::GFX_QUALITY_BEST, "BEST", 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        Manager::SetGFXQuality(c.slider);
        EXPECT_EQ(Manager::GetGFXQuality(), c.level);
        EXPECT_EQ(Manager::GetGFXQualityString(), c.text);
        EXPECT_FLOAT_EQ(Manager::GetStarsMultiplier(), c.stars);
        EXPECT_FLOAT_EQ(Manager::GetAddRubbleMultiplier(), c.rubble);
        EXPECT_EQ(Manager::GetMaterialQualityLevel(), c.detail);
        EXPECT_EQ(Manager::GetLevelItemQualityLevel(), c.detail);
    }
    // NaN compares false with every number, so plain limit checks could let it through; the setter
    // has to turn it into a usable value, here 1.0.
    Manager::SetGFXQuality(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Manager::sm_gfxQuality, 1.0f);
}

TEST_F(PlayersTest, ColoursAreStoredAsTruncatedBytesWithoutAlpha) {
    Profiles::EnsureInitialised();
    // Truncation gives 0.999 x 255 = 254.745, stored as 254, and 127.5, stored as 127; rounding
    // would give 255 and 128. Alpha is not stored, so 0.5 comes back as 1.
    Profiles::sm_colors[1] = {0.999f, 0.5f, 0.0f, 0.5f};
    saveAndRestart();
    EXPECT_EQ(scriptMisc::ColorToInt(Profiles::sm_colors[1]), (254 << 16) | (127 << 8));
    EXPECT_FLOAT_EQ(Profiles::sm_colors[1].r, 254.0f / 255.0f);
    EXPECT_FLOAT_EQ(Profiles::sm_colors[1].a, 1.0f);
}

TEST_F(PlayersTest, HalfResolutionHalvesTheNativeSizeRoundingDown) {
    Manager::sm_originalScreenDX = 1920;
    Manager::sm_originalScreenDY = 1080;
    EXPECT_EQ(Manager::ResolutionTarget(), (Manager::ScreenSize{1920, 1080}));
    // The target is worked out from the native size and this flag at each call, so switching the
    // flag does not alter the native size.
    Manager::sm_halfResolution = true;
    EXPECT_EQ(Manager::ResolutionTarget(), (Manager::ScreenSize{960, 540}));
    Manager::sm_originalScreenDY = 1081;
    // 1081 / 2 = 540.5, and the fraction is dropped.
    EXPECT_EQ(Manager::ResolutionTarget().height, 540);
}

TEST_F(PlayersTest, ServerListsKeepTheirIndexesAndRefuseOthers) {
    {
        auto store = openStore();
        // The load wipes a store that carries another game's name, so a store put together by hand
        // needs this key first and a matching checksum last.
        store->setString("gameID", "Voidarena");
        store->setString("matchMakingServer-2", "10.0.0.9");
        store->setInt("networkID", Manager::ROVOD_CalculateChecksum(*store));
        ASSERT_TRUE(store->save());
    }
    Manager::ROVOD_LoadGame(*openStore());
    ASSERT_EQ(Manager::sm_personalMatchMakingServers.size(), 1u);
    // Only the address is stored. The record uses it for both the match-making server and the NAT
    // facilitator and fills in the default ports 23466 and 50005.
    const Manager::MatchMakingServer& first = Manager::sm_personalMatchMakingServers[0];
    EXPECT_EQ(first.m_mmsIP, "10.0.0.9");
    EXPECT_EQ(first.m_mmsPort, 23466);
    EXPECT_EQ(first.m_natFacilitatorIP, "10.0.0.9");
    EXPECT_EQ(first.m_natFacilitatorPort, 50005);
    // The same server sits at index 2 of the list but at position 0 of the records, because empty
    // slots make no record.
    EXPECT_EQ(Manager::sm_myMatchMakingServerList[2], "10.0.0.9");
    EXPECT_TRUE(Manager::sm_myMatchMakingServerList[0].empty());

    // Updating an existing record changes it in place; slots past the list are refused
    // instead of writing beyond it.
    Manager::ROVOD_UpdateMatchMakingServerPersonal(0, "10.0.0.1");
    EXPECT_EQ(Manager::sm_personalMatchMakingServers[0].m_mmsIP, "10.0.0.1");
    // The match-making list has slots 0 to 2 and the direct list 0 to 5, so 3 and 6 are the first
    // numbers past the end and -1 lies just before the start.
    Manager::ROVOD_UpdateMatchMakingServerPersonal(3, "x");
    Manager::ROVOD_UpdateMatchMakingServerPersonal(-1, "x");
    Manager::ROVOD_UpdateDirectConnectServer(6, "x");
    Manager::ROVOD_UpdateDirectConnectServer(-1, "x");
    EXPECT_EQ(Manager::sm_personalMatchMakingServers.size(), 1u);
    for (const std::string& s : Manager::sm_myDirectConnectServerList) {
        EXPECT_TRUE(s.empty());
    }

    // One system server fills only the first of three entries; the remaining ones are padded with
    // "N/A".
    Manager::sm_systemMatchMakingServers.push_back({"EUROPE", "a", 1, "b", 2});
    Manager::ROVOD_UpdateMatchMakingServerSystem();
    EXPECT_EQ(Manager::sm_systemMatchMakingServerList, (std::array<std::string, 3>{"EUROPE", "N/A", "N/A"}));
}

TEST_F(PlayersTest, OneManagerLivesAndLoadsAndSavesThroughItsEngine) {
    EXPECT_FALSE(Manager::ROVOD_SaveGame(false));  // no manager yet: said, not crashed
    auto store = openStore();
    engine::Engine e;
    e.provideService(*store);
    // This object has to exist before the tick, since the manager turns overscan on when it finds
    // it there; the assertion below checks that.
    e.createObject(std::string(Manager::OUYA_MARKER_OBJECT));
    Manager& first = e.createObject("saveGameManager").addComponent<Manager>();
    e.createObject("saveGameManager2").addComponent<Manager>();
    // The first frame settles which manager stays: the first becomes sm_this, and the second is
    // removed together with its object.
    e.tick(1.0f / 60.0f);
    EXPECT_EQ(Manager::sm_this, &first);
    EXPECT_TRUE(Manager::sm_overscan);
    EXPECT_EQ(e.find("saveGameManager2"), nullptr);
    ASSERT_TRUE(Manager::ROVOD_LoadGame());
    // Set after loading, because the load would replace the name with the stored one.
    Profiles::sm_names[3] = "Through the engine";
    ASSERT_TRUE(Manager::ROVOD_SaveGame(false));
    // Reads through a separate store on the same file, which shows that the save reached the disk
    // and not just the memory of the engine's store.
    EXPECT_EQ(openStore()->getString("name-3"), "Through the engine");
}

}  // namespace
}  // namespace players_test
