#pragma once
// Whether the level reader takes a level string whole: it is loaded into a scene of its own
// (a fresh engine with the level item templates), so the editor's scene stays as it is.
#include <string>

struct EditorLevelCheck {
    // False, with the reader's reason, when it stops at a record.
    static bool Loads(const std::string& levelString, std::string& error);
};
