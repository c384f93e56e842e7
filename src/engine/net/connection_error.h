#pragma once
// What starting a server or connecting can fail with. Zero means no error; the screens show
// connectionErrorMessage() of any other value.
#include <cstdint>
#include <string>

namespace engine {

enum class ConnectionError : int32_t {
    None = 0,
    ConnectionFailed,
    AlreadyConnectedToServer,
    RsaPublicKeyMismatch,
    ConnectionBanned,
    InvalidPassword,
    NatTargetNotConnected,
    NatTargetConnectionLost,
    NatPunchthroughFailed,
    InternalDirectConnectFailed,
    EmptyConnectTarget,
    IncorrectParameters,
    CreateSocketOrThreadFailure,
    AlreadyConnectedToAnotherServer,
    TooManyConnectedPlayers,
};

// The value's name ("TooManyConnectedPlayers"); "ConnectionError(N)" for a value outside the list.
std::string connectionErrorName(ConnectionError error);
// The text shown to the player ("Too many connected players"); the name for values without one.
std::string connectionErrorMessage(ConnectionError error);

}  // namespace engine
