#pragma once
// A shipped level loaded the way a match loads it, boiled down to plain shapes and items, so
// tests can measure it without an engine in the way.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Engine;
}
class scriptLevelItemTemplates;

struct LevelLand {
    int type = 0;
    std::vector<engine::Vec2> points;  // world positions, in outline order
};

struct LevelItem {
    engine::Vec2 position;
    int type = 0;
    float scale = 1.0f;
    int miscBits = 0;
};

struct LoadedLevel {
    bool ok = false;
    std::string error;
    float cameraSize = 0.0f;
    bool scrollX = false, scrollY = false;
    float gravity = 0.0f;
    int background = -1, music = -1;
    std::vector<LevelLand> lands;
    std::vector<LevelItem> spawnPoints, bases, objects, decorations;
    // The span of every terrain vertex and item position.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Loads the level into the engine's scene (which must have the level item templates and the
// given template set) and reads back what it made, before the polygons become terrain.
LoadedLevel readLoadedLevel(std::string_view levelString, engine::Engine& engine,
                            scriptLevelItemTemplates& templates);
// The same in a scene of its own.
LoadedLevel loadLevel(std::string_view levelString);
