#pragma once
// Handler names of the connection events. A component subscribed with
// Network::addEventListener receives them through its message handlers
// (Component::addMessageHandler), with these arguments:
//   OnServerInitialized        none
//   OnPlayerConnected          int: the player (server only)
//   OnPlayerDisconnected       int: the player (server only)
//   OnConnectedToServer        none (client)
//   OnDisconnectedFromServer   none (client: lost, refused after joining, or disconnect())
//   OnFailedToConnect          int: the ConnectionError value (client)
namespace engine::net_events {

inline constexpr const char* kServerInitialized = "OnServerInitialized";
inline constexpr const char* kPlayerConnected = "OnPlayerConnected";
inline constexpr const char* kPlayerDisconnected = "OnPlayerDisconnected";
inline constexpr const char* kConnectedToServer = "OnConnectedToServer";
inline constexpr const char* kDisconnectedFromServer = "OnDisconnectedFromServer";
inline constexpr const char* kFailedToConnect = "OnFailedToConnect";

}  // namespace engine::net_events
