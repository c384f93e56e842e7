// Two game processes find each other over LAN discovery on 127.0.0.1: a host started with
// --publish lan, and --list-matches lan in another process, which prints the match with the
// host's port and its current player count.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/udp_socket.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that does not exist yet gives an empty string rather than an error, so the polling
// callers can start before the child has created its output.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One cavewing process with its standard output in a file.
class Process {
public:
    Process(const fs::path& out, std::vector<std::string> args) : m_out(out) {
        // The program path becomes argv[0], as execv expects; args is a copy, so the caller's list
        // stays as it was.
        args.insert(args.begin(), CAVEWING_EXE);
        m_pid = fork();
        if (m_pid == 0) {
            // Both streams are redirected in the child before execv, and the new program inherits
            // them. Exit code 120 means a redirection failed, 121 that execv did. _exit leaves
            // without flushing the stdio buffers copied from the test process, whose text would
            // otherwise appear twice.
            if (!freopen(out.c_str(), "w", stdout) || !freopen((out.string() + ".err").c_str(), "w", stderr))
                _exit(120);
            // execv wants a null-terminated array of pointers to writable characters. The pointers
            // refer to the strings in args, which must not change from here on.
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(121);
        }
    }
    ~Process() {
        // Only a child that was started and not yet reaped is killed. After a failed fork m_pid is
        // -1, and kill(-1) would signal every process this user may signal; after a reap the
        // system may give the pid to another process.
        if (m_pid > 0 && m_exit < 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // A copy would kill and reap the same pid a second time.
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit code, or -1 when it had not ended within the limit (it is then killed).
    int wait(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (m_exit < 0) {
            int status = 0;
            // With WNOHANG waitpid returns 0 while the child still runs, so the loop goes on to
            // check the deadline.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // A child ended by a signal gets 128 plus the signal number, as in a shell:
                // SIGKILL, 9, gives 137. An exit code of 0 thus means a normal end.
                m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (Clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                // Any value from 0 up marks the child as reaped, which keeps the destructor from
                // signalling the pid again.
                m_exit = 999;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_exit;
    }
    // The number in the first output line matching pattern, once it shows (-1 if it never does).
    int awaitNumber(const char* pattern, std::chrono::seconds limit) const {
        // The pattern needs a first group that holds digits only, since that group goes to stoi.
        // The whole file is read again at every turn because the child is still writing to it.
        const std::regex re(pattern);
        for (const auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
            std::smatch m;
            const std::string text = readFile(m_out);
            if (std::regex_search(text, m, re))
                return std::stoi(m[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    std::string output() const { return readFile(m_out) + readFile(m_out.string() + ".err"); }

private:
    fs::path m_out;
    pid_t m_pid = -1;
    // Stays negative until the child has been reaped; wait() and the destructor both go by it.
    int m_exit = -1;
};

uint16_t freeLoopbackPort() {
    engine::UdpSocket probe;
    std::string error;
    engine::UdpSocketSettings s;
    s.bindAddress = "127.0.0.1";
    EXPECT_TRUE(probe.open(s, error)) << error;
    return probe.localPort();
}

// The host flies two AI pilots of its own: they count among the players and in the limit.
TEST(LanProcesses, AListingProcessHearsAHostOnLoopbackWithItsPortAndPlayersAIPilotsIncluded) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("cavewing-lan-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string lanPort = std::to_string(freeLoopbackPort());
    const std::vector<std::string> lan = {"--lan-broadcast", "127.0.0.1", "--lan-port", lanPort};
    // Adds the common address and port to every command line, so that host, listings and client
    // meet on one LAN port, and gives each process a data directory of its own.
    const auto with = [&](std::vector<std::string> args, const std::string& name) {
        args.insert(args.end(), lan.begin(), lan.end());
        args.insert(args.end(), {"--data-dir", (dir / name).string()});
        return args;
    };

    // Game port 0 leaves the choice to the host process, so the real number has to be read from
    // its output before anything can be compared or joined.
    Process host(dir / "host.out",
                 with({"--headless", "--ai-only", "--host", "0", "--bind", "127.0.0.1", "--wait-clients", "2",
                       "--ai", "2", "--publish", "lan", "--lan-host-port", "0", "--net-wait", "60"},
                      "host"));
    const int port = host.awaitNumber("HOSTING ON PORT ([0-9]+)", std::chrono::seconds(30));
    ASSERT_GT(port, 0) << host.output();

    // Runs one listing process to its end and returns all it printed. The name also names its
    // output file, so repeated listings need different names to keep their output apart.
    const auto listing = [&](const std::string& name) {
        Process list(dir / (name + ".out"), with({"--list-matches", "lan", "--net-wait", "2.5"}, name));
        EXPECT_EQ(list.wait(std::chrono::seconds(30)), 0) << list.output();
        return list.output();
    };
    // The braces and dots are escaped to match literally. The only group is the player count, a
    // single digit, which m[1] gives below.
    const std::string line =
        "\\{\"name\":\"[^\"]*\",\"address\":\"127\\.0\\.0\\.1\",\"port\":" + std::to_string(port) +
        ",\"players\":(\\d),\"limit\":5,\"host\":\"[^\"]+\",";
    std::smatch m;
    // The match results point into the searched string, so the output is kept in a variable that
    // outlives the use of m.
    const std::string first = listing("list1");
    ASSERT_TRUE(std::regex_search(first, m, std::regex(line))) << first;
    // Two of the three are the AI pilots. The limit of 5 in the pattern equals these three plus
    // the two clients asked for with --wait-clients.
    EXPECT_EQ(m[1], "3");

    // A client joins: the next listing shows four of five.
    Process client(dir / "client.out", with({"--headless", "--ai-only", "--join",
                                             "127.0.0.1:" + std::to_string(port), "--net-wait", "60"},
                                            "client"));
    std::string second;
    // The client connects in its own time, so a listing may still show 3. Up to three listings are
    // made, and the checks after the loop judge the last one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        second = listing("list2-" + std::to_string(attempt));
        if (std::regex_search(second, m, std::regex(line)) && m[1] == "4")
            break;
    }
    ASSERT_TRUE(std::regex_search(second, m, std::regex(line))) << second << host.output();
    EXPECT_EQ(m[1], "4");
    // A failed ASSERT returns before this line and so leaves the output files in place.
    fs::remove_all(dir);
}

}  // namespace

namespace {

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Counts over all output since the process began, standard error included, so a repeated event is
// awaited by its total: the second lobby is count 2, not 1.
bool awaitOccurrences(const Process& p, const std::string& what, int count, std::chrono::seconds limit) {
    for (const auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
        if (occurrences(p.output(), what) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A dedicated server is listed from its lobby only: not while its match runs (a join then is
// reported to its admin), and again in the lobby of the next match.
TEST(LanProcesses, ADedicatedServerIsListedFromEachLobbyAndNotWhileItsMatchRuns) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("cavewing-lan-ded-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string lanPort = std::to_string(freeLoopbackPort());
    const auto with = [&](std::vector<std::string> args, const std::string& name) {
        args.insert(args.end(), {"--lan-broadcast", "127.0.0.1", "--lan-port", lanPort, "--data-dir",
                                 (dir / name).string(), "--community-server", ""});
        return args;
    };
    Process host(dir / "host.out", with({"--headless", "--speed", "8", "--auto-host", "--host", "0", "--bind",
                                         "127.0.0.1", "--publish", "lan", "--lan-host-port", "0",
                                         "--time-limit", "1", "--score-target", "0", "--seed", "5"},
                                        "host"));
    const int port = host.awaitNumber("HOSTING ON PORT ([0-9]+)", std::chrono::seconds(30));
    ASSERT_GT(port, 0) << host.output();
    // The comma at the end keeps port 2500 from being found in a line for port 25002.
    const std::string listed = "\"port\":" + std::to_string(port) + ",";
    const auto listing = [&](const std::string& name) {
        Process list(dir / (name + ".out"), with({"--list-matches", "lan", "--net-wait", "2.5"}, name));
        EXPECT_EQ(list.wait(std::chrono::seconds(30)), 0) << list.output();
        return list.output();
    };
    // The listing must not start before the lobby is open, or it could miss the server for that
    // reason alone.
    ASSERT_TRUE(awaitOccurrences(host, "WAITING FOR PLAYERS...", 1, std::chrono::seconds(30)))
        << host.output();
    EXPECT_NE(listing("lobby1").find(listed), std::string::npos);

    const auto join = [&](const std::string& name, std::vector<std::string> more) {
        std::vector<std::string> args = {"--headless", "--ai-only", "--speed",
                                         "8",          "--join",    "127.0.0.1:" + std::to_string(port)};
        args.insert(args.end(), more.begin(), more.end());
        return std::make_unique<Process>(dir / (name + ".out"), with(args, name));
    };
    auto a = join("a", {"--say", "GOGO"});
    auto b = join("b", {});
    ASSERT_TRUE(awaitOccurrences(host, "MATCH STARTS WITH 2 CLIENTS", 1, std::chrono::seconds(60)))
        << host.output();
    // The late client is kept in a variable because the Process destructor kills its child; a
    // temporary would be gone before the server could report the join.
    auto late = join("late", {"--net-wait", "5"});
    const std::string during = listing("match");
    // An empty result means something here because the same listing found this port in the lobby,
    // and the server has already printed that its match started.
    EXPECT_EQ(during.find(listed), std::string::npos) << during;
    EXPECT_TRUE(awaitOccurrences(host, "JOINED DURING THE MATCH (", 1, std::chrono::seconds(20)))
        << host.output();

    // The first client ends by itself with code 0; only then is the second lobby awaited.
    EXPECT_EQ(a->wait(std::chrono::seconds(90)), 0) << a->output();
    ASSERT_TRUE(awaitOccurrences(host, "WAITING FOR PLAYERS...", 2, std::chrono::seconds(60)))
        << host.output();
    std::string again;
    for (int attempt = 0; attempt < 3 && again.find(listed) == std::string::npos; ++attempt)
        again = listing("lobby2-" + std::to_string(attempt));
    EXPECT_NE(again.find(listed), std::string::npos) << again << host.output();
    // HasFailure also sees failed EXPECT checks, so the outputs are kept after any kind of
    // failure.
    if (!HasFailure())
        fs::remove_all(dir);
}

}  // namespace
