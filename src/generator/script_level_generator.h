#pragma once
// One attempt at a random cave: a grid of square cells starts solid, random-walking miners
// dig from the centre, the result is smoothed, thinned, trimmed and given cut corners, and
// is then written as a level string with a base and spawn point per player and the enemies.
// An attempt that cannot hold everyone is bad; the caller tries again with fresh numbers.
//
// Touches only its own data: generations may run side by side on worker threads.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "generator/generator_random.h"

class scriptLevelGenerator;

// One digger of the swarm: a cell position on a grid of m_dX x m_dY cells.
struct scriptLevelGeneratorMiner {
    int m_pX = 0;
    int m_pY = 0;
    int m_dX = 0;
    int m_dY = 0;
    bool m_active = false;

    void SetMiner(int pX, int pY, bool active, int dX, int dY);
    // One dig: up to 16 tries of a random step into a solid cell. True when a new miner
    // should be born here. A miner walled in by dug cells steps onto one of them and rests.
    bool Mine(std::vector<int>& levelData, scriptLevelGenerator& generator);
    void Reactivate() { m_active = true; }
};

class scriptLevelGenerator {
public:
    static constexpr int FORM_BLOCK = 0;
    static constexpr int FORM_TL = 1;
    static constexpr int FORM_TR = 2;
    static constexpr int FORM_BL = 3;
    static constexpr int FORM_BR = 4;

    static constexpr int CELL_SOLID = 1;
    static constexpr int CELL_EMPTY = 0;
    static constexpr int CELL_TRIMMED = -1;  // also a ground place once taken

    static constexpr float CELL_SIZE = 350.0f;
    static constexpr int CELL_HALF_EXTENT = 176;  // neighbours overlap by 2 so no seam shows
    static constexpr int RUN_MAX = 6;             // blocks merged into one polygon
    static constexpr int PLACE_DRAWS = 65;        // random draws for a free place
    static constexpr int MINE_TRIES = 16;
    // Grids outside this range are refused: too small to hold a cave, or too big to be a
    // level anyone asked for.
    static constexpr int GRID_MIN = 8;
    static constexpr int GRID_MAX = 256;

    // Set while any generation runs; a screen may show a busy box meanwhile.
    static inline std::atomic<bool> sm_running{false};

    // Random numbers from the clock.
    scriptLevelGenerator();
    explicit scriptLevelGenerator(uint64_t seed);

    // Fills the grid. Parameters outside their ranges make the attempt bad (see Error()).
    void Generate(int dX, int dY, int playersN, int newMinerChance, float caveSizePct, int theme,
                  int gunTurrets, int rocketTurrets, int ufos);
    // The level string of the grid, with the players and enemies placed; marks the attempt bad
    // (and returns what was written so far) when they do not fit.
    std::string GetLevelAsString();
    // Writes a random count of objects of `type` for `amount` onto free places.
    void AddPhysicsObjects(std::string& out, int amount, int type, const std::vector<int>& placesX,
                           const std::vector<int>& placesY, std::vector<char>& placesUsed,
                           int amountMultiplier);
    int GetMinedCount() const;
    // The integer part of the value, truncated toward zero (decimals is ignored).
    static std::string f2S(float value, int decimals);

    bool IsBad() const { return m_bad; }
    const std::string& Error() const { return m_error; }

    int Next(int a, int b) { return m_random.Next(a, b); }
    int Index(int x, int y) const { return y * m_dX + x; }

    // --- the grid, row-major, row 0 at the top
    int m_dX = 0;
    int m_dY = 0;
    float m_dXY = CELL_SIZE;
    int m_mXY = CELL_HALF_EXTENT;
    std::vector<int> m_levelData;
    std::vector<int> m_levelDataType;
    std::vector<int> m_levelDataForm;
    std::vector<int> m_levelMask;

    GeneratorRandom m_random;
    int m_newMinerChance = 0;
    float m_caveSizePct = 0.0f;
    int m_playersN = 0;
    int m_theme = 0;
    int m_gunTurrets = 0;
    int m_rocketTurrets = 0;
    int m_ufos = 0;
    int m_mined = 0;
    bool m_bad = false;
    std::vector<scriptLevelGeneratorMiner> m_miners;
    int m_minersN = 0;

private:
    void Fail(std::string error);
    void Dig();
    void Smooth();
    void RemoveThinWalls();
    void TrimMargins();
    void MakeMask();
    void CutCorners();
    void PourLavaFloor();
    void WriteTerrain(std::string& out) const;
    void WritePlayers(std::string& out, const std::vector<int>& placesX, const std::vector<int>& placesY,
                      std::vector<char>& placesUsed);
    // Index of a free place found in at most PLACE_DRAWS draws, or -1.
    int DrawFreePlace(const std::vector<char>& placesUsed);

    std::string m_error;
};
