#pragma once
// The level string: the ";"-separated text form of a level (built-in levels, saved levels,
// the generator's output, what a host sends its clients). Loading turns it into scene objects
// through the level object factory; writing turns the scene back into text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}
class scriptLevelItemTemplates;

// Outcome of a load. A bad number or a record cut off by the end of the text stops the load
// at that record; what was made before it stays in the scene.
struct LevelLoadResult {
    bool ok = true;
    // Names the record (its tag and word index) and what was wrong; empty when ok.
    std::string error;
    int objectsCreated = 0;
    explicit operator bool() const { return ok; }
};

class scriptLevelString {
public:
    // Words point into the text they were split from; keep it alive while using them.
    using Words = std::vector<std::string_view>;

    // Split at every ";" when there is one, else at every single space. Consecutive
    // separators give empty words; a text ending in a separator ends with an empty word.
    static Words SplitLevelString(std::string_view data);

    // Adds the level's objects to the current scene (nothing is cleared first) and sets the
    // level-wide settings; then starts the level music. On error the music stays as it was.
    static LevelLoadResult LoadLevelFromString(std::string_view data, scriptLevelItemTemplates& templates);

    // The scene as a level string: camera, settings, then every spawn point, base, physics
    // object, polygon and decoration.
    static std::string GetLevelAsString(scriptLevelItemTemplates& templates);
    // One object's record, each field followed by sep; empty for an object without a record.
    static std::string GetObjectAsString(engine::GameObject* object, std::string_view sep);

    // Reads the record starting at words[start] and makes what it describes; next becomes the
    // first word after it (always beyond start). Returns the object made, or null for setting
    // records, words that are not tags, and failures; a failure writes its text to error
    // (when given) and leaves next at start + 1.
    static engine::GameObject* ParseObjectFromArray(const Words& words, size_t start, size_t& next,
                                                    scriptLevelItemTemplates& templates,
                                                    std::string* error = nullptr);

    // Makes the first record of data and moves it to pos: a polygon with its vertices, a base
    // with its building (which keeps its offset).
    static engine::GameObject* CreateCloneFromString(std::string_view data, engine::Vec3 pos,
                                                     scriptLevelItemTemplates& templates,
                                                     std::string* error = nullptr);
    // A copy of the object at pos through its record; null when it has none.
    static engine::GameObject* CloneObject(engine::GameObject* objT, engine::Vec3 pos,
                                           scriptLevelItemTemplates& templates);
    // The display name of the object's type, from its own class; empty for other tags.
    static std::string GetTypeString(engine::GameObject* objT);

    // Number reading: optional white space around an optionally signed decimal number (float:
    // with optional fraction and exponent; int: digits only), "." as decimal point whatever the
    // locale. Non-finite and out-of-range values are refused.
    static bool ReadFloat(std::string_view word, float& out);
    static bool ReadInt(std::string_view word, int& out);
    // Gravity as the writer puts it: the shortest general form, up to 7 significant digits.
    static std::string GravityToString(float gravity);

private:
    // Where the level's music starts once a level has loaded.
    static void StartLevelMusic(int bgmID);
};
