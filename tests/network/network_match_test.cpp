// Network matches between separate game processes over real sockets on 127.0.0.1: a host and
// two clients flown by AI pilots play a short level; every device must end with the same
// roster and the same terrain, also when the host flies AI pilots of its own or a client dies
// in the middle, and a client whose terrain drifted takes the host's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: the machine may be busy with builds of its own.
constexpr auto kMatchDeadline = std::chrono::seconds(150);
constexpr auto kPortDeadline = std::chrono::seconds(30);

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One game process, its output in files of its own.
class Game {
public:
    Game(const fs::path& dir, const std::string& name, std::vector<std::string> args)
        : m_out(dir / (name + ".out")) {
        args.insert(args.begin(), CAVEWING_EXE);
        m_pid = fork();
        if (m_pid == 0) {
            const std::string err = (dir / (name + ".err")).string();
            if (!freopen(m_out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
                _exit(120);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(121);
        }
    }
    ~Game() {
        if (m_pid > 0 && !m_exit) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The exit code, or none when it did not end by the deadline (it is then killed).
    std::optional<int> wait(Clock::time_point deadline) {
        while (!m_exit) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (Clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                m_exit = -1;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return *m_exit;
    }
    void killNow() {
        kill(m_pid, SIGKILL);
        wait(Clock::now() + std::chrono::seconds(10));
    }
    // The first number a line of its output matching `pattern` carries, once it is there.
    std::optional<int> awaitLine(const char* pattern, Clock::time_point deadline) const {
        const std::regex line(pattern);
        while (Clock::now() < deadline) {
            std::smatch m;
            const std::string out = readFile(m_out);
            if (std::regex_search(out, m, line))
                return std::stoi(m[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }
    // The port a host that asked for any free port got.
    std::optional<int> hostedPort(Clock::time_point deadline) const {
        return awaitLine("HOSTING ON PORT ([0-9]+)", deadline);
    }
    std::string output() const { return readFile(m_out); }

private:
    fs::path m_out;
    pid_t m_pid = -1;
    std::optional<int> m_exit;
};

// What a device wrote about its match: whether it ended, its terrain, its roster.
struct Results {
    bool ended = false;
    std::string terrainHash;
    std::string players;  // the roster as written, names and scores in order
    int playerCount = 0;
    int terrainRepairs = -1;
};

Results readResults(const fs::path& file) {
    Results r;
    const std::string json = readFile(file);
    r.ended = json.find("\"matchEnded\":true") != std::string::npos;
    std::smatch m;
    if (std::regex_search(json, m, std::regex("\"terrainHash\":\"([0-9a-f]+)\"")))
        r.terrainHash = m[1];
    if (std::regex_search(json, m, std::regex("\"terrainRepairs\":([0-9]+)")))
        r.terrainRepairs = std::stoi(m[1]);
    const size_t at = json.find("\"players\":");
    if (at != std::string::npos)
        r.players = json.substr(at);
    for (size_t p = r.players.find("\"name\""); p != std::string::npos; p = r.players.find("\"name\"", p + 1))
        ++r.playerCount;
    return r;
}

class NetworkMatch : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(::testing::TempDir()) /
                ("cavewing-net-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(m_dir);
    }

    // Every device flies one AI pilot, eight game steps per frame; a level of one minute.
    std::vector<std::string> common(const std::string& name) const {
        return {"--headless",     "--ai-only",
                "--speed",        "8",
                "--data-dir",     (m_dir / name).string(),
                "--results-json", (m_dir / (name + ".json")).string()};
    }
    std::unique_ptr<Game> host(int clients, std::vector<std::string> more = {}) {
        std::vector<std::string> args = common("host");
        args.insert(args.end(), more.begin(), more.end());
        for (const char* a : {"--host", "0", "--bind", "127.0.0.1", "--time-limit", "1", "--score-target",
                              "0", "--seed", "5"})
            args.emplace_back(a);
        args.push_back("--wait-clients");
        args.push_back(std::to_string(clients));
        return std::make_unique<Game>(m_dir, "host", args);
    }
    std::unique_ptr<Game> client(const std::string& name, int port, std::vector<std::string> more = {}) {
        std::vector<std::string> args = common(name);
        args.push_back("--join");
        args.push_back("127.0.0.1:" + std::to_string(port));
        args.insert(args.end(), more.begin(), more.end());
        return std::make_unique<Game>(m_dir, name, args);
    }
    Results results(const std::string& name) const { return readResults(m_dir / (name + ".json")); }

    fs::path m_dir;
};

TEST_F(NetworkMatch, AHostAndTwoClientsEndWithTheSameScoresAndTheSameTerrain) {
    auto h = host(2);
    const std::optional<int> port = h->hostedPort(Clock::now() + kPortDeadline);
    ASSERT_TRUE(port) << h->output();
    auto a = client("a", *port);
    auto b = client("b", *port);
    const auto deadline = Clock::now() + kMatchDeadline;
    EXPECT_EQ(h->wait(deadline), 0);
    EXPECT_EQ(a->wait(deadline), 0);
    EXPECT_EQ(b->wait(deadline), 0);

    const Results onHost = results("host");
    EXPECT_TRUE(onHost.ended);
    EXPECT_EQ(onHost.playerCount, 3) << onHost.players;
    EXPECT_FALSE(onHost.terrainHash.empty());
    for (const char* c : {"a", "b"}) {
        const Results r = results(c);
        EXPECT_TRUE(r.ended) << c;
        EXPECT_EQ(r.players, onHost.players) << c;
        EXPECT_EQ(r.terrainHash, onHost.terrainHash) << c;
        // Agreement by itself, not by mending.
        EXPECT_EQ(r.terrainRepairs, 0) << c;
    }
}

// The host flies three AI pilots beside its own: six pilots behind three devices, the host's
// four sharing its identifier. Their kills and deaths must land on the same entries everywhere.
TEST_F(NetworkMatch, AHostWithThreeAiPilotsAndTwoClientsEndAlike) {
    auto h = host(2, {"--ai", "3"});
    const std::optional<int> port = h->hostedPort(Clock::now() + kPortDeadline);
    ASSERT_TRUE(port) << h->output();
    auto a = client("a", *port);
    auto b = client("b", *port);
    const auto deadline = Clock::now() + kMatchDeadline;
    EXPECT_EQ(h->wait(deadline), 0);
    EXPECT_EQ(a->wait(deadline), 0);
    EXPECT_EQ(b->wait(deadline), 0);

    const Results onHost = results("host");
    EXPECT_TRUE(onHost.ended);
    EXPECT_EQ(onHost.playerCount, 6) << onHost.players;
    EXPECT_FALSE(onHost.terrainHash.empty());
    // The AI pilots by their own names (profiles 11 and up), not as copies of the host's pilot.
    for (const char* name : {"Boomer", "MEGA BLASTER", "Videoman"})
        EXPECT_NE(onHost.players.find(name), std::string::npos) << name << ": " << onHost.players;
    for (const char* c : {"a", "b"}) {
        const Results r = results(c);
        EXPECT_TRUE(r.ended) << c;
        EXPECT_EQ(r.players, onHost.players) << c;
        EXPECT_EQ(r.terrainHash, onHost.terrainHash) << c;
        EXPECT_EQ(r.terrainRepairs, 0) << c;
    }
}

// AI pilots keep a waiting server company but start nothing by themselves: with nobody joined
// the host waits as without them, and gives up when its wait runs out. Past the player limit
// it flies fewer AI pilots and says so.
TEST_F(NetworkMatch, AHostWithAiPilotsAndNobodyJoinedStartsNoMatch) {
    auto h = host(6, {"--ai", "3", "--net-wait", "2"});
    const std::optional<int> code = h->wait(Clock::now() + kMatchDeadline);
    ASSERT_TRUE(code);
    EXPECT_NE(*code, 0);
    EXPECT_EQ(h->output().find("MATCH STARTS"), std::string::npos) << h->output();
    EXPECT_FALSE(results("host").ended);
    const std::string said = readFile(m_dir / "host.err");
    EXPECT_NE(said.find("not every client joined in time"), std::string::npos) << said;
    EXPECT_NE(said.find("1 of the 3 AI pilots fit beside 6 clients"), std::string::npos) << said;
}

TEST_F(NetworkMatch, AClientWhoseTerrainDriftedTakesTheHostsLandPieces) {
    auto h = host(2);
    const std::optional<int> port = h->hostedPort(Clock::now() + kPortDeadline);
    ASSERT_TRUE(port) << h->output();
    auto a = client("a", *port, {"--lose-land-piece", "10"});
    auto b = client("b", *port);
    const auto deadline = Clock::now() + kMatchDeadline;
    EXPECT_EQ(h->wait(deadline), 0);
    EXPECT_EQ(a->wait(deadline), 0);
    EXPECT_EQ(b->wait(deadline), 0);

    const Results onHost = results("host");
    const Results onA = results("a");
    const Results onB = results("b");
    EXPECT_EQ(onA.terrainHash, onHost.terrainHash);
    EXPECT_EQ(onB.terrainHash, onHost.terrainHash);
    EXPECT_GE(onA.terrainRepairs, 1);
    EXPECT_EQ(onB.terrainRepairs, 0);
    const std::string said = readFile(m_dir / "a.err");
    EXPECT_NE(said.find("the terrain differs from the host's after"), std::string::npos) << said;
}

// Each device records what it saw: the host, its AI pilots and a client's pilot, and a client
// that took the host's land pieces when its own drifted. Each replay, watched headless, ends with
// the results and the terrain of the device that recorded it.
TEST_F(NetworkMatch, TheHostsAndTheClientsReplaysEndAsTheirMatches) {
    const auto record = [this](const char* name) {
        return std::vector<std::string>{"--record", (m_dir / (std::string(name) + ".cwreplay")).string()};
    };
    std::vector<std::string> hostArgs = record("host");
    hostArgs.insert(hostArgs.end(), {"--ai", "2"});
    auto h = host(2, hostArgs);
    const std::optional<int> port = h->hostedPort(Clock::now() + kPortDeadline);
    ASSERT_TRUE(port) << h->output();
    std::vector<std::string> drifting = record("a");
    drifting.insert(drifting.end(), {"--lose-land-piece", "10"});
    auto a = client("a", *port, drifting);
    auto b = client("b", *port, record("b"));
    const auto deadline = Clock::now() + kMatchDeadline;
    ASSERT_EQ(h->wait(deadline), 0);
    ASSERT_EQ(a->wait(deadline), 0);
    ASSERT_EQ(b->wait(deadline), 0);
    ASSERT_GE(results("a").terrainRepairs, 1);

    for (const char* device : {"host", "a", "b"}) {
        const std::string watched = std::string(device) + "-replay";
        Game replay(
            m_dir, watched,
            {"--headless", "--replay", (m_dir / (std::string(device) + ".cwreplay")).string(), "--data-dir",
             (m_dir / watched).string(), "--results-json", (m_dir / (watched + ".json")).string()});
        ASSERT_EQ(replay.wait(Clock::now() + kMatchDeadline), 0)
            << device << ": " << readFile(m_dir / (watched + ".err"));
        const Results played = results(device);
        const Results again = results(watched);
        EXPECT_TRUE(again.ended) << device;
        EXPECT_EQ(again.players, played.players) << device;
        EXPECT_EQ(again.terrainHash, played.terrainHash) << device;
        EXPECT_EQ(again.terrainRepairs, played.terrainRepairs) << device;
    }
}

TEST_F(NetworkMatch, AClientKilledMidMatchLeavesTheOthersPlayingToTheEnd) {
    auto h = host(2);
    const std::optional<int> port = h->hostedPort(Clock::now() + kPortDeadline);
    ASSERT_TRUE(port) << h->output();
    auto a = client("a", *port);
    auto b = client("b", *port);
    // Killed once the match runs, with a little play behind it.
    ASSERT_EQ(h->awaitLine("MATCH STARTS WITH ([0-9]+) CLIENTS", Clock::now() + kMatchDeadline), 2)
        << h->output();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    b->killNow();
    const auto deadline = Clock::now() + kMatchDeadline;
    EXPECT_EQ(h->wait(deadline), 0);
    EXPECT_EQ(a->wait(deadline), 0);

    const Results onHost = results("host");
    const Results onA = results("a");
    EXPECT_TRUE(onHost.ended);
    EXPECT_TRUE(onA.ended);
    EXPECT_EQ(onA.players, onHost.players);
    EXPECT_EQ(onA.terrainHash, onHost.terrainHash);
    EXPECT_FALSE(onHost.terrainHash.empty());
}

// The host killed mid-match: each client says so, stops within the transport's timeout (about
// 10 s), and its results do not claim a match played out.
TEST_F(NetworkMatch, AHostKilledMidMatchStopsEveryClientWithAReason) {
    auto h = host(2);
    const std::optional<int> port = h->hostedPort(Clock::now() + kPortDeadline);
    ASSERT_TRUE(port) << h->output();
    auto a = client("a", *port);
    auto b = client("b", *port);
    ASSERT_EQ(h->awaitLine("MATCH STARTS WITH ([0-9]+) CLIENTS", Clock::now() + kMatchDeadline), 2)
        << h->output();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    h->killNow();
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    for (const auto& [name, game] : {std::pair{"a", a.get()}, std::pair{"b", b.get()}}) {
        EXPECT_EQ(game->wait(deadline), 3) << name;
        const std::string said = readFile(m_dir / (std::string(name) + ".err"));
        EXPECT_NE(said.find("cavewing: the connection to the host was lost"), std::string::npos) << said;
        EXPECT_NE(game->output().find("MATCH STOPPED"), std::string::npos) << game->output();
        EXPECT_FALSE(results(name).ended) << name;
    }
}

TEST_F(NetworkMatch, JoiningWhereNobodyServesFailsWithAReason) {
    // A port the host had a moment ago and has given back.
    int port = 0;
    {
        auto h = host(1);
        const std::optional<int> p = h->hostedPort(Clock::now() + kPortDeadline);
        ASSERT_TRUE(p);
        port = *p;
    }
    auto a = client("a", port);
    const std::optional<int> code = a->wait(Clock::now() + kMatchDeadline);
    ASSERT_TRUE(code);
    EXPECT_NE(*code, 0);
    EXPECT_NE(readFile(m_dir / "a.err").find("could not join"), std::string::npos)
        << readFile(m_dir / "a.err");
}

// The players of a results file in the form of a dedicated server's results line.
std::string resultsLine(const std::string& json) {
    static const std::regex player(
        "\\{\"name\":\"([^\"]*)\",\"kills\":([0-9-]+),\"deaths\":([0-9-]+),\"suicides\":([0-9-]+),\"score\":("
        "[0-9-]+)\\}");
    std::string line;
    for (std::sregex_iterator it(json.begin(), json.end(), player), end; it != end; ++it) {
        const std::smatch& m = *it;
        if (!line.empty())
            line += " | ";
        line += m[1].str() + " score=" + m[5].str() + " kills=" + m[2].str() + " suicides=" + m[4].str() +
                " deaths=" + m[3].str();
    }
    return line;
}

// Waits until the text occurs `times` times in the game's output.
bool awaitCount(const Game& g, const std::string& text, int times, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        const std::string out = g.output();
        int n = 0;
        for (size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1))
            ++n;
        if (n >= times)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A dedicated server: a headless auto-host and, for each of two matches, two new clients that
// say GOGO. Each match starts from the lobby by itself, every device ends it with the same
// results, and after the second the host is back in its lobby.
TEST_F(NetworkMatch, ADedicatedServerHostsTwoMatchesThatClientsStartWithGogo) {
    Game h(m_dir, "host",
           {"--headless",
            "--speed",
            "8",
            "--data-dir",
            (m_dir / "host").string(),
            "--auto-host",
            "--host",
            "0",
            "--bind",
            "127.0.0.1",
            "--cycles",
            "2",
            "--time-limit",
            "1",
            "--score-target",
            "0",
            "--seed",
            "5",
            "--community-server",
            ""});
    const std::optional<int> port = h.hostedPort(Clock::now() + kPortDeadline);
    ASSERT_TRUE(port) << h.output();
    const auto deadline = Clock::now() + 2 * kMatchDeadline;
    for (int match = 1; match <= 2; ++match) {
        SCOPED_TRACE("match " + std::to_string(match));
        ASSERT_TRUE(awaitCount(h, "WAITING FOR PLAYERS...", match, deadline)) << h.output();
        const std::string a = "a" + std::to_string(match), b = "b" + std::to_string(match);
        auto ga = client(a, *port, {"--say", "GOGO", "--community-server", ""});
        auto gb = client(b, *port, {"--say", "gogo", "--community-server", ""});
        EXPECT_EQ(ga->wait(deadline), 0) << readFile(m_dir / (a + ".err"));
        EXPECT_EQ(gb->wait(deadline), 0) << readFile(m_dir / (b + ".err"));

        const std::string tag = "MATCH " + std::to_string(match) + " RESULTS ";
        ASSERT_TRUE(awaitCount(h, tag, 1, deadline)) << h.output();
        const std::string out = h.output();
        const size_t at = out.find(tag) + tag.size();
        const std::string onHost = out.substr(at, out.find('\n', at) - at);
        EXPECT_EQ(std::count(onHost.begin(), onHost.end(), '|'), 2) << onHost;
        for (const std::string& c : {a, b}) {
            EXPECT_TRUE(results(c).ended) << c;
            EXPECT_EQ(resultsLine(readFile(m_dir / (c + ".json"))), onHost) << c;
        }
        // Started by a word (the lobby was not full): the host answered it.
        EXPECT_TRUE(awaitCount(h, "Ok, let's begin!", match, deadline)) << h.output();
    }
    EXPECT_EQ(h.wait(deadline), 0) << readFile(m_dir / "host.err");
    EXPECT_NE(h.output().find("STOPPED IN sceneWaitScreen AFTER 2 MATCHES"), std::string::npos) << h.output();
}

// A dedicated server of four places with three AI pilots is full before anyone comes: the
// client who joins takes an AI pilot's place, and all four pilots play the match to its end
// alike on both devices.
TEST_F(NetworkMatch, AClientJoiningAFullDedicatedServerReplacesAnAiPilot) {
    Game h(m_dir, "host",
           {"--headless",
            "--speed",
            "8",
            "--data-dir",
            (m_dir / "host").string(),
            "--auto-host",
            "--host",
            "0",
            "--bind",
            "127.0.0.1",
            "--cycles",
            "1",
            "--ai",
            "3",
            "--time-limit",
            "1",
            "--score-target",
            "0",
            "--seed",
            "5",
            "--community-server",
            ""});
    const std::optional<int> port = h.hostedPort(Clock::now() + kPortDeadline);
    ASSERT_TRUE(port) << h.output();
    const auto deadline = Clock::now() + kMatchDeadline;
    ASSERT_TRUE(awaitCount(h, "WAITING FOR PLAYERS...", 1, deadline)) << h.output();
    auto a = client("a", *port, {"--say", "GOGO", "--community-server", ""});
    EXPECT_EQ(a->wait(deadline), 0) << readFile(m_dir / "a.err");
    EXPECT_TRUE(awaitCount(h, " MAKES ROOM", 1, deadline)) << h.output();

    ASSERT_TRUE(awaitCount(h, "MATCH 1 RESULTS ", 1, deadline)) << h.output();
    const std::string out = h.output();
    const size_t at = out.find("MATCH 1 RESULTS ") + std::string("MATCH 1 RESULTS ").size();
    const std::string onHost = out.substr(at, out.find('\n', at) - at);
    EXPECT_EQ(std::count(onHost.begin(), onHost.end(), '|'), 3) << onHost;
    EXPECT_TRUE(results("a").ended);
    EXPECT_EQ(resultsLine(readFile(m_dir / "a.json")), onHost);
    EXPECT_EQ(h.wait(deadline), 0) << readFile(m_dir / "host.err");
}

}  // namespace
