/*
 * Checks the JSON summary that is printed for a level, both from level text in memory and from a
 * file on disk. The tests compare the output text exactly or by its start, and check that the
 * return code is zero for a good level and nonzero for a bad one.
 */
#include "app/level_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string info(const std::string& level, int* rc = nullptr) {
    std::ostringstream out;
    const int code = printLevelInfo(level, out);
    if (rc)
        *rc = code;
    return out.str();
}

TEST(LevelInfo, DescribesASmallLevel) {
    int rc = -1;
    const std::string json = info(
        "cam;10.5;-20;1600;scr;0;1;gra;47;bim;1;bgm;2;"
        "aA;0;0;2;5;3;-100;-50;100;-50;0;300.25;aA;0;0;2;5;3;0;0;1;0;0;1;a0;0;0;9;3;0;0;1;0;0;1;"
        "a1+;-400;0;0;a1+;0;0;0;a2;0;0;0;50;b;0;50;a3+;500;0;13;30;0;3;a4;0;-700.125;3;6;60;0;1;1;",
        &rc);
    // Each extreme comes from a different record: minX from a spawn point, maxX from the physics
    // object, maxY from a polygon vertex and minY from the decoration.
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(json,
              "{\"camera\":{\"x\":10.5,\"y\":-20,\"size\":1600},\"scrollX\":false,\"scrollY\":true,"
              "\"gravity\":47,\"background\":1,\"music\":2,"
              "\"counts\":{\"polygon\":{\"2\":2,\"9\":1},\"spawnPoint\":{\"0\":2},\"base\":{\"0\":1},"
              "\"physicsObject\":{\"13\":1},\"decoration\":{\"3\":1}},"
              "\"extent\":{\"minX\":-400,\"minY\":-700.125,\"maxX\":500,\"maxY\":300.25}}\n");
}

TEST(LevelInfo, StartsFromDefaultSettingsAndAnEmptyLevelHasNoExtent) {
    // The output is dropped. This call leaves non-default settings behind, so the next one shows
    // that they are reset.
    info("scr;0;0;gra;3;bim;3;bgm;3;");
    EXPECT_EQ(
        info(""),
        "{\"camera\":{\"x\":0,\"y\":0,\"size\":1600},\"scrollX\":true,\"scrollY\":true,"
        "\"gravity\":10,\"background\":0,\"music\":0,"
        "\"counts\":{\"polygon\":{},\"spawnPoint\":{},\"base\":{},\"physicsObject\":{},\"decoration\":{}},"
        "\"extent\":null}\n");
}

TEST(LevelInfo, BadLevelsPrintAnEscapedErrorAndFail) {
    int rc = 0;
    const std::string json = info(std::string("a1;0;0;gra;\"\\\n\x01\xc3\xa9;"), &rc);
    EXPECT_NE(rc, 0);
    // Words count from zero: a1, 0, 0 are words 0 to 2, so gra is word 3. Searching backwards from
    // position 0 makes this a test of the start of the text.
    EXPECT_EQ(json.rfind("{\"error\":\"record \\\"gra\\\" at word 3: ", 0), 0u) << json;
    // Only printable ASCII inside the string: quotes and backslashes escaped, no raw bytes.
    for (char c : json.substr(0, json.size() - 1))
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << json;
    EXPECT_EQ(json.back(), '\n');
    EXPECT_EQ(json.substr(json.size() - 3), "\"}\n");
}

TEST(LevelInfo, ReadsFilesAndRefusesUnreadableOnes) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "cavewing_level_info_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "level.txt";
    {
        std::ofstream out(file);
        out << "a1;1;2;a1;3;4;\n";
    }
    std::ostringstream out;
    EXPECT_EQ(runLevelInfo(file.string(), out), 0);
    EXPECT_NE(out.str().find("\"spawnPoint\":{\"0\":2}"), std::string::npos) << out.str();

    // The directory itself exists but is no readable level file, so it must fail just as the
    // missing file does.
    for (const std::filesystem::path& bad : {dir / "missing.txt", dir}) {
        std::ostringstream err;
        EXPECT_NE(runLevelInfo(bad.string(), err), 0) << bad;
        EXPECT_EQ(err.str().rfind("{\"error\":", 0), 0u) << err.str();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
