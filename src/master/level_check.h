#pragma once
// Whether a contest level is a level: it reads without error through the game's own level
// reader and makes at least one object (an empty or foreign text reads "without error" too,
// since the reader skips what it does not know). Not thread-safe: the reader uses the game's
// process-wide level settings, so callers hold one lock around it.
#include <string>

namespace master {

bool CheckContestLevel(const std::string& levelString, std::string& error);

}  // namespace master
