/*
 * Pins down the exact text ColorCodeString produces, first against literal strings and then by a
 * round trip through parseColorMarkup, so that writer and renderer keep agreeing on the format.
 */
#include "common/color_code_markup.h"

#include <gtest/gtest.h>

#include "common/script_misc.h"
#include "engine/render/color_markup.h"

TEST(ColorCodeString, WrapsTextInUpperCaseHexCode) {
    EXPECT_EQ(scriptMisc::ColorCodeString("Boomer", 0xFF0000), "[FF0000]Boomer[-]");
    EXPECT_EQ(scriptMisc::ColorCodeString("MEGA BLASTER", 0x00dfff), "[00DFFF]MEGA BLASTER[-]");
    EXPECT_EQ(scriptMisc::ColorCodeString("", 0), "[000000][-]");
    // Bits above the 24 colour bits are not part of the code.
    EXPECT_EQ(scriptMisc::ColorCodeString("x", static_cast<int>(0xFF123456u)), "[123456]x[-]");
    // Channels are cut off, not rounded: 0.999 * 255 = 254.7 gives FE and 0.5 * 255 = 127.5 gives
    // 7F. The alpha of 0.2 leaves no trace.
    EXPECT_EQ(scriptMisc::ColorCodeString("+1 ", engine::Color(0.999f, 0.5f, 0.0f, 0.2f)), "[FE7F00]+1 [-]");
}

TEST(ColorCodeString, TheRendererReadsBackWhatItWrites) {
    const std::string text = scriptMisc::ColorCodeString("Videoman", 0xC700FF) + " killed " +
                             scriptMisc::ColorCodeString("CPU", 0xFFFFFF);
    std::vector<engine::TextRun> runs;
    engine::parseColorMarkup(text, engine::Color{0.5f, 0.5f, 0.5f, 1.0f}, runs);
    // ASSERT ends the test on a wrong count, because the indexing below would otherwise read past
    // the vector.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Videoman");
    EXPECT_EQ(scriptMisc::ColorToInt(runs[0].color), 0xC700FF);
    EXPECT_EQ(runs[1].text, " killed ");
    EXPECT_EQ(scriptMisc::ColorToInt(runs[1].color), 0x7F7F7F);  // the label's own colour
    EXPECT_EQ(runs[2].text, "CPU");
    EXPECT_EQ(scriptMisc::ColorToInt(runs[2].color), 0xFFFFFF);
}
