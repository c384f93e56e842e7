// Digging the cave: the miner swarm, then smoothing, thin walls, trimming, the mask, the cut
// corners and the lava floor of dark caves.
#include <algorithm>
#include <utility>

#include "common/identifiers/land_types.h"
#include "generator/script_generator_settings.h"
#include "generator/script_level_generator.h"

namespace {

constexpr int kSolid = scriptLevelGenerator::CELL_SOLID;
constexpr int kEmpty = scriptLevelGenerator::CELL_EMPTY;
constexpr int kTrimmed = scriptLevelGenerator::CELL_TRIMMED;
// Rows of lava at the bottom of a dark cave.
constexpr int kLavaRows = 4;

}  // namespace

void scriptLevelGeneratorMiner::SetMiner(int pX, int pY, bool active, int dX, int dY) {
    m_pX = pX;
    m_pY = pY;
    m_active = active;
    m_dX = dX;
    m_dY = dY;
}

// Tries up to MINE_TRIES random one-cell steps, each from the miner's own cell, and digs the first
// solid cell it meets. The result tells Dig whether a miner is to be born there, not whether
// anything was dug; a failed search shows in m_active.
bool scriptLevelGeneratorMiner::Mine(std::vector<int>& levelData, scriptLevelGenerator& generator) {
    int tX = m_pX;
    int tY = m_pY;
    for (int attempt = 0; attempt < scriptLevelGenerator::MINE_TRIES; ++attempt) {
        tX = m_pX;
        tY = m_pY;
        switch (generator.Next(0, 4)) {
            case 0:
                --tY;
                break;
            case 1:
                ++tY;
                break;
            case 2:
                --tX;
                break;
            default:
                ++tX;
                break;
        }
        // Two solid cells stay around the edge of the grid.
        tX = std::clamp(tX, 2, m_dX - 3);
        // A step out of the inner area is pushed back onto the miner's own cell, which is already
        // empty, so that try is lost. For m_dY = 40 the rows stay within 2..37.
        tY = std::clamp(tY, 2, m_dY - 3);
        int& cell = levelData[static_cast<size_t>(tY * m_dX + tX)];
        if (cell == kSolid) {
            m_pX = tX;
            m_pY = tY;
            cell = kEmpty;
            ++generator.m_mined;
            // The draw runs from 0 to 100, so a chance of 0 gives no births and one of 100 still
            // misses when 100 is drawn.
            return generator.Next(0, 101) < generator.m_newMinerChance;
        }
    }
    // The miner moves to the empty cell it tried last, so when Dig wakes it again it can search
    // from a new place.
    m_pX = tX;
    m_pY = tY;
    m_active = false;
    return false;
}

scriptLevelGenerator::scriptLevelGenerator() : scriptLevelGenerator(GeneratorRandom::ClockSeed()) {}

scriptLevelGenerator::scriptLevelGenerator(uint64_t seed) : m_random(seed) {}

void scriptLevelGenerator::Fail(std::string error) {
    if (!m_bad) {
        m_error = std::move(error);
    }
    m_bad = true;
}

