#pragma once
// The level file that `cavewing --edit FILE` opens: read whole, and written back atomically
// (a temporary file beside it, flushed to disk, then renamed over it), so a failed save leaves
// the old file whole.
#include <string>

struct EditorLevelFile {
    // False, with the reason, when the file cannot be read.
    static bool Read(const std::string& path, std::string& text, std::string& error);
    // False, with the reason, when the new text could not be put in place; the old file is
    // then untouched and no temporary file is left behind.
    static bool WriteAtomically(const std::string& path, const std::string& text, std::string& error);
};
