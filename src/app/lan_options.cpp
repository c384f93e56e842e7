/*
 * Registers the LAN discovery options with CLI11 and ties each to a field of LanOptions. The
 * validators run during parsing, so a malformed address or an out-of-range port is refused there,
 * and an option left out keeps its field's default.
 */
#include "app/lan_options.h"

#include <CLI/CLI.hpp>
#include <charconv>

namespace app {

namespace {

// A dotted IPv4 address: four decimal numbers 0..255.
std::string checkIpv4(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (p == end || *p != '.')
                return "expected a dotted IPv4 address such as 192.168.1.255, got " + text;
            ++p;
        }
        int value = -1;
        const auto [next, error] = std::from_chars(p, end, value);
        // The sign test is needed because from_chars accepts "-1", and the length test refuses
        // padded numbers such as "0001", whose value alone would pass.
        if (error != std::errc() || next == p || next - p > 3 || value < 0 || value > 255)
            return "expected a dotted IPv4 address such as 192.168.1.255, got " + text;
        p = next;
    }
    // An empty string tells CLI11 that the value is good. Text left over after the fourth number,
    // as in "1.2.3.4.5", is refused.
    return p == end ? std::string() : "expected a dotted IPv4 address such as 192.168.1.255, got " + text;
}

}  // namespace

void addLanOptions(CLI::App& cli, LanOptions& o) {
    const char* group = "Network play";
    cli.add_option("--lan-broadcast", o.broadcastAddress,
                   "Where a LAN host sends its broadcasts (default 255.255.255.255; 127.0.0.1 keeps them on "
                   "this machine)")
        ->check(CLI::Validator(checkIpv4, "ADDRESS"))
        ->group(group);
    cli.add_option("--lan-port", o.port, "UDP port on which LAN listeners hear hosts (default 22043)")
        ->check(CLI::Range(1, 65535))
        ->group(group);
    cli.add_option("--lan-host-port", o.hostPort,
                   "UDP port a LAN host broadcasts from (default 22044; 0: any free port)")
        ->check(CLI::Range(0, 65535))
        ->group(group);
}

}  // namespace app
