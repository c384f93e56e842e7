#pragma once
// A small cave for trying ships in a match: a grass floor with stone hills, a stone ceiling,
// walls, a pool of water and four player spawn points resting above the floor.
inline constexpr const char* kShipsTestLevel =
    "cam;0;0;900;"
    "scr;1;1;"
    "gra;100;"
    // floor, ceiling and walls
    "a0;0;0;0;4;-1700;-900;1700;-900;1700;-420;-1700;-420;"
    "a0;0;0;1;4;-1700;650;1700;650;1700;950;-1700;950;"
    "a0;0;0;2;4;-1900;-900;-1650;-900;-1650;950;-1900;950;"
    "a0;0;0;2;4;1650;-900;1900;-900;1900;950;1650;950;"
    // hills between the pilots, and a stalactite
    "a0;0;0;1;3;-900;-420;-680;-120;-460;-420;"
    "a0;0;0;3;3;480;-420;700;-200;920;-420;"
    "a0;0;0;1;4;-120;650;120;650;60;300;-60;300;"
    // a pool on the floor
    "a0;0;0;6;4;-300;-420;300;-420;300;-340;-300;-340;"
    // where the pilots start
    "a1;-1300;-360;"
    "a1;-360;-300;"
    "a1;360;-300;"
    "a1;1300;-360;";
