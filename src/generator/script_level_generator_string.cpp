// Writing the dug grid as a level string: the header of the theme, the terrain polygons, the
// players' bases and spawn points, and the enemies.
#include <array>

#include "common/identifiers/land_types.h"
#include "common/identifiers/physics_object_types.h"
#include "common/script_misc.h"
#include "generator/script_generator_settings.h"
#include "generator/script_level_generator.h"

namespace {

using S = scriptGeneratorSettings;

struct ThemeLook {
    int gravity;
    int background;
    int music;
};
// Indexed by m_theme, so the order of the rows is the numbering of the themes; Generate refuses
// numbers outside it.
constexpr std::array<ThemeLook, S::THEMES> kThemeLooks = {{
    {40, 0, 3},  // alien world
    {15, 2, 0},  // deep space
    {60, 1, 2},  // dark cave
    {40, 3, 1},  // toy land
}};

// Each polygon lies a little deeper than the one before, so overlapping edges draw in a
// stable order; the depth starts over once a row ends beyond this.
constexpr float kDepthStep = 0.011f;
// At 0.011 a polygon, 909 polygons reach 9.999 and the next one passes the limit.
constexpr float kDepthWrap = 10.0f;

// Heights above a place's floor line.
constexpr float kBaseLift = 8.0f;
constexpr float kBuildingRight = 145.0f;
constexpr float kBuildingLift = 38.0f;
// High enough that the biggest ship (collider radius 38.4) starts clear of the floor; at 35
// it would start 5 units inside it.
constexpr float kSpawnLift = 45.0f;
constexpr float kTurretLift = 80.0f;
constexpr float kUfoLift = 80.0f;  // above the cell's centre

void appendInt(std::string& out, int v) {
    out += std::to_string(v);
    out += ';';
}

void appendVertex(std::string& out, int dx, int dy) {
    appendInt(out, dx);
    appendInt(out, dy);
}

}  // namespace

// Cuts the fraction off towards zero and ignores the decimals: 12.9 gives "12" and -12.9 gives
// "-12".
std::string scriptLevelGenerator::f2S(float value, int /*decimals*/) {
    return std::to_string(static_cast<int>(value));
}

// Writes the header and terrain, then collects the free places and draws from them for players,
// turrets and ufos. Call it once for each Generate, since it takes ground places out of the grid.
// A failed draw sets m_bad and leaves the text incomplete, so check for an error afterwards.
std::string scriptLevelGenerator::GetLevelAsString() {
    std::string out;
    if (m_bad) {
        return out;
    }
    out.reserve(m_levelData.size() * 24);
    const ThemeLook look = kThemeLooks[static_cast<size_t>(m_theme)];
    out += "cam;0.000;0.000;1600.000;scr;1;1;gra;";
    appendInt(out, look.gravity);
    out += "bim;";
    appendInt(out, look.background);
    out += "bgm; ";  // the reader allows the blank
    appendInt(out, look.music);

    int groundType = LandTypeIds::TYPE_BORDER_STONE;
    if (m_theme == S::THEME_TOY_LAND) {
        groundType = LandTypeIds::TYPE_RUBBER;
        // Must come before the terrain is written and the floors are searched, as both read the
        // types.
        for (int& type : m_levelDataType) {
            if (type == LandTypeIds::TYPE_BORDER_STONE) {
                type = LandTypeIds::TYPE_RUBBER;
            }
        }
    }
    WriteTerrain(out);

    // Places: an empty cell on a flat floor of the ground type is a ground place (taken out
    // of the grid so it is not found twice); any other empty cell of the cave above a flat
    // cell is an air place.
    std::vector<int> groundX, groundY, airX, airY;
    for (int y = 2; y <= m_dY - 3; ++y) {
        for (int x = 2; x <= m_dX - 3; ++x) {
            const size_t i = static_cast<size_t>(Index(x, y));
            const size_t below = static_cast<size_t>(Index(x, y + 1));
            if (m_levelData[i] == CELL_EMPTY && m_levelData[below] == CELL_SOLID &&
                m_levelDataType[below] == groundType && m_levelDataForm[below] == FORM_BLOCK) {
                // Lava fails the type test and a cut block the form test, so bases and turrets get
                // level ground.
                groundX.push_back(x);
                groundY.push_back(y);
                m_levelData[i] = CELL_TRIMMED;
            } else if (m_levelMask[i] == 1 && m_levelDataForm[below] == FORM_BLOCK) {
                // Empty cells have FORM_BLOCK too, so a cell with more air below it also counts;
                // one above a cut corner does not.
                airX.push_back(x);
                airY.push_back(y);
            }
        }
    }
    // The flags run parallel to the place lists. Players and both kinds of turret share
    // groundUsed, so no two of them get the same floor, and the players draw first.
    std::vector<char> groundUsed(groundX.size(), 0);
    std::vector<char> airUsed(airX.size(), 0);

    WritePlayers(out, groundX, groundY, groundUsed);
    if (!m_bad) {
        AddPhysicsObjects(out, m_gunTurrets, PhysicsObjectTypeIds::TYPE_TURRET_GUN, groundX, groundY,
                          groundUsed, 1);
    }
    if (!m_bad) {
        AddPhysicsObjects(out, m_rocketTurrets, PhysicsObjectTypeIds::TYPE_TURRET_ROCKET, groundX, groundY,
                          groundUsed, 1);
    }
    if (!m_bad) {
        AddPhysicsObjects(out, m_ufos, PhysicsObjectTypeIds::TYPE_UFO, airX, airY, airUsed, 2);
    }
    return out;
}

