// Random and damaged level strings: the loader must finish, never crash, and either load or
// name the record that stopped it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "level_fixture.h"

namespace {

// The pieces mix record tags with numbers at and past the int and float limits, malformed numbers,
// an empty word and a byte outside ASCII. Two tests draw from this list by index, so adding,
// removing or reordering a piece changes the texts their fixed seeds produce.
const std::vector<std::string> kPieces = {
    "cam",         "scr",  "gra",   "bim",  "bgm",    "aA",  "a0+", "a0",         "a1",
    "a1+",         "a2",   "a3",    "a3+",  "a4",     "!b",  "b",   "0",          "1",
    "2",           "3",    "7",     "15",   "16",     "-1",  "11",  "2147483647", "-2147483648",
    "99999999999", "1e38", "1e39",  "-0.5", "12.345", "nan", "inf", "",           " ",
    "x",           ";",    "1.2.3", "+",    "-",      "1e",  ".5",  "\xff"};

// Holds a record for each tag in kPieces, with a2 in both its "b" and "!b" forms, so an edit or a
// cut can land in any kind of record.
const char* kGoodLevel =
    "cam;0;0;1600;scr;1;1;gra;47;bim;1;bgm;2;"
    "aA;100;200;2;5;4;0;0;100;0;100;100;0;100;"
    "a0+;0;0;9;5;3;0;0;10;0;0;10;a0;0;0;1;3;0;0;10;0;0;10;"
    "a1;0;0;a1+;50;50;1;a2;300;0;0;100;b;300;50;a2;0;0;1;50;!b;"
    "a3;10;10;7;50;90;a3+;20;20;13;30;0;3;a4;0;0;4;6;60;45;-1;1;";

// A successful load passes without further checks. A failed one must give both the record's tag
// and its word index.
void checkOutcome(const LevelLoadResult& r, const std::string& text) {
    if (!r.ok) {
        EXPECT_NE(r.error.find("record \""), std::string::npos) << text << " -> " << r.error;
        EXPECT_NE(r.error.find(" at word "), std::string::npos) << text << " -> " << r.error;
    }
}

TEST(LevelStringFuzz, RandomWordSoupLoadsOrNamesARecord) {
    // The seed fixes the generator's sequence, but the standard lets the distributions differ
    // between libraries. Reproduce a failure from the text printed with it, not from the round
    // number.
    std::mt19937 rng(20240611u);
    std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 60);
    for (int round = 0; round < 400; ++round) {
        engine::Engine e;
        // Level settings are statics and outlive the engine, so a new engine alone would carry the
        // last round's settings into this one.
        scriptEditorController::ResetStatics();
        registerLevelItemTemplates(e);
        scriptLevelItemTemplates& t = createLevelItemTemplateSet(e);
        std::string text;
        const int n = length(rng);
        // One round in four joins with spaces. If such a text also draws the ";" piece, the whole
        // text splits on semicolons instead, and the runs between them become single words with
        // spaces inside.
        const char sep = round % 4 == 0 ? ' ' : ';';
        for (int i = 0; i < n; ++i) {
            text += kPieces[piece(rng)];
            text += sep;
        }
        checkOutcome(scriptLevelString::LoadLevelFromString(text, t), text);
    }
}

TEST(LevelStringFuzz, DamagedGoodLevelsLoadOrNameARecord) {
    std::mt19937 rng(777u);
    const std::string good = kGoodLevel;
    std::uniform_int_distribution<int> edits(1, 4);
    std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = good;
        const int k = edits(rng);
        for (int j = 0; j < k; ++j) {
            // Rebuilt for each edit because the length changes. The upper bound includes
            // text.size(), which lets an insert append and keeps the range valid for empty text;
            // the cases that touch an existing byte must therefore test pos first.
            std::uniform_int_distribution<size_t> at(0, text.size());
            const size_t pos = at(rng);
            switch (rng() % 4) {
                case 0:  // cut off
                    text.resize(pos);
                    break;
                case 1:  // a byte changed
                    if (pos < text.size())
                        text[pos] = static_cast<char>(rng() % 256);
                    break;
                case 2:  // a byte dropped
                    if (pos < text.size())
                        text.erase(pos, 1);
                    break;
                default:  // a word put in
                    text.insert(pos, kPieces[piece(rng)] + ";");
            }
        }
        engine::Engine e;
        scriptEditorController::ResetStatics();
        registerLevelItemTemplates(e);
        scriptLevelItemTemplates& t = createLevelItemTemplateSet(e);
        const LevelLoadResult r = scriptLevelString::LoadLevelFromString(text, t);
        checkOutcome(r, text);
        failures += r.ok ? 0 : 1;
        // Whatever loaded can be written and read back.
        const std::string written = scriptLevelString::GetLevelAsString(t);
        // The second engine starts with no level objects, so the written text is judged alone.
        // This runs after failed loads too, where t holds what was made before the bad record.
        engine::Engine again;
        registerLevelItemTemplates(again);
        const LevelLoadResult back =
            scriptLevelString::LoadLevelFromString(written, createLevelItemTemplateSet(again));
        EXPECT_TRUE(back) << written << " -> " << back.error;
    }
    // The damage must have reached the error paths, or this test proves little.
    EXPECT_GT(failures, 50);
}

TEST(LevelStringFuzz, EveryCutOfAGoodLevelEndsCleanly) {
    const std::string good = kGoodLevel;
    // Runs from the empty text to the whole level, both ends included. A cut inside a number can
    // still load: "gra;4" is a valid record with a smaller value, so the test accepts either
    // outcome.
    for (size_t cut = 0; cut <= good.size(); ++cut) {
        engine::Engine e;
        registerLevelItemTemplates(e);
        scriptLevelItemTemplates& t = createLevelItemTemplateSet(e);
        const std::string text = good.substr(0, cut);
        checkOutcome(scriptLevelString::LoadLevelFromString(text, t), text);
    }
}

}  // namespace
