#pragma once
// One entry of a server list: a master server and its NAT facilitator. The saved settings keep
// the same record for the user's typed servers, so it is one type.
#include <string>

#include "players/script_save_game_manager.h"

using scriptMatchMakingServer = scriptSaveGameManager::MatchMakingServer;

// "ip - {0}:{1}, natIp - {2}:{3}": master server address and port, facilitator address and port.
std::string MatchMakingServerText(const scriptMatchMakingServer& server);
