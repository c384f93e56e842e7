// The dug grid of one attempt: how far digging goes, what smoothing and trimming leave, the
// land types of each theme, and attempts that cannot hold everyone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <queue>
#include <set>
#include <utility>

#include "common/identifiers/land_types.h"
#include "generator/script_generator_settings.h"
#include "generator/script_level_generator.h"
#include "level_records.h"

namespace {

using G = scriptLevelGenerator;
using S = scriptGeneratorSettings;
using L = LandTypeIds;

struct Attempt {
    int size = S::SIZE_SMALL;
    int players = 2;
    int theme = S::THEME_ALIEN_WORLD;
    int guns = 0, rockets = 0, ufos = 0;
};

class LevelGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { G::sm_running = false; }

    static void generate(G& g, const Attempt& a) {
        const GeneratorSizeSettings& s = GENERATOR_SIZE_SETTINGS[static_cast<size_t>(a.size)];
        g.Generate(s.gridSize, s.gridSize, a.players, s.newMinerChance, s.caveSizeFraction, a.theme, a.guns,
                   a.rockets, a.ufos);
    }
    static int cell(const G& g, int x, int y) { return g.m_levelData[static_cast<size_t>(g.Index(x, y))]; }
};

TEST_F(LevelGeneratorTest, SmallCaveDigsPastItsTargetOrUntilThePoolIsFull) {
    for (uint64_t seed = 0; seed < 20; ++seed) {
        G g(seed);
        generate(g, {});
        ASSERT_FALSE(g.IsBad()) << g.Error();
        EXPECT_TRUE(G::sm_running);
        // 30 x 30 x 0.2 = 180 cells; a pool of 900 / 16 = 56 miners.
        EXPECT_TRUE(g.GetMinedCount() > 180 || g.m_minersN == 56) << seed;
        EXPECT_LE(g.m_minersN, 56);
        EXPECT_EQ(g.m_mined, g.GetMinedCount());
        // The edge of the grid is never dug.
        for (int y = 0; y < g.m_dY; ++y)
            for (int x = 0; x < g.m_dX; ++x)
                if (x < 2 || y < 2 || x > g.m_dX - 3 || y > g.m_dY - 3) {
                    EXPECT_NE(cell(g, x, y), G::CELL_EMPTY) << x << "," << y;
                }
    }
}

TEST_F(LevelGeneratorTest, MinerDigsSolidNeighboursAndRestsWhenWalledInByDugCells) {
    G g(3);
    g.m_dX = g.m_dY = 8;
    g.m_newMinerChance = 101;  // every dig gives birth
    std::vector<int> grid(64, G::CELL_SOLID);
    scriptLevelGeneratorMiner miner;
    miner.SetMiner(2, 2, true, 8, 8);
    // In the corner of the diggable range: every step lands in it, and each dig is a birth.
    for (int dig = 1; dig <= 4; ++dig) {
        EXPECT_TRUE(miner.Mine(grid, g));
        EXPECT_TRUE(miner.m_active);
        EXPECT_GE(miner.m_pX, 2);
        EXPECT_LE(miner.m_pX, 5);
        EXPECT_GE(miner.m_pY, 2);
        EXPECT_LE(miner.m_pY, 5);
        EXPECT_EQ(grid[static_cast<size_t>(miner.m_pY * 8 + miner.m_pX)], G::CELL_EMPTY);
        EXPECT_EQ(g.m_mined, dig);
    }
    // All around dug: the miner steps onto a dug neighbour and goes to rest.
    std::vector<int> dug(64, G::CELL_EMPTY);
    miner.SetMiner(4, 4, true, 8, 8);
    EXPECT_FALSE(miner.Mine(dug, g));
    EXPECT_FALSE(miner.m_active);
    EXPECT_EQ(std::abs(miner.m_pX - 4) + std::abs(miner.m_pY - 4), 1);
    EXPECT_EQ(g.m_mined, 4);
    miner.Reactivate();
    EXPECT_TRUE(miner.m_active);
}

