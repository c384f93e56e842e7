/*
 * Turns the command line into a MasterConfig. CLI11 fills most fields directly while parsing; the
 * compound values (listen address, Redis server, peers) arrive as text and are split by
 * ParseListen() and ParsePeer(). Checks that fail throw the library's own error type, so they end
 * in the same catch block as a misspelt option. The caller must look at `exit` before using the
 * configuration.
 */
#include "master/master_options.h"

#include <CLI/CLI.hpp>
#include <charconv>

namespace master {

namespace {

// The whole text must be a number: "80x", " 80" and an empty text are refused, and so is one too
// large for an int. `min` is 0 where "any free port" makes sense and 1 where a port has to be
// connected to. `out` may already be changed when this returns false.
bool port(std::string_view s, int& out, int min) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && ptr == end && out >= min && out <= 65535;
}

// Addresses go into the list answer, whose separators they must not hold.
bool plainHost(std::string_view s) {
    // The colon matters for peers too. ParsePeer() splits from the right, so in "a=b:1:2:3" the
    // surplus part lands in the host as "b:1", and this check refuses it.
    return !s.empty() && s.find_first_of(":,!^; ") == std::string_view::npos;
}

}  // namespace

bool ParseListen(const std::string& text, std::string& address, int& out) {
    // The last colon separates the port, so an address that holds colons itself stays whole:
    // "[::1]:80" gives "[::1]" and 80. A text without an address, such as ":80", is refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    address = text.substr(0, colon);
    return port(std::string_view(text).substr(colon + 1), out, 0);
}

// On failure `peer` may be partly filled, so the caller has to drop it.
bool ParsePeer(const std::string& text, PeerServer& peer) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    const std::string_view rest = std::string_view(text).substr(eq + 1);
    const size_t c2 = rest.rfind(':');
    if (c2 == std::string_view::npos)
        return false;
    const size_t c1 = rest.substr(0, c2).rfind(':');
    if (c1 == std::string_view::npos)
        return false;
    peer.name = text.substr(0, eq);
    peer.host = std::string(rest.substr(0, c1));
    return plainHost(peer.host) && port(rest.substr(c1 + 1, c2 - c1 - 1), peer.httpPort, 1) &&
           port(rest.substr(c2 + 1), peer.udpPort, 1);
}

