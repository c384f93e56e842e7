#pragma once
// `cavewing --level-info FILE|-|builtin:ID`: loads a level string headless, as a match would,
// and prints one JSON object describing it (camera, settings, object counts by kind and type,
// extent). builtin:ID (1..9, or 100 for the bonus level) describes the string the game plays.
#include <iosfwd>
#include <string>

// Reads the level from the file, from standard input for "-", or from the game's own table
// for "builtin:ID". Prints the description, or
// {"error":"..."} for an unreadable file or a bad level; returns 0 only for a good level.
int runLevelInfo(const std::string& fileOrDash, std::ostream& out);

// The same for a level string already in memory.
int printLevelInfo(const std::string& levelString, std::ostream& out);
