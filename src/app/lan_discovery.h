#pragma once
// LAN discovery from the command line: a host started with --publish lan broadcasts its match
// while it waits for players; --list-matches lan listens a few seconds and prints what it heard.
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/app_options.h"
#include "net/host_entry.h"

namespace engine {
class Engine;
}

namespace app {

// This run's --lan-broadcast, --lan-port and --lan-host-port, given to LAN discovery.
void ApplyLanOptions(const LanOptions& options);

// The host side. Start makes the long-lived discovery object in the engine if there is none and
// begins broadcasting the match (the saved match name, profile 0 as host) on serverPort; false,
// with the reason in error, when the broadcast socket cannot be opened. Update gives the
// current player count; Stop ends the broadcasts (the match starts, or the host leaves).
bool StartLanPublishing(engine::Engine& engine, int serverPort, int playerLimit, std::string& error);
void UpdateLanPublishing(int connectedPlayers, int playerLimit);
void StopLanPublishing();
// The network manager's LAN broadcaster, for matches hosted from the host screen: the same
// broadcasts over this engine's discovery object. Withdraw before the engine goes.
void ProvideLanBroadcasting(engine::Engine& engine);
void WithdrawLanBroadcasting();

// --list-matches lan: listens for --net-wait seconds (3 without it) and prints each joinable
// match as one JSON line on out. The exit code: 0, or 1 when it could not listen.
int ListLanMatches(const AppOptions& options, std::ostream& out);

// {"name":..,"address":..,"port":..,"players":..,"limit":..,"host":..,"country":..}
std::string MatchListLine(const HostEntry& entry);
// The same with the country given (the community server's list says it apart).
std::string MatchListLine(const HostEntry& entry, std::string_view country);

}  // namespace app