OptionsResult ParseMasterOptions(int argc, char** argv) {
    OptionsResult r;
    // The options below keep references to fields of `r` and to the local strings, so these must
    // stay in place until parse() is done.
    MasterConfig& c = r.config;
    CLI::App cli{
        "cavewing-master: the community server of Cavewing. One process serves, over HTTP:\n"
        "  GET  /Voidarena/voidArena-A1233883.php and /Voidarena/voidArena-A1741912.php\n"
        "       the server list: the client's country code, \"!\", then entries\n"
        "       NAME:MASTERADDRESS:HTTPPORT:FACILITATORADDRESS:UDPPORT separated by \",\";\n"
        "       this server first (with --public-address), then every --peer\n"
        "  POST /Voidarena/voidArena-Feedback.php  (name, eMail, message) -> \"OK\" or the reason\n"
        "  POST /Voidarena/voidArena-eMail.php     (name, eMail, levelName, levelData) -> \"OK\" or\n"
        "       the reason; the level must read with the game's own level reader\n"
        "       Both are stored in the SQLite file of --db; oversized or malformed posts are refused.\n"
        "  The match list for the game, JSON:\n"
        "  POST /api/hosts/register (gameType, name, comment, port, players, limit, useNat):\n"
        "       the match is listed under the address the request came from, once its game port\n"
        "       answers the game's handshake; the answer holds an id and a secret token\n"
        "  POST /api/hosts/heartbeat (id, token, players), POST /api/hosts/unregister (id, token):\n"
        "       only from the registering address with its token\n"
        "  GET  /api/hosts?gameType=T  the registered matches\n"
        "  GET  /  a status page of the live matches that refreshes itself\n"
        "With --redis several servers share one host list: a match registered with one is listed\n"
        "by all, and its heartbeats and unregistration may go to any. Tokens are kept as hashes.\n"
        "Their NAT facilitators share registrations there too: a joiner may ask any of them for a\n"
        "host registered with another, which alone tells its host about the joiner.\n"
        "A match without a heartbeat for --expiry seconds drops out. Requests are limited per\n"
        "address (--rate-limit). Over UDP (--udp-port) it runs the connectivity test: \"directly\n"
        "connectable\" when it sees the client under one of the client's own addresses and reaches\n"
        "its game port back, \"port blocked\" when it cannot reach it; for a client behind a NAT\n"
        "it tells full cone (with --udp-second-address), address-restricted, port-restricted and\n"
        "symmetric NATs apart. The same UDP port is the NAT facilitator: hosts behind a NAT keep a\n"
        "registration from their game socket, joiners ask it and both are told where to send. Countries come "
        "from libGeoIP\n"
        "(--geoip), \"00\" when unknown. One log line on standard error per registration,\n"
        "expiry and refusal.",
        "cavewing-master"};
    cli.get_formatter()->column_width(34);
    // The default takes the same way through ParseListen() as a given value, which is what fills
    // listenAddress and httpPort.
    std::string listen = "0.0.0.0:23466";
    cli.add_option("--listen", listen,
                   "ADDRESS:PORT of the HTTP side (default 0.0.0.0:23466; port 0: any free "
                   "port, printed at start)");
    cli.add_option(
        "--public-address", c.publicAddress,
        "The address clients reach this server at, as the server list gives it (default: the listen "
        "address, 127.0.0.1 when listening on every interface)");
    cli.add_option("--name", c.name, "This server's name in the server list and on the status page")
        ->capture_default_str();
    // Called during parse() with the values collected, so peers keep their command line order,
    // which is also their order in the server list.
    cli.add_option_function<std::vector<std::string>>(
           "--peer",
           [&c](const std::vector<std::string>& peers) {
               for (const std::string& p : peers) {
                   PeerServer peer;
                   if (!ParsePeer(p, peer))
                       throw CLI::ValidationError("--peer", "expected NAME=HOST:HTTPPORT:UDPPORT, got " + p);
                   c.peers.push_back(peer);
               }
           },
           "Another community server to list after this one (repeatable)")
        ->type_name("NAME=HOST:HTTPPORT:UDPPORT");
    // The range starts at -1 because that value turns the tester off, while 0 asks for any free
    // port.
    cli.add_option("--udp-port", c.udpPort,
                   "UDP port of the connectivity tester (default 50005; 0: any free port; -1: none)")
        ->check(CLI::Range(-1, 65535));
    cli.add_option("--udp-second-address", c.udpSecondAddress,
                   "A second address of this machine that the connectivity tester also probes from, to "
                   "tell a full cone NAT from an address-restricted one (default: none)");
    cli.add_option("--db", c.dbFile, "SQLite file for feedback and contest levels")->capture_default_str();
    cli.add_option("--geoip", c.geoipFile, "GeoIP country database")->capture_default_str();
    cli.add_option("--expiry", c.registry.expirySeconds,
                   "Seconds without a heartbeat before a match drops out")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // Has to be shorter than --expiry, or matches drop out between two heartbeats; the two options
    // are read independently here.
    cli.add_option("--heartbeat", c.heartbeatSeconds, "Seconds between heartbeats that hosts are asked for")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--probe-timeout", c.probeTimeoutSeconds,
                   "Seconds to wait for a game port or a tested port to answer")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // Zero is allowed here because it switches the limit off, unlike the time-outs above, which
    // must be positive.
    cli.add_option("--rate-limit", c.requestsPerSecond, "HTTP requests per second per address (0: no limit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    cli.add_option("--rate-burst", c.requestBurst,
                   "Requests an address may send at once before the limit bites")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--max-hosts", c.registry.maxHosts, "Matches listed at most")->capture_default_str();
    cli.add_option("--threads", c.httpThreads, "HTTP worker threads")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    cli.add_option("--list-cache", c.listCacheSeconds,
                   "Seconds a list answer is reused; changes through this server show at once, "
                   "through another sharing --redis within this time (0: never reused)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    // Stays text until after parsing, since an empty value means that no Redis server is used.
    std::string redis;
    cli.add_option("--redis", redis,
                   "HOST:PORT of a Redis server that holds the host list, shared with every "
                   "cavewing-master given the same one (default: the list lives in this process)");
    cli.add_flag("--quiet", r.quiet, "No log lines");
    // The checks after parse() sit in the same try block, so their errors are printed and turned
    // into an exit code like the library's own.
    try {
        cli.parse(argc, argv);
        if (!ParseListen(listen, c.listenAddress, c.httpPort))
            throw CLI::ValidationError("--listen", "expected ADDRESS:PORT, got " + listen);
        // ParseListen() accepts port 0 for listening, but there is no such port to connect to, so
        // it is refused here.
        if (!redis.empty() && (!ParseListen(redis, c.redisHost, c.redisPort) || c.redisPort == 0))
            throw CLI::ValidationError("--redis", "expected HOST:PORT, got " + redis);
        if (!c.publicAddress.empty() && c.publicAddress.find_first_of(":,!^; ") != std::string::npos)
            throw CLI::ValidationError("--public-address",
                                       "an IPv4 address or host name, got " + c.publicAddress);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives here as an exception, so `exit` alone does not mean
        // failure.
        r.exit = true;
        // Prints the help or the error message and returns the matching code, 0 for help.
        r.exitCode = cli.exit(e);
    }
    return r;
}

}  // namespace master
