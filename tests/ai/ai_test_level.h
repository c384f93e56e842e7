#pragma once
// A cave of 24000 x 16000 units for the AI's benchmarks and measuring tool: a border of border
// stone, four grass ledges each with a base and a spawn point, a staggered field of stone
// pillars between them, and a gravity field in the middle.
#include <string>

inline std::string aiTestLevelBox(int type, int x0, int y0, int x1, int y1) {
    return "a0;0;0;" + std::to_string(type) + ";4;" + std::to_string(x0) + ";" + std::to_string(y0) + ";" +
           std::to_string(x1) + ";" + std::to_string(y0) + ";" + std::to_string(x1) + ";" +
           std::to_string(y1) + ";" + std::to_string(x0) + ";" + std::to_string(y1) + ";";
}

inline std::string aiTestLevel() {
    constexpr int kStone = 1, kBorder = 2, kGrass = 0;
    std::string s = "cam;0;0;1800;scr;1;1;gra;100;";
    s += aiTestLevelBox(kBorder, -12000, -8000, 12000, -7600);
    s += aiTestLevelBox(kBorder, -12000, 7600, 12000, 8000);
    s += aiTestLevelBox(kBorder, -12000, -8000, -11600, 8000);
    s += aiTestLevelBox(kBorder, 11600, -8000, 12000, 8000);
    // Ledges with a base and a spawn point above each.
    const int ledges[4][2] = {{-9000, -5200}, {9000, -5200}, {-9000, 3000}, {9000, 3000}};
    for (const auto& l : ledges) {
        const int x = l[0], top = l[1];
        s += aiTestLevelBox(kGrass, x - 1200, top - 300, x + 1200, top);
        s += "a2;" + std::to_string(x) + ";" + std::to_string(top + 8) + ";0;50;!b;";
        s += "a1;" + std::to_string(x - 600) + ";" + std::to_string(top + 120) + ";";
    }
    // Staggered pillars: each column shifted up or down, so the ways between wind.
    const int columns[4] = {-6000, -2000, 2000, 6000};
    for (int c = 0; c < 4; ++c)
        for (int row = -1; row <= 1; ++row) {
            const int cx = columns[c];
            const int cy = row * 4800 + (c % 2 == 0 ? 900 : -900);
            s += aiTestLevelBox(kStone, cx - 500, cy - 1000, cx + 500, cy + 1000);
        }
    s += "a3+;0;-2400;11;40;0;2;";
    return s;
}
