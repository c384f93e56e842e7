#pragma once
// The command-line options of network play (hosting, waiting for clients, joining). The game's
// option parser calls addNetworkOptions once, after its own options, so these show in --help
// with the rest.
#include <optional>
#include <string>

#include "app/lan_options.h"

namespace CLI {
class App;
}

namespace app {

// Where a hosted match is advertised (--publish) and which list --list-matches reads. Adding
// a way is one row of the table in network_options.cpp.
enum class MatchDirectory { None, Master, Lan };

struct NetworkOptions {
    int hostPort = -1;    // --host PORT: serve a match on this port (0: any free port)
    int waitClients = 1;  // start once this many clients have joined
    bool waitClientsGiven = false;
    // --auto-host: a dedicated server; an AI pilot flies for the host, which starts each match
    // by itself and, after the results, hosts the next one (until --cycles matches were played).
    bool autoHost = false;
    std::optional<int> cycles;
    // --ai-give-way on|off: the host's AI pilots make room for people who join a full match
    // and take their places back when people leave.
    std::optional<bool> aiGiveWay;
    std::string say;          // --say: a chat line submitted once in the lobby
    std::string joinAddress;  // --join ADDRESS:PORT
    int joinPort = 0;
    std::string bindAddress = "0.0.0.0";  // the address a host listens on
    double waitSeconds = 300.0;           // give up when the match has not started by then
    bool waitGiven = false;               // --net-wait was given (listing LAN matches waits 3 s without)
    double loseLandPieceAtS = 0.0;        // for trying the terrain repair: lose a piece this far into a level
    MatchDirectory publish = MatchDirectory::None;  // --publish
    std::optional<MatchDirectory> listMatches;      // --list-matches: print the joinable matches, quit
    // --community-server HOST:PORT for this run instead of the setting; given empty, none at all.
    std::optional<std::string> communityServer;
    std::string matchName;  // --match-name
    // --nat-facilitator HOST:PORT: the NAT facilitator and connectivity tester for this run;
    // empty: the community server's address on the facilitator's usual port.
    std::string natFacilitator;
    bool useNat = false;            // --use-nat: a hosted match goes through the NAT facilitator
    bool connectivityTest = false;  // --connectivity-test: print this device's verdict and quit
    int testPort = -1;  // --test-port: the match port the connectivity test tests (0: any free one)
    LanOptions lan;

    bool hosting() const { return hostPort >= 0; }
    bool joining() const { return !joinAddress.empty(); }
    bool networkPlay() const { return hosting() || joining(); }
    bool listing() const { return listMatches.has_value(); }
    // Unless told, only a dedicated server's AI pilots give way.
    bool aiPilotsGiveWay() const { return aiGiveWay.value_or(autoHost); }
};

void addNetworkOptions(CLI::App& cli, NetworkOptions& options);

// "ADDRESS:PORT" split in two; false when the text is not of that form or the port is not 1..65535.
bool ParseJoinTarget(const std::string& text, std::string& address, int& port);

// "master", "lan", "none" (and for --list-matches not "none"); false for anything else.
bool ParseMatchDirectory(const std::string& text, MatchDirectory& out);
const char* MatchDirectoryName(MatchDirectory directory);

}  // namespace app
