#pragma once
// Starting a local match from the play-type choices: the roster (each human with the
// profile of their slot, the AI opponents of a lone player), a server with no connections on
// the local match port, then the match through the loading screen.
// The host screen's START uses the pieces (the server, the roster); Start is the whole way
// for callers that have no screen of their own.
#include <string>

namespace engine {
class Engine;
}

struct LocalMatchStart {
    // The level played when no saved match names one.
    static constexpr int DEFAULT_LEVEL = 2;

    // Fills the roster from the play-type choices; the match settings must be set up.
    static void AddLocalPilots();
    // Gives every empty match a level: slot 1 plays DEFAULT_LEVEL when no slot names one.
    static void EnsureLevels();
    // EnsureLevels, InitMatch, AddLocalPilots, the local server and the match scene. False,
    // with the reason, when the local server does not start.
    static bool Start(engine::Engine& engine, std::string& error);
    // The local server of a local match; false when it cannot be started.
    static bool StartLocalServer(engine::Engine& engine);
};
