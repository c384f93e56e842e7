/*
 * Checks the text side of scriptLevelString without an engine: splitting a level into words,
 * reading a word as a float or an int, and writing gravity as text. Most cases sit in tables whose
 * failure messages print the input. The last test joins writer and reader by sending a small value
 * through GravityToString and back through ReadFloat.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/script_level_string.h"

namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> words;
};

TEST(LevelStringSplit, SemicolonsWinOverSpacesAndEmptyWordsAreKept) {
    // Separators are not merged, so n of them give n + 1 words: "a;;b" has two and yields three
    // words, and the empty text yields one empty word.
    const std::vector<SplitCase> cases = {
        {"gra;47;", {"gra", "47", ""}},
        {"gra 47", {"gra", "47"}},
        // A ";" anywhere makes spaces part of the words.
        {"bgm; 2;", {"bgm", " 2", ""}},
        {"a;;b", {"a", "", "b"}},
        {"a  b", {"a", "", "b"}},
        {"", {""}},
        {";", {"", ""}},
    };
    for (const SplitCase& c : cases) {
        const scriptLevelString::Words words = scriptLevelString::SplitLevelString(c.text);
        // Must stop the test on a mismatch, because the loop below indexes c.words by the size of
        // words.
        ASSERT_EQ(words.size(), c.words.size()) << c.text;
        for (size_t i = 0; i < words.size(); ++i)
            EXPECT_EQ(words[i], c.words[i]) << c.text << " word " << i;
    }
}

TEST(LevelStringNumbers, FloatsReadTheInvariantFormAndNothingElse) {
    struct Case {
        const char* word;
        bool ok;
        float value;
    };
    // Whitespace around a number is accepted, but not inside it. Underflow and overflow differ:
    // 1e-60 reads as 0, while 1e39 is beyond the largest float, about 3.4e38, and is refused.
    const std::vector<Case> cases = {
        {"0.000", true, 0.0f},
        {"2134.527", true, 2134.527f},
        {"47", true, 47.0f},
        {"-12.5", true, -12.5f},
        {"+3", true, 3.0f},
        {" 2 ", true, 2.0f},
        {"\t1.5\r\n", true, 1.5f},
        {".5", true, 0.5f},
        {"5.", true, 5.0f},
        {"1e3", true, 1000.0f},
        {"-2.5E-1", true, -0.25f},
        {"1e-60", true, 0.0f},
        {"", false, 0},
        {" ", false, 0},
        {"1,5", false, 0},
        {"1.2.3", false, 0},
        {"abc", false, 0},
        {"1e", false, 0},
        {"e5", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"Infinity", false, 0},
        {"0x10", false, 0},
        {"1e39", false, 0},
        {"1 2", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects 123, so a read that reports success without storing a value is caught.
        // After a failed read the value is not checked, so callers get no promise about it from
        // this test.
        float v = 123.0f;
        EXPECT_EQ(scriptLevelString::ReadFloat(c.word, v), c.ok) << '"' << c.word << '"';
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << '"' << c.word << '"';
        }
    }
}

TEST(LevelStringNumbers, IntsAreSignedDigitsWithinRange) {
    struct Case {
        const char* word;
        bool ok;
        int value;
    };
    // Both int limits are accepted and one past the maximum is refused rather than wrapped. The
    // minimum is spelled -2147483647 - 1 because 2147483648 does not fit an int before the minus
    // sign is applied.
    const std::vector<Case> cases = {
        {"0", true, 0},
        {"-7", true, -7},
        {"+3", true, 3},
        {" 4", true, 4},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"1.0", false, 0},
        {"1e2", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"x", false, 0},
    };
    for (const Case& c : cases) {
        int v = 123;
        EXPECT_EQ(scriptLevelString::ReadInt(c.word, v), c.ok) << '"' << c.word << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << '"' << c.word << '"';
        }
    }
}

TEST(LevelStringNumbers, GravityIsWrittenInShortGeneralForm) {
    EXPECT_EQ(scriptLevelString::GravityToString(47.0f), "47");
    EXPECT_EQ(scriptLevelString::GravityToString(9.5f), "9.5");
    EXPECT_EQ(scriptLevelString::GravityToString(0.1f), "0.1");
    // Seven digits must all survive; a general format with the default six would give 1.23457e+06
    // and lose the last one.
    EXPECT_EQ(scriptLevelString::GravityToString(1234567.0f), "1234567");
    float back = 0;
    // The spelling of very small values is left open, exponent or not, as long as ReadFloat gets
    // the same number back.
    ASSERT_TRUE(scriptLevelString::ReadFloat(scriptLevelString::GravityToString(1e-5f), back));
    EXPECT_FLOAT_EQ(back, 1e-5f);
}

}  // namespace
