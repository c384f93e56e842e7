#pragma once
#include <string>
// The level editor's controller. For now it only carries the level-wide settings that a level
// string sets and the match reads; they are process-wide and keep the last level's values.
#include "engine/core/component.h"

class scriptEditorController : public engine::Component {
public:
    // The in-game camera follows the ship horizontally / vertically; when off it keeps the
    // level camera's coordinate.
    static inline bool sm_scrollX = true;
    static inline bool sm_scrollY = true;
    // Gravity strength; the match sets world gravity to (0, -sm_gravity, 0).
    static inline float sm_gravity = 10.0f;
    // Background image index (0..3 in the editor).
    static inline int sm_backgroundID = 0;
    // Background music index (0..4 in the editor, 4 = silence).
    static inline int sm_bgmID = 0;
    // The level being edited, kept while a test play runs so the editor can reload it.
    static inline std::string sm_levelBackup;

    // Back to the values a fresh process starts with (tests and tools that load several
    // levels and must not inherit settings from an earlier one).
    static void ResetStatics() {
        sm_scrollX = true;
        sm_scrollY = true;
        sm_gravity = 10.0f;
        sm_backgroundID = 0;
        sm_bgmID = 0;
    }
};
