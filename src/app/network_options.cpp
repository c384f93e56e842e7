/*
 * Declares the network play options on the CLI11 parser and turns their texts into NetworkOptions
 * fields. Plain values are bound straight to a field, while addresses, on/off and directory names
 * go through callbacks that check the text and throw a ValidationError when it is wrong. The needs
 * and excludes links between options let the parser reject combinations such as --host with
 * --join. The struct passed in has to live until parsing is done, because the options keep
 * references to it.
 */
#include "app/network_options.h"

#include <CLI/CLI.hpp>
#include <charconv>

namespace app {

// Splits at the last colon, so the address may hold colons itself: "::1:7777" gives "::1" and
// 7777. On failure address and port keep their old values.
bool ParseJoinTarget(const std::string& text, std::string& address, int& port) {
    const size_t colon = text.rfind(':');
    // Refuses a text without a colon, with nothing before it (":80") or with nothing after it
    // ("host:").
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return false;
    int value = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    // from_chars stops at the first character that is no digit, so "80x" parses as 80 and is
    // caught by end != last. "-5" parses whole and fails the range, and a number too big for an
    // int sets the error.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value < 1 || value > 65535)
        return false;
    address = text.substr(0, colon);
    port = value;
    return true;
}

namespace {
struct DirectoryName {
    const char* name;
    MatchDirectory directory;
};
// Read in both directions, from name to value and from value to name, so one row serves both
// functions.
constexpr DirectoryName kDirectories[] = {
    {"none", MatchDirectory::None},
    {"master", MatchDirectory::Master},
    {"lan", MatchDirectory::Lan},
};
}  // namespace

// The whole name must match, in lower case as in the table. Otherwise out is left alone.
bool ParseMatchDirectory(const std::string& text, MatchDirectory& out) {
    for (const DirectoryName& d : kDirectories)
        if (text == d.name) {
            out = d.directory;
            return true;
        }
    return false;
}

const char* MatchDirectoryName(MatchDirectory directory) {
    for (const DirectoryName& d : kDirectories)
        if (d.directory == directory)
            return d.name;
    // Reached only for a value that has no row in the table.
    return "?";
}

// The options that others refer to are kept in pointers, and each must be added before a needs or
// excludes names it.
void addNetworkOptions(CLI::App& cli, NetworkOptions& o) {
    const char* group = "Network play";
    // Left at -1 when not given, which is how hosting() tells "no host" from port 0, any free
    // port.
    auto* host =
        cli.add_option("--host", o.hostPort,
                       "Serve a network match on this port (0: any free port, printed at start) with the "
                       "local match settings; the match starts once --wait-clients clients have joined")
            ->check(CLI::Range(0, 65535))
            ->group(group);
    cli.add_option("--wait-clients", o.waitClients,
                   "Clients a host waits for in its lobby before the match starts (default 1; with "
                   "--auto-host the match starts as soon as this many are in, else when the lobby is full "
                   "or a player says GOGO)")
        ->check(CLI::Range(1, 7))
        ->each([&o](const std::string&) { o.waitClientsGiven = true; })
        ->needs(host)
        ->group(group);
    auto* autoHost = cli.add_flag("--auto-host", o.autoHost,
                                  "Host unattended (a dedicated server with --headless): an AI pilot flies "
                                  "for the host, each match starts when the lobby is full, when a player "
                                  "says GOGO or with --wait-clients, and after the results the next match "
                                  "is hosted, until stopped; joins, departures, chat lines and each "
                                  "match's results go to standard output")
                         ->needs(host)
                         ->group(group);
    cli.add_option("--cycles", o.cycles, "With --auto-host: stop in the lobby after this many matches")
        ->check(CLI::PositiveNumber)
        ->needs(autoHost)
        ->group(group);
    // Unset differs from off here: without the option aiPilotsGiveWay() follows --auto-host, while
    // "off" holds even for a dedicated server.
    cli.add_option_function<std::string>(
           "--ai-give-way",
           [&o](const std::string& text) {
               if (text != "on" && text != "off")
                   throw CLI::ValidationError("--ai-give-way", "expected on or off, got " + text);
               o.aiGiveWay = text == "on";
           },
           "Whether the host's AI pilots count in the player limit: one leaves to make room when a person "
           "joins a full match and comes back when a person leaves (default: on with --auto-host, off "
           "otherwise)")
        ->type_name("on|off")
        ->needs(host)
        ->group(group);
    // Open to hosts and clients alike, so unlike its neighbours it does not need --host.
    cli.add_option("--say", o.say, "Submit this chat line once in the lobby (host or client)")
        ->type_name("TEXT")
        ->group(group);
    cli.add_option("--bind", o.bindAddress, "The address a host listens on (default: every interface)")
        ->needs(host)
        ->group(group);
    // One argument fills two fields, hence a callback instead of a bound variable. A non-empty
    // joinAddress is what joining() tests.
    auto* join = cli.add_option_function<std::string>(
                        "--join",
                        [&o](const std::string& text) {
                            if (!ParseJoinTarget(text, o.joinAddress, o.joinPort))
                                throw CLI::ValidationError("--join", "expected ADDRESS:PORT, got " + text);
                        },
                        "Join the network match served at ADDRESS:PORT and play it")
                     ->type_name("ADDRESS:PORT")
                     ->group(group);
    // The default of 300 s can't show whether the option was given, and listing uses a shorter
    // wait when it was not, so waitGiven records it.
    cli.add_option("--net-wait", o.waitSeconds,
                   "Seconds to wait for the players (host) or the match's start (client) before giving up; "
                   "with --list-matches, seconds to listen (default 3)")
        ->check(CLI::PositiveNumber)
        ->each([&o](const std::string&) { o.waitGiven = true; })
        ->group(group);
    cli.add_option(
           "--lose-land-piece", o.loseLandPieceAtS,
           "For trying the terrain repair: this many seconds into each level this device loses its largest "
           "land piece, so that the host's terrain check finds the difference and the device takes the "
           "host's land pieces")
        ->check(CLI::PositiveNumber)
        ->type_name("SECONDS")
        ->group(group);
    // Placed here because both options have to exist first. CLI11 applies an exclusion in both
    // directions, so one call is enough.
    host->excludes(join);
    cli.add_option_function<std::string>(
           "--publish",
           [&o](const std::string& text) {
               // "none" is accepted here and equals the default, unlike for --list-matches.
               if (!ParseMatchDirectory(text, o.publish))
                   throw CLI::ValidationError("--publish", "expected master, lan or none, got " + text);
           },
           "Advertise the hosted match: master (the community server's match list), lan (the local "
           "network), none (default)")
        ->type_name("master|lan|none")
        ->needs(host)
        ->group(group);
    cli.add_option("--match-name", o.matchName,
                   "The hosted match's name in match lists (default: three question marks)")
        ->needs(host)
        ->group(group);
    auto* list =
        cli.add_option_function<std::string>(
               "--list-matches",
               [&o](const std::string& text) {
                   // Parsed into a local first, so that "none" is refused before listMatches gets
                   // a value; listing() is true as soon as it holds one.
                   MatchDirectory d = MatchDirectory::None;
                   if (!ParseMatchDirectory(text, d) || d == MatchDirectory::None)
                       throw CLI::ValidationError("--list-matches", "expected master or lan, got " + text);
                   o.listMatches = d;
               },
               "Print the joinable matches, one JSON object per line (name, address, port, players, "
               "limit, host, country), and quit")
            ->type_name("master|lan")
            ->group(group);
    list->excludes(host);
    list->excludes(join);
    cli.add_option_function<std::string>(
           "--community-server",
           [&o](const std::string& text) {
               // Address and port serve only the check; the text is stored whole. An empty text
               // skips the check and is stored too, which differs from leaving the option out,
               // where the optional has no value.
               std::string address;
               int port = 0;
               if (!text.empty() && !ParseJoinTarget(text, address, port))
                   throw CLI::ValidationError("--community-server", "expected HOST:PORT, got " + text);
               o.communityServer = text;
           },
           "The community server (server list, match list, feedback, contest) for this run, instead of the "
           "\"community server\" setting (default 127.0.0.1:23466); \"\" for none (no server list, no match "
           "list)")
        ->type_name("HOST:PORT")
        ->group(group);
    cli.add_option_function<std::string>(
           "--nat-facilitator",
           [&o](const std::string& text) {
               std::string address;
               int port = 0;
               // An empty text is refused here, because an empty natFacilitator already means that
               // the option was not given.
               if (!ParseJoinTarget(text, address, port))
                   throw CLI::ValidationError("--nat-facilitator", "expected HOST:PORT, got " + text);
               o.natFacilitator = text;
           },
           "The NAT facilitator and connectivity tester (UDP) for this run (default: the community "
           "server's address, port 50005)")
        ->type_name("HOST:PORT")
        ->group(group);
    cli.add_flag("--use-nat", o.useNat,
                 "The hosted match is listed as using NAT from the start (a host published on the "
                 "community server switches to it by itself once its connectivity test finds it behind "
                 "a NAT): the host keeps a registration with the NAT facilitator from its game socket, "
                 "and joiners come through it")
        ->needs(host)
        ->group(group);
    auto* test =
        cli.add_flag("--connectivity-test", o.connectivityTest,
                     "Test this device's connectivity against the community server's tester (the NAT "
                     "facilitator), print the verdict and quit (exit code 3 when no verdict was had)")
            ->group(group);
    // The range starts at 0, so the default of -1 can only mean that no port was given.
    cli.add_option("--test-port", o.testPort,
                   "With --connectivity-test: the match port to test (default: the saved match port; 0: "
                   "any free port)")
        ->check(CLI::Range(0, 65535))
        ->needs(test)
        ->group(group);
    // The test prints its verdict and quits, so it can't be combined with hosting, joining or
    // listing.
    test->excludes(host);
    test->excludes(join);
    test->excludes(list);
    // The LAN options go into the same parser but are kept in their own struct, o.lan.
    addLanOptions(cli, o.lan);
}

}  // namespace app
