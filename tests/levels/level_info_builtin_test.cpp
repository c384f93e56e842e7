// `--level-info builtin:ID` describes the level string the game itself plays.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/level_info.h"
#include "core/script_level_data.h"

namespace {

// rc is an out-parameter, so one call hands back both the exit code and the text that runLevelInfo
// wrote to the stream.
std::string run(const std::string& source, int& rc) {
    std::ostringstream out;
    rc = runLevelInfo(source, out);
    return out.str();
}

TEST(LevelInfoBuiltIn, DescribesTheShippedStringOfEveryLevel) {
    for (const int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 100}) {
        int rc = -1;
        const std::string json = run("builtin:" + std::to_string(id), rc);
        std::ostringstream direct;
        printLevelInfo(std::string(*scriptLevelData::GetLevelString(id)), direct);
        EXPECT_EQ(rc, 0) << json;
        EXPECT_EQ(json, direct.str()) << "level " << id;
    }
}

// The sources "builtin:4x" and "builtin: 4" are here because a lenient conversion such as atoi
// would read 4 from both and describe level 4.
TEST(LevelInfoBuiltIn, RefusesNumbersThatNameNoShippedLevel) {
    for (const char* source : {"builtin:", "builtin:0", "builtin:10", "builtin:-1", "builtin:-100",
                               "builtin:4x", "builtin: 4", "builtin:99999999999"}) {
        int rc = 0;
        const std::string json = run(source, rc);
        EXPECT_EQ(rc, 1) << source;
        // With a start position of 0, rfind tries no later position, so it gives 0 exactly when
        // the output begins with the error key.
        EXPECT_EQ(json.rfind("{\"error\":", 0), 0u) << source << ": " << json;
    }
}

}  // namespace