TEST_F(LevelGeneratorTest, TwoSolidCellsStayBetweenCaveAndTrimmedMargin) {
    int trimmedLevels = 0;
    for (uint64_t seed = 0; seed < 10; ++seed) {
        G g(seed);
        generate(g, {S::SIZE_LARGE});
        ASSERT_FALSE(g.IsBad()) << g.Error();
        int trimmed = 0;
        for (int y = 0; y < g.m_dY; ++y) {
            for (int x = 0; x < g.m_dX; ++x) {
                const int c = cell(g, x, y);
                trimmed += c == G::CELL_TRIMMED;
                if (c != G::CELL_EMPTY)
                    continue;
                EXPECT_EQ(g.m_levelMask[static_cast<size_t>(g.Index(x, y))], 1);
                for (int d = 1; d <= 2; ++d) {
                    EXPECT_NE(cell(g, x - d, y), G::CELL_TRIMMED);
                    EXPECT_NE(cell(g, x + d, y), G::CELL_TRIMMED);
                    EXPECT_NE(cell(g, x, y - d), G::CELL_TRIMMED);
                    EXPECT_NE(cell(g, x, y + d), G::CELL_TRIMMED);
                }
            }
        }
        // Trimmed cells come in whole rows and columns.
        for (int y = 0; y < g.m_dY; ++y) {
            for (int x = 0; x < g.m_dX; ++x) {
                if (cell(g, x, y) != G::CELL_TRIMMED)
                    continue;
                bool row = true, col = true;
                for (int k = 0; k < g.m_dX; ++k)
                    row &= cell(g, k, y) == G::CELL_TRIMMED;
                for (int k = 0; k < g.m_dY; ++k)
                    col &= cell(g, x, k) == G::CELL_TRIMMED;
                EXPECT_TRUE(row || col) << x << "," << y;
            }
        }
        trimmedLevels += trimmed > 0;
    }
    // A cave of 30 % of a 40 x 40 grid mostly leaves solid margins to trim.
    EXPECT_GT(trimmedLevels, 0);
}

TEST_F(LevelGeneratorTest, LandTypesOfEachTheme) {
    const struct {
        int theme;
        std::set<int> types;
    } cases[] = {
        {S::THEME_ALIEN_WORLD, {L::TYPE_BORDER_STONE}},
        {S::THEME_DEEP_SPACE, {L::TYPE_BORDER_STONE}},
        {S::THEME_DARK_CAVE, {L::TYPE_BORDER_STONE, L::TYPE_LAVA}},
        {S::THEME_TOY_LAND, {L::TYPE_RUBBER}},
    };
    for (const auto& c : cases) {
        bool sawLava = false;
        for (uint64_t seed = 0; seed < 8; ++seed) {
            G g(seed);
            generate(g, {S::SIZE_LARGE, 2, c.theme});
            const LevelRecords r = LevelRecords::Read(g.GetLevelAsString());
            ASSERT_FALSE(g.IsBad()) << g.Error();
            for (const LevelRecords::Polygon& p : r.polygons) {
                EXPECT_TRUE(c.types.count(p.type)) << "theme " << c.theme << " type " << p.type;
                if (p.type == L::TYPE_LAVA) {
                    sawLava = true;
                    // Lava only in the bottom four rows, all plain blocks.
                    const int row = g.m_dY / 2 - p.y / 350;
                    EXPECT_GE(row, g.m_dY - 4);
                    EXPECT_EQ(p.vertices.size() % 2, 0u);
                    EXPECT_GE(p.vertices.size(), 8u);
                }
            }
        }
        EXPECT_EQ(sawLava, c.theme == S::THEME_DARK_CAVE) << c.theme;
    }
}

TEST_F(LevelGeneratorTest, SameSeedSameCaveOtherSeedOtherCave) {
    G a(42), b(42), c(43);
    for (G* g : {&a, &b, &c})
        generate(*g, {S::SIZE_MEDIUM, 3, S::THEME_DEEP_SPACE, 1, 1, 1});
    const std::string sa = a.GetLevelAsString();
    EXPECT_EQ(sa, b.GetLevelAsString());
    EXPECT_NE(sa, c.GetLevelAsString());
}

// A cave fraction beyond what the inner grid holds would leave the swarm walking for ever
// once every cell is dug; digging stops when nothing is left.
TEST_F(LevelGeneratorTest, CaveLargerThanTheGridEndsDigging) {
    G g(7);
    g.Generate(12, 12, 1, 0, 0.99f, S::THEME_ALIEN_WORLD, 0, 0, 0);
    ASSERT_FALSE(g.IsBad()) << g.Error();
    EXPECT_LE(g.GetMinedCount(), 8 * 8);
}