// Checks the arguments, fills the grid with stone and runs the steps, each on the grid the one
// before left. Error and counters are reset first, so one object can generate again after a
// failure.
void scriptLevelGenerator::Generate(int dX, int dY, int playersN, int newMinerChance, float caveSizePct,
                                    int theme, int gunTurrets, int rocketTurrets, int ufos) {
    sm_running = true;
    m_dX = dX;
    m_dY = dY;
    m_playersN = playersN;
    m_newMinerChance = newMinerChance;
    m_caveSizePct = caveSizePct;
    m_theme = theme;
    m_gunTurrets = gunTurrets;
    m_rocketTurrets = rocketTurrets;
    m_ufos = ufos;
    m_bad = false;
    m_error.clear();
    m_mined = 0;
    m_minersN = 0;

    using S = scriptGeneratorSettings;
    const auto isAmount = [](int a) { return a >= S::AMOUNT_NONE && a < S::AMOUNTS; };
    if (dX < GRID_MIN || dX > GRID_MAX || dY < GRID_MIN || dY > GRID_MAX) {
        Fail("a cave grid of " + std::to_string(dX) + " x " + std::to_string(dY) + " cells is outside " +
             std::to_string(GRID_MIN) + ".." + std::to_string(GRID_MAX));
    } else if (playersN < S::PLAYERS_MIN || playersN > S::PLAYERS_MAX) {
        Fail("a cave for " + std::to_string(playersN) + " players cannot be made (" +
             std::to_string(S::PLAYERS_MIN) + ".." + std::to_string(S::PLAYERS_MAX) + ")");
    } else if (theme < 0 || theme >= S::THEMES) {
        Fail("theme " + std::to_string(theme) + " is not one of 0..3");
    } else if (!isAmount(gunTurrets) || !isAmount(rocketTurrets) || !isAmount(ufos)) {
        Fail("enemy amounts must be 0..3");
    } else if (!(caveSizePct > 0.0f && caveSizePct < 1.0f)) {
        // The negated test above also catches NaN, for which both comparisons are false.
        Fail("the cave size fraction must lie between 0 and 1");
    }
    if (m_bad) {
        m_dX = 0;
        m_dY = 0;
        return;
    }

    const size_t cells = static_cast<size_t>(dX) * static_cast<size_t>(dY);
    m_levelData.assign(cells, kSolid);
    m_levelDataType.assign(cells, LandTypeIds::TYPE_BORDER_STONE);
    m_levelDataForm.assign(cells, FORM_BLOCK);
    m_levelMask.assign(cells, 0);

    Dig();
    Smooth();
    RemoveThinWalls();
    TrimMargins();
    MakeMask();
    // Dig's count misses the cells that Smooth and RemoveThinWalls opened. Count again before the
    // lava, which turns empty cells solid.
    m_mined = GetMinedCount();
    CutCorners();
    // Lava comes last because it undoes the cuts in its rows; CutCorners would put some of them
    // back.
    if (theme == S::THEME_DARK_CAVE) {
        PourLavaFloor();
    }
}

// Starts one miner in the centre and sweeps over the swarm until enough cells are open, the inner
// area is used up or the pool is full. A full pool can end the digging below the target.
void scriptLevelGenerator::Dig() {
    // One miner for 16 cells: a 40 x 40 grid gives 100. The pool is not resized while digging, so
    // the reference to a miner stays good when another is born.
    const int poolSize = std::max(1, (m_dX * m_dY) / 16);
    m_miners.assign(static_cast<size_t>(poolSize), scriptLevelGeneratorMiner{});
    const int cX = m_dX / 2;
    const int cY = m_dY / 2;
    m_levelData[static_cast<size_t>(Index(cX, cY))] = kEmpty;
    m_mined = 1;
    m_miners[0].SetMiner(cX, cY, true, m_dX, m_dY);
    m_minersN = 1;
    // For 40 x 40 cells and a fraction of 0.5 the target is 800, and digging stops at 801 because
    // the test below is strict.
    const int target = static_cast<int>(static_cast<float>(m_dX * m_dY) * m_caveSizePct);
    // Once every inner cell is dug nothing can be born or dug any more; without this a target
    // beyond the inner area would keep the swarm walking for ever.
    const int diggable = (m_dX - 4) * (m_dY - 4);

    while (true) {
        int activeN = 0;
        for (int i = 0; i < m_minersN; ++i) {
            scriptLevelGeneratorMiner& miner = m_miners[static_cast<size_t>(i)];
            if (miner.m_active) {
                // Mine must stand first: with a full pool the miner still digs, and just the birth
                // is dropped.
                if (miner.Mine(m_levelData, *this) && m_minersN < poolSize) {
                    m_miners[static_cast<size_t>(m_minersN)].SetMiner(miner.m_pX, miner.m_pY, true, m_dX,
                                                                      m_dY);
                    ++m_minersN;
                }
            }
            if (m_miners[static_cast<size_t>(i)].m_active) {
                ++activeN;
            }
            if (m_mined > target || m_mined >= diggable) {
                return;
            }
        }
        if (m_minersN >= poolSize) {
            return;
        }
        // All miners are stuck while solid cells remain: wake a random one, or the loop would spin
        // without digging.
        if (activeN == 0) {
            m_miners[static_cast<size_t>(Next(0, m_minersN))].Reactivate();
        }
    }
}