// Writes one polygon for a cut cell or a run of plain blocks: centre, land type, depth, vertex
// count, then vertices relative to the centre. Empty and trimmed cells are skipped. The grid
// itself is not changed.
void scriptLevelGenerator::WriteTerrain(std::string& out) const {
    const int m = m_mXY;
    const int step = static_cast<int>(m_dXY);
    float depth = 0.0f;
    for (int y = 0; y < m_dY; ++y) {
        for (int x = 0; x < m_dX; ++x) {
            const size_t i = static_cast<size_t>(Index(x, y));
            if (m_levelData[i] != CELL_SOLID) {
                continue;
            }
            const int type = m_levelDataType[i];
            const int form = m_levelDataForm[i];
            out += "aA;";
            // The origin lies at cell (m_dX / 2, m_dY / 2). With m_dX = 40, column 19 is one cell
            // left of it. Rows count downwards but the level's y grows upwards, hence the swapped
            // difference in the next value.
            appendInt(out, static_cast<int>(static_cast<float>(x - m_dX / 2) * m_dXY));
            appendInt(out, static_cast<int>(static_cast<float>(m_dY / 2 - y) * m_dXY));
            appendInt(out, type);
            out += scriptMisc::FloatToString(depth, 3);
            out += ';';
            depth += kDepthStep;
            // A cut cell is a triangle without the corner its form names. The middle vertex is the
            // right angle, opposite the cut: FORM_TL lacks (-m, m) and turns at (m, -m).
            switch (form) {
                case FORM_TL:
                    out += "3;";
                    appendVertex(out, -m, -m);
                    appendVertex(out, m, -m);
                    appendVertex(out, m, m);
                    break;
                case FORM_TR:
                    out += "3;";
                    appendVertex(out, m, -m);
                    appendVertex(out, -m, -m);
                    appendVertex(out, -m, m);
                    break;
                case FORM_BL:
                    out += "3;";
                    appendVertex(out, -m, m);
                    appendVertex(out, m, m);
                    appendVertex(out, m, -m);
                    break;
                case FORM_BR:
                    out += "3;";
                    appendVertex(out, m, m);
                    appendVertex(out, -m, m);
                    appendVertex(out, -m, -m);
                    break;
                default: {
                    // Merge the following plain blocks of the same land into one run.
                    int k = 1;
                    while (k < RUN_MAX && x + k < m_dX) {
                        const size_t j = static_cast<size_t>(Index(x + k, y));
                        if (m_levelData[j] != CELL_SOLID || m_levelDataType[j] != type ||
                            m_levelDataForm[j] != FORM_BLOCK) {
                            break;
                        }
                        ++k;
                    }
                    // The outline goes along the bottom to the right and back along the top, with
                    // a vertex at each cell border. A run of 3 has 8 vertices: 4 below and 4
                    // above.
                    appendInt(out, 2 * k + 2);
                    appendVertex(out, -m, -m);
                    for (int j = 0; j < k; ++j) {
                        appendVertex(out, m + step * j, -m);
                    }
                    for (int j = k - 1; j >= 0; --j) {
                        appendVertex(out, m + step * j, m);
                    }
                    appendVertex(out, -m, m);
                    // The loop's own ++x adds the last step: a run of 3 from x = 5 sets x to 7 and
                    // the scan goes on at 8.
                    x += k - 1;
                    break;
                }
            }
        }
        // Tested at the end of a row, so the depth never falls back between neighbours in one row.
        if (depth > kDepthWrap) {
            depth = 0.0f;
        }
    }
}