TEST_F(LevelGeneratorTest, UnusableParametersMakeABadAttemptWithAReason) {
    const struct {
        int dX, dY, players;
        float fraction;
        int theme, amount;
        const char* word;
    } cases[] = {
        {0, 0, 2, 0.2f, 0, 0, "grid"},       {30, 7, 2, 0.2f, 0, 0, "grid"},
        {1000, 30, 2, 0.2f, 0, 0, "grid"},   {30, 30, 0, 0.2f, 0, 0, "players"},
        {30, 30, 2, 0.2f, 4, 0, "theme"},    {30, 30, 2, 0.2f, 0, 4, "amounts"},
        {30, 30, 2, 0.0f, 0, 0, "fraction"}, {30, 30, 2, 1.5f, 0, 0, "fraction"},
    };
    for (const auto& c : cases) {
        G g(1);
        g.Generate(c.dX, c.dY, c.players, 5, c.fraction, c.theme, c.amount, 0, 0);
        EXPECT_TRUE(g.IsBad());
        EXPECT_NE(g.Error().find(c.word), std::string::npos) << g.Error();
        EXPECT_EQ(g.GetLevelAsString(), "");
    }
}

// A tiny cave has too few places for many U.F.O.s or players: the attempt says so, and the
// caller tries again.
TEST_F(LevelGeneratorTest, CrampedCaveIsABadAttempt) {
    for (uint64_t seed = 0; seed < 5; ++seed) {
        G ufos(seed);
        ufos.Generate(10, 10, 1, 5, 0.08f, S::THEME_ALIEN_WORLD, 0, 0, S::AMOUNT_A_LOT);
        ufos.GetLevelAsString();
        EXPECT_TRUE(ufos.IsBad());
        EXPECT_NE(ufos.Error().find("places"), std::string::npos) << ufos.Error();

        G players(seed);
        players.Generate(10, 10, 8, 5, 0.08f, S::THEME_ALIEN_WORLD, 0, 0, 0);
        players.GetLevelAsString();
        EXPECT_TRUE(players.IsBad());
        EXPECT_NE(players.Error().find("player"), std::string::npos) << players.Error();
    }
}

// Every base can be reached from every other through the dug cells.
TEST_F(LevelGeneratorTest, AllBasesLieInOneCave) {
    for (int size = 0; size < S::SIZES; ++size) {
        for (uint64_t seed = 0; seed < 6; ++seed) {
            G g(seed);
            generate(g, {size, 6, S::THEME_DARK_CAVE, 1, 1, 1});
            const LevelRecords r = LevelRecords::Read(g.GetLevelAsString());
            if (g.IsBad())
                continue;  // a crowded attempt may fail; the caller would retry
            ASSERT_EQ(r.bases.size(), 6u);
            auto cellOf = [&](const LevelRecords::Base& b) {
                return std::pair<int, int>{b.x / 350 + g.m_dX / 2, g.m_dY / 2 - (b.y - 8 + 176) / 350};
            };
            // Bases stand on dug cells (taken out of the grid as places).
            std::vector<char> seen(g.m_levelData.size(), 0);
            std::queue<std::pair<int, int>> open;
            open.push(cellOf(r.bases[0]));
            seen[static_cast<size_t>(g.Index(open.front().first, open.front().second))] = 1;
            while (!open.empty()) {
                const auto [x, y] = open.front();
                open.pop();
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                    const size_t i = static_cast<size_t>(g.Index(nx, ny));
                    if (!seen[i] && g.m_levelData[i] != G::CELL_SOLID) {
                        seen[i] = 1;
                        open.push({nx, ny});
                    }
                }
            }
            for (const LevelRecords::Base& b : r.bases) {
                const auto [x, y] = cellOf(b);
                EXPECT_EQ(cell(g, x, y), G::CELL_TRIMMED) << "base not on a place";
                EXPECT_TRUE(seen[static_cast<size_t>(g.Index(x, y))]) << "size " << size << " seed " << seed;
            }
        }
    }
}

}  // namespace
