#include "common/color_code_markup.h"

#include <gtest/gtest.h>

#include "common/script_misc.h"

using Runs = std::vector<ColorRun>;

namespace {

ColorRun plain(const char* text) {
    return {text, std::nullopt};
}
ColorRun colored(const char* text, int rgb) {
    return {text, rgb};
}

}  // namespace

TEST(ColorCodeString, WrapsTextInUpperCaseHexCode) {
    EXPECT_EQ(scriptMisc::ColorCodeString("Boomer", 0xFF0000), "[FF0000]Boomer[-]");
    EXPECT_EQ(scriptMisc::ColorCodeString("MEGA BLASTER", 0x00dfff), "[00DFFF]MEGA BLASTER[-]");
    EXPECT_EQ(scriptMisc::ColorCodeString("", 0), "[000000][-]");
    // Bits above the 24 colour bits are not part of the code.
    EXPECT_EQ(scriptMisc::ColorCodeString("x", static_cast<int>(0xFF123456u)), "[123456]x[-]");
    EXPECT_EQ(scriptMisc::ColorCodeString("+1 ", engine::Color(0.999f, 0.5f, 0.0f, 0.2f)), "[FE7F00]+1 [-]");
}

TEST(ParseColorCodes, SplitsTextIntoRunsWithNestedColours) {
    EXPECT_EQ(ParseColorCodes(""), Runs{});
    EXPECT_EQ(ParseColorCodes("plain"), Runs{plain("plain")});
    EXPECT_EQ(ParseColorCodes("[FF0000]red[-] after"), (Runs{colored("red", 0xFF0000), plain(" after")}));
    EXPECT_EQ(ParseColorCodes("a[FF0000]b[00FF00]c[-]d[-]e"),
              (Runs{plain("a"), colored("b", 0xFF0000), colored("c", 0x00FF00), colored("d", 0xFF0000),
                    plain("e")}));
    // An unclosed colour lasts to the end; lower-case digits are a colour too.
    EXPECT_EQ(ParseColorCodes("x[c700ff]y"), (Runs{plain("x"), colored("y", 0xC700FF)}));
}

TEST(ParseColorCodes, MergesRunsAndDropsEmptyOnes) {
    EXPECT_EQ(ParseColorCodes("[FF0000]a[-][FF0000]b[-]"), Runs{colored("ab", 0xFF0000)});
    EXPECT_EQ(ParseColorCodes("[FF0000][-]x"), Runs{plain("x")});
    // A pop with nothing to pop is dropped.
    EXPECT_EQ(ParseColorCodes("[-]x[-]y"), Runs{plain("xy")});
}

TEST(ParseColorCodes, KeepsMalformedCodesAsText) {
    for (const char* text :
         {"[12345]x", "[GGGGGG]x", "[FF0000", "a[", "[1234567]", "[FF 000]x", "[-x", "[]"}) {
        EXPECT_EQ(ParseColorCodes(text), Runs{plain(text)}) << text;
    }
    EXPECT_EQ(ParseColorCodes("[[FF0000]x]"), (Runs{plain("["), colored("x]", 0xFF0000)}));
}

TEST(ParseColorCodes, ReadsBackWhatColorCodeStringWrites) {
    const std::string text = scriptMisc::ColorCodeString("Videoman", 0xC700FF) + " killed " +
                             scriptMisc::ColorCodeString("CPU", 0xFFFFFF);
    EXPECT_EQ(ParseColorCodes(text),
              (Runs{colored("Videoman", 0xC700FF), plain(" killed "), colored("CPU", 0xFFFFFF)}));
}