// Returns the index of an unused place, or -1. It gives up after PLACE_DRAWS draws, so -1 can also
// come when a few places are still free. The caller must set the flag for the place it takes.
int scriptLevelGenerator::DrawFreePlace(const std::vector<char>& placesUsed) {
    if (placesUsed.empty()) {
        return -1;
    }
    const int n = static_cast<int>(placesUsed.size());
    for (int draw = 0; draw < PLACE_DRAWS; ++draw) {
        const int k = Next(0, n);
        if (!placesUsed[static_cast<size_t>(k)]) {
            return k;
        }
    }
    return -1;
}

// Gives each player a floor of their own and writes base, building and spawn point above it. It
// stops at the first player without a place; what was written before stays in the text.
void scriptLevelGenerator::WritePlayers(std::string& out, const std::vector<int>& placesX,
                                        const std::vector<int>& placesY, std::vector<char>& placesUsed) {
    for (int player = 0; player < m_playersN; ++player) {
        const int k = DrawFreePlace(placesUsed);
        if (k < 0) {
            Fail("no free floor for player " + std::to_string(player + 1));
            return;
        }
        placesUsed[static_cast<size_t>(k)] = 1;
        const int x = placesX[static_cast<size_t>(k)];
        const int y = placesY[static_cast<size_t>(k)];
        const int p = static_cast<int>(static_cast<float>(x - m_dX / 2) * m_dXY);
        // The floor line of the place.
        const float v = static_cast<float>(m_dY / 2 - y) * m_dXY - static_cast<float>(m_mXY);
        out += "a2;";
        appendInt(out, p);
        appendInt(out, static_cast<int>(v + kBaseLift));
        out += "0;50;b;";
        appendInt(out, static_cast<int>(static_cast<float>(p) + kBuildingRight));
        appendInt(out, static_cast<int>(v + kBuildingLift));
        out += "a1;";
        appendInt(out, p);
        appendInt(out, static_cast<int>(v + kSpawnLift));
    }
}

// Writes a random number of objects of one type, each on its own place. An amount below 1 writes
// nothing and is no error.
void scriptLevelGenerator::AddPhysicsObjects(std::string& out, int amount, int type,
                                             const std::vector<int>& placesX, const std::vector<int>& placesY,
                                             std::vector<char>& placesUsed, int amountMultiplier) {
    if (amount < 1 || amount >= S::AMOUNTS) {
        return;
    }
    const size_t a = static_cast<size_t>(amount);
    // The upper bound of Next is exclusive, hence the + 1. A table range of 3..5 with a multiplier
    // of 2 would give 6..10 objects.
    const int count = Next(amountMultiplier * S::AMOUNTS_MIN[a], amountMultiplier * S::AMOUNTS_MAX[a] + 1);
    // This counts used places as well, so the draw below can still run out.
    if (static_cast<int>(placesX.size()) < count) {
        Fail("too few places for " + std::to_string(count) + " objects of type " + std::to_string(type));
        return;
    }
    const bool inAir = type == PhysicsObjectTypeIds::TYPE_UFO;
    for (int n = 0; n < count; ++n) {
        const int k = DrawFreePlace(placesUsed);
        if (k < 0) {
            Fail("no free place for an object of type " + std::to_string(type));
            return;
        }
        placesUsed[static_cast<size_t>(k)] = 1;
        const int x = placesX[static_cast<size_t>(k)];
        const int y = placesY[static_cast<size_t>(k)];
        const float centre = m_dXY * static_cast<float>(m_dY / 2 - y);
        // Ufos are lifted from the cell's centre, turrets from its floor line, which lies m_mXY
        // lower.
        const float yObject = inAir ? centre + kUfoLift : centre - static_cast<float>(m_mXY) + kTurretLift;
        out += "a3+;";
        appendInt(out, static_cast<int>(m_dXY * static_cast<float>(x - m_dX / 2)));
        appendInt(out, static_cast<int>(yObject));
        appendInt(out, type);
        out += "30;0;1;";
    }
}
