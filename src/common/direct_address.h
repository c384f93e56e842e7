#pragma once
// A typed server address: "host", "host:port", "[v6]" or "[v6]:port" (a bare IPv6 address has
// no port). The host is a name or an address: letters, digits and ". - _ : %" only, at most
// 253 characters, so whatever else was typed (spaces, separators of the saved settings) is
// refused rather than sent to the resolver or stored.
#include <string>
#include <string_view>

// False for an empty or malformed host or a port outside 1..65535; without a port, port =
// defaultPort.
bool ParseDirectAddress(std::string_view text, int defaultPort, std::string& host, int& port);
// Empty (a free slot) or an address ParseDirectAddress takes.
bool IsDirectAddressOrEmpty(std::string_view text);