void scriptLevelGenerator::Smooth() {
    // Every cell decides from the grid as it was, so work from a copy.
    const std::vector<int> before = m_levelData;
    for (int y = 0; y < m_dY; ++y) {
        for (int x = 0; x < m_dX; ++x) {
            const size_t i = static_cast<size_t>(Index(x, y));
            if (before[i] != kSolid) {
                m_levelData[i] = kEmpty;
                continue;
            }
            if (x < 2 || x > m_dX - 3 || y < 2 || y > m_dY - 3) {
                continue;  // the edge counts as all solid around
            }
            int solid = 0;
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                for (int nx = x - 1; nx <= x + 1; ++nx) {
                    if ((nx != x || ny != y) && before[static_cast<size_t>(Index(nx, ny))] == kSolid) {
                        ++solid;
                    }
                }
            }
            // The mean of the eight must exceed 0.4: four solid neighbours or more.
            if (solid * 10 <= 4 * 8) {
                // Three solid neighbours give 30 <= 32 and the cell opens; four give 40 and it
                // stays.
                m_levelData[i] = kEmpty;
            }
        }
    }
}

// Opens walls one cell thick, with empty cells left and right or above and below. It works in
// place, so a cell opened here can make the next one thin and open it in the same pass.
void scriptLevelGenerator::RemoveThinWalls() {
    const auto empty = [this](int x, int y) {
        return m_levelData[static_cast<size_t>(Index(x, y))] == kEmpty;
    };
    for (int y = 2; y <= m_dY - 3; ++y) {
        for (int x = 2; x <= m_dX - 3; ++x) {
            int& cell = m_levelData[static_cast<size_t>(Index(x, y))];
            if (cell == kSolid &&
                ((empty(x - 1, y) && empty(x + 1, y)) || (empty(x, y - 1) && empty(x, y + 1)))) {
                cell = kEmpty;
            }
        }
    }
    // A cell passed over above can end up alone when a neighbour after it opens; this pass removes
    // such single cells.
    for (int y = 2; y <= m_dY - 3; ++y) {
        for (int x = 2; x <= m_dX - 3; ++x) {
            int& cell = m_levelData[static_cast<size_t>(Index(x, y))];
            if (cell == kSolid && empty(x - 1, y) && empty(x + 1, y) && empty(x, y - 1) && empty(x, y + 1)) {
                cell = kEmpty;
            }
        }
    }
}

// Marks full outer rows, then columns, as trimmed, so that WriteTerrain makes no polygons of them.
// Trimmed cells still count as full, so trimmed rows do not stop the columns.
void scriptLevelGenerator::TrimMargins() {
    const auto rowFull = [this](int y) {
        for (int x = 0; x < m_dX; ++x) {
            if (m_levelData[static_cast<size_t>(Index(x, y))] == kEmpty) {
                return false;
            }
        }
        return true;
    };
    const auto colFull = [this](int x) {
        for (int y = 0; y < m_dY; ++y) {
            if (m_levelData[static_cast<size_t>(Index(x, y))] == kEmpty) {
                return false;
            }
        }
        return true;
    };
    const auto trimRow = [this](int y) { std::fill_n(m_levelData.begin() + Index(0, y), m_dX, kTrimmed); };
    const auto trimCol = [this](int x) {
        for (int y = 0; y < m_dY; ++y) {
            m_levelData[static_cast<size_t>(Index(x, y))] = kTrimmed;
        }
    };
    // Two full rows (columns) always stay next to the cave.
    for (int y = 0; y < m_dY / 2 && rowFull(y) && rowFull(y + 1) && rowFull(y + 2); ++y) {
        // With the first empty cell in row 5, rows 0 to 2 are trimmed and rows 3 and 4 stay.
        trimRow(y);
    }
    for (int y = m_dY - 1; y > m_dY / 2 && rowFull(y) && rowFull(y - 1) && rowFull(y - 2); --y) {
        trimRow(y);
    }
    for (int x = 0; x < m_dX / 2 && colFull(x) && colFull(x + 1) && colFull(x + 2); ++x) {
        trimCol(x);
    }
    for (int x = m_dX - 1; x > m_dX / 2 && colFull(x) && colFull(x - 1) && colFull(x - 2); --x) {
        trimCol(x);
    }
}

