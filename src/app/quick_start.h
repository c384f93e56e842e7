#pragma once
// Starts a local match straight from the command line, as the host screen will: the play
// setup, the match settings and roster, a server with no connections, then the match scene
// through the loading screen.
#include <string>

#include "app/app_options.h"

namespace engine {
class Engine;
class Network;
}  // namespace engine

namespace app {

// False, with the reason in error, when the options name no playable level.
bool startLocalMatch(const AppOptions& options, engine::Engine& engine, engine::Network& network,
                     std::string& error);

}  // namespace app
