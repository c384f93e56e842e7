/*
 * Splits a level string into words and walks them once from the front, turning each known record
 * into a plain struct that tests and tools can count and compare. The word at the current position
 * is the tag, which decides how many words belong to the record and how far the walk moves on.
 * Numbers go through two small readers that report a malformed or absent word as a test failure
 * and let the walk continue.
 */
#pragma once
// The records of a generated level string, read back for checking: the header values, the
// terrain polygons, the bases, spawn points and level objects.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "world/script_level_string.h"

struct LevelRecords {
    struct Polygon {
        int x, y, type;
        float depth;
        std::vector<int> vertices;  // dx, dy pairs
    };
    struct Base {
        int x, y, type, scale;
        int buildingX, buildingY;
    };
    struct Point {
        int x, y;
    };
    struct Object {
        int x, y, type, scale, rotation, bits;
    };
    // -1 stays in place when the string has no such header record.
    int gravity = -1, background = -1, music = -1;
    std::vector<Polygon> polygons;
    std::vector<Base> bases;
    std::vector<Point> spawns;
    std::vector<Object> objects;
    std::vector<std::string> otherTags;

    size_t countObjects(int type) const {
        size_t n = 0;
        for (const Object& o : objects)
            n += o.type == type ? 1 : 0;
        return n;
    }

    // Reads the record forms the generator writes; anything else lands in otherTags.
    static LevelRecords Read(const std::string& level) {
        LevelRecords r;
        const scriptLevelString::Words w = scriptLevelString::SplitLevelString(level);
        size_t i = 0;
        // A position past the end is reported and read as 0, so the caller gets a value in that
        // case too.
        auto num = [&](size_t k) {
            float f = 0;
            EXPECT_TRUE(k < w.size() && scriptLevelString::ReadFloat(w[k], f)) << "word " << k;
            return f;
        };
        // The cast drops any fraction, so 12.7 is read as 12.
        auto inum = [&](size_t k) { return static_cast<int>(num(k)); };
        while (i < w.size()) {
            const std::string_view tag = w[i];
            if (tag == "cam") {
                // Camera values are not kept; the step passes the tag and three words.
                i += 4;
            } else if (tag == "scr") {
                i += 3;
            } else if (tag == "gra") {
                r.gravity = inum(i + 1);
                i += 2;
            } else if (tag == "bim") {
                r.background = inum(i + 1);
                i += 2;
            } else if (tag == "bgm") {
                r.music = inum(i + 1);
                i += 2;
            } else if (tag == "aA") {
                Polygon p{inum(i + 1), inum(i + 2), inum(i + 3), num(i + 4), {}};
                // The vertex count sits at word 5 and the pairs start at word 6. Four vertices
                // therefore take 6 + 2 * 4 = 14 words, tag included.
                const int n = inum(i + 5);
                for (int k = 0; k < 2 * n; ++k)
                    p.vertices.push_back(inum(i + 6 + static_cast<size_t>(k)));
                i += 6 + 2 * static_cast<size_t>(n);
                r.polygons.push_back(std::move(p));
            } else if (tag == "a1") {
                r.spawns.push_back({inum(i + 1), inum(i + 2)});
                i += 3;
            } else if (tag == "a2") {
                // Word 5 is a literal "b" between the base's own values and its building position,
                // which is why the indices below jump from 4 to 6.
                EXPECT_EQ(w[i + 5], "b");
                r.bases.push_back(
                    {inum(i + 1), inum(i + 2), inum(i + 3), inum(i + 4), inum(i + 6), inum(i + 7)});
                i += 8;
            } else if (tag == "a3+") {
                r.objects.push_back(
                    {inum(i + 1), inum(i + 2), inum(i + 3), inum(i + 4), inum(i + 5), inum(i + 6)});
                i += 7;
            } else {
                // The length of an unknown record isn't known, so the walk moves on by a single
                // word. Its values then land in otherTags as well, unless one of them equals a
                // known tag. Empty words are dropped.
                if (!tag.empty())
                    r.otherTags.emplace_back(tag);
                ++i;
            }
        }
        return r;
    }
};
