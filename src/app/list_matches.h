#pragma once
// `cavewing --list-matches master`: the joinable matches of the community server's match
// list, one JSON object per line (name, address, port, players, limit, host, country).
#include <iosfwd>

namespace app {
struct AppOptions;

// 0 with the list printed (possibly empty); 3 when no list could be had, 2 for a list that
// this build cannot read yet, with the reason on `err`.
int RunListMatches(const AppOptions& options, std::ostream& out, std::ostream& err);
}  // namespace app
