/*
 * Turns error values into text through one table that holds both the name and the player's
 * message. Both public functions search it by value, and the message function falls back to the
 * name function, so even a number outside the enum yields readable text.
 */
#include "engine/net/connection_error.h"

#include <array>
#include <string_view>

namespace engine {

namespace {

struct ErrorText {
    ConnectionError error;
    std::string_view name;
    std::string_view message;  // empty: the name is shown
};

// The size is fixed at 15: one row too many fails to compile, but a missing row would be filled
// with zeros, a second None entry. Change the count together with the rows. Row order is free, as
// lookup compares values.
constexpr std::array<ErrorText, 15> kErrors{{
    {ConnectionError::None, "None", ""},
    {ConnectionError::ConnectionFailed, "ConnectionFailed", "Connection failed"},
    {ConnectionError::AlreadyConnectedToServer, "AlreadyConnectedToServer", "Already connected to server"},
    {ConnectionError::RsaPublicKeyMismatch, "RsaPublicKeyMismatch", "RSA public key mismatch"},
    {ConnectionError::ConnectionBanned, "ConnectionBanned", "Connection banned"},
    {ConnectionError::InvalidPassword, "InvalidPassword", "Invalid password"},
    {ConnectionError::NatTargetNotConnected, "NatTargetNotConnected",
     "NAT target not connected to facilitator"},
    {ConnectionError::NatTargetConnectionLost, "NatTargetConnectionLost", "NAT target connection lost"},
    {ConnectionError::NatPunchthroughFailed, "NatPunchthroughFailed",
     "NAT punchthrough failed - too restrictive NAT?"},
    {ConnectionError::InternalDirectConnectFailed, "InternalDirectConnectFailed",
     "Internal direct connect failed"},
    {ConnectionError::EmptyConnectTarget, "EmptyConnectTarget", "Empty connect target"},
    {ConnectionError::IncorrectParameters, "IncorrectParameters", "Incorrect parameters"},
    {ConnectionError::CreateSocketOrThreadFailure, "CreateSocketOrThreadFailure",
     "Create socket or thread failure"},
    {ConnectionError::AlreadyConnectedToAnotherServer, "AlreadyConnectedToAnotherServer",
     "Already connected to another server"},
    {ConnectionError::TooManyConnectedPlayers, "TooManyConnectedPlayers", "Too many connected players"},
}};

// The pointer leads into the static table, so it stays valid; null means the value has no row.
const ErrorText* find(ConnectionError error) {
    for (const auto& e : kErrors)
        if (e.error == error)
            return &e;
    return nullptr;
}

}  // namespace

std::string connectionErrorName(ConnectionError error) {
    if (const ErrorText* e = find(error))
        return std::string(e->name);
    // A value of 42, for example, gives "ConnectionError(42)".
    return "ConnectionError(" + std::to_string(static_cast<int32_t>(error)) + ")";
}

std::string connectionErrorMessage(ConnectionError error) {
    const ErrorText* e = find(error);
    // None has a row but an empty message, so it comes out as "None".
    if (e && !e->message.empty())
        return std::string(e->message);
    return connectionErrorName(error);
}

}  // namespace engine
