#pragma once
// Starts the local match at launch, as the host screen will once the menus exist: the play
// setup (humans with their profiles, AI pilots, screen split), the match settings, the levels
// and the roster, a server with no connections, then the match scene through the loading
// screen.
#include <string>

#include "app/app_options.h"
#include "app/match_levels.h"

namespace engine {
class Engine;
class Network;
}  // namespace engine

namespace app {

// The play setup and the match record (settings, slots, roster) from the options; the
// levels must have been resolved. Touches only the process-wide match state.
void SetUpLocalMatch(const AppOptions& options, const MatchLevels& levels);

// SetUpLocalMatch, then the server and the first level. False, with the reason in error,
// when the levels cannot be played or the local server does not start.
bool startLocalMatch(const AppOptions& options, engine::Engine& engine, engine::Network& network,
                     std::string& error);

}  // namespace app