// Marks empty cells between the first and last non-empty cell of a row. The rim is never empty, so
// these are columns 0 and m_dX - 1, and each empty cell gets its mark.
void scriptLevelGenerator::MakeMask() {
    for (int y = 2; y <= m_dY - 3; ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < m_dX; ++x) {
            if (m_levelData[static_cast<size_t>(Index(x, y))] != kEmpty) {
                if (first < 0) {
                    first = x;
                }
                last = x;
            }
        }
        for (int x = first + 1; first >= 0 && x < last; ++x) {
            const size_t i = static_cast<size_t>(Index(x, y));
            if (m_levelData[i] == kEmpty) {
                m_levelMask[i] = 1;
            }
        }
    }
}

int scriptLevelGenerator::GetMinedCount() const {
    return static_cast<int>(std::count(m_levelData.begin(), m_levelData.end(), kEmpty));
}

// Cuts a solid cell where two adjoining sides and the diagonal between them are open and the
// opposite left or right side is solid. Trimmed cells count as open. Only forms are written, so
// the sweep order does not matter.
void scriptLevelGenerator::CutCorners() {
    const auto open = [this](int x, int y) {
        return m_levelData[static_cast<size_t>(Index(x, y))] != kSolid;
    };
    for (int y = 2; y <= m_dY - 3; ++y) {
        for (int x = 2; x <= m_dX - 3; ++x) {
            const size_t i = static_cast<size_t>(Index(x, y));
            if (m_levelData[i] != kSolid) {
                continue;
            }
            const bool l = open(x - 1, y), r = open(x + 1, y), u = open(x, y - 1), d = open(x, y + 1);
            // If both left corners qualify, the top one wins because it is tested first; the same
            // goes for the right side.
            if (l && open(x - 1, y - 1) && u && !r) {
                m_levelDataForm[i] = FORM_TL;
            } else if (r) {
                if (open(x + 1, y - 1) && u && !l) {
                    m_levelDataForm[i] = FORM_TR;
                } else if (open(x + 1, y + 1) && d && !l) {
                    m_levelDataForm[i] = FORM_BR;
                }
            } else if (l && open(x - 1, y + 1) && d) {
                m_levelDataForm[i] = FORM_BL;
            }
        }
    }
}

// Stone and trimmed cells keep their kind. Empty cells end at row m_dY - 3, so of the four rows
// just the upper two can take lava.
void scriptLevelGenerator::PourLavaFloor() {
    for (int y = m_dY - 1; y >= std::max(0, m_dY - kLavaRows); --y) {
        for (int x = 0; x < m_dX; ++x) {
            const size_t i = static_cast<size_t>(Index(x, y));
            if (m_levelData[i] == kEmpty) {
                m_levelData[i] = kSolid;
                m_levelDataType[i] = LandTypeIds::TYPE_LAVA;
                // Otherwise GetLevelAsString would still take the lava cell for a place in the
                // air.
                m_levelMask[i] = 0;
            }
            // A cut beside a cell that is now lava would leave a gap, so these rows go back to
            // full blocks.
            m_levelDataForm[i] = FORM_BLOCK;
        }
    }
}
