// Load on the community server's host list, run by hand:
//   load_master --mode shared   two cavewing-master instances sharing one Redis (started here
//                               on a free port of 127.0.0.1, or --redis HOST:PORT)
//   load_master --mode single   one instance, the host list in its own process
// Seeds --matches registrations, then for --seconds sends their heartbeats (each match once per
// --heartbeat seconds) and --lists list requests per second, spread over the instances, on a
// fixed schedule (open loop: a slow answer does not slow the load). Prints latency percentiles
// and errors of each kind of request. Everything on 127.0.0.1.
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "child_process.h"
#include "engine/net/udp_socket.h"
#include "engine/redis/redis_client.h"
#include "master/master_log.h"
#include "master/master_options.h"
#include "master/master_server.h"

namespace {

using Clock = std::chrono::steady_clock;
// The seeded records and the list query both use this value. It goes into the query string
// unescaped, so keep it to characters that need no URL encoding.
constexpr const char* kGame = "ROROVADAVi108";

// The initial values are also the defaults that --help prints. With them, 10,000 matches at one
// heartbeat per 20 s make 500 heartbeats per second.
struct Options {
    std::string mode = "shared";
    std::string redis;  // empty: start one
    std::string redisServer = "/usr/bin/redis-server";
    int matches = 10000;
    double lists = 1000.0;
    double heartbeat = 20.0;
    double seconds = 20.0;
    int clientThreads = 32;
    int serverThreads = 16;
};

// Each worker thread fills one of these alone, without a lock; they are merged only after the
// threads are joined. ms holds successful requests only, so failures never enter the percentiles.
struct Samples {
    std::vector<double> ms;
    long long errors = 0;
    long long late = 0;  // sent more than 100 ms behind its schedule
    void merge(const Samples& o) {
        ms.insert(ms.end(), o.ms.begin(), o.ms.end());
        errors += o.errors;
        late += o.late;
    }
};

// What a heartbeat must send to renew a registration: both values come back from the seeding.
struct Match {
    std::string id, token;
};

// Takes its own copy of the samples because it sorts them; pct and the maximum rely on that order.
void report(const char* what, Samples s, double seconds) {
    std::sort(s.ms.begin(), s.ms.end());
    // Takes the sample at index p * count, rounded down: with 50 samples p99 is index 49, the
    // largest one. An empty run gives 0 instead of reading past the end.
    const auto pct = [&](double p) {
        return s.ms.empty() ? 0.0 : s.ms[std::min(s.ms.size() - 1, static_cast<size_t>(p * s.ms.size()))];
    };
    // The rate divides the successful requests by the planned length of the run, not by the time
    // measured.
    std::printf(
        "%-10s %8zu ok %6lld errors %6lld late  %7.1f/s   p50 %7.2f  p90 %7.2f  p99 %7.2f  max %7.2f ms\n",
        what, s.ms.size(), s.errors, s.late, static_cast<double>(s.ms.size()) / seconds, pct(0.50), pct(0.90),
        pct(0.99), s.ms.empty() ? 0.0 : s.ms.back());
}

// One client thread: `rate` requests per second of one kind against one instance.
template <typename Send>
Samples drive(int port, double rate, Clock::time_point start, double seconds, Send send) {
    Samples s;
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // A request whose answer stays away for 5 s fails and counts as an error. Until then this
    // thread sends nothing else.
    client.set_read_timeout(5);
    // The rate must be above zero. With the defaults a heartbeat thread has 500 / 10 = 50 requests
    // per second, so one every 20 ms.
    const auto interval = std::chrono::duration<double>(1.0 / rate);
    for (long long n = 0;; ++n) {
        // Counted from the common start, not from the previous request, so delays and rounding do
        // not add up over the run.
        const auto due =
            start + std::chrono::duration_cast<Clock::duration>(interval * static_cast<double>(n));
        if (due > start + std::chrono::duration<double>(seconds))
            break;
        // Returns at once when the due time has passed, so a thread that fell behind sends its
        // backlog back to back until it has caught up.
        std::this_thread::sleep_until(due);
        // Latency is measured from here, not from the due time; time lost before sending shows
        // only in the late count.
        const auto sent = Clock::now();
        if (sent - due > std::chrono::milliseconds(100))
            ++s.late;
        const bool ok = send(client, n);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (ok)
            s.ms.push_back(ms);
        else
            ++s.errors;
    }
    return s;
}

// Returns 0 when every request succeeded, 1 when any failed and 2 when the setup did not succeed.
// Late requests do not change the result.
int run(const Options& o) {
    master::SetLogEnabled(false);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress lines as they happen, even into a pipe
    const bool shared = o.mode == "shared";
    // Declared before the servers, so it is destroyed after them.
    master_test::ChildProcess redisProcess;
    std::string redisHost = "127.0.0.1";
    int redisPort = 0;
    if (shared && o.redis.empty()) {
        // A free port number: what the system gives a socket of its own (UDP; TCP there is
        // almost always free too, and redis-server says so if not).
        {
            engine::UdpSocket pick;
            std::string error;
            if (!pick.open("127.0.0.1", 0, error)) {
                std::fprintf(stderr, "load_master: %s\n", error.c_str());
                return 2;
            }
            redisPort = pick.boundPort();
        }
        // Snapshots and the append-only file are off, so Redis writes no data to disk during the
        // measurement; without daemonizing it stays our direct child process.
        if (!redisProcess.start({o.redisServer, "--port", std::to_string(redisPort), "--bind", "127.0.0.1",
                                 "--save", "", "--appendonly", "no", "--daemonize", "no"})) {
            std::fprintf(stderr, "load_master: cannot start %s\n", o.redisServer.c_str());
            return 2;
        }
        engine::RedisSettings rs;
        rs.port = redisPort;
        std::string error;
        engine::RedisClient check;
        // A started process may not accept connections yet, so this tries up to 100 times with 50
        // ms between tries, about 5 s of waiting.
        for (int i = 0; i < 100 && !check.connect(rs, error); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } else if (shared && !master::ParseListen(o.redis, redisHost, redisPort)) {
        std::fprintf(stderr, "load_master: --redis expects HOST:PORT\n");
        return 2;
    }

    // The process id keeps the database files of two simultaneous runs apart.
    const auto dir = std::filesystem::temp_directory_path() / ("cavewing-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::unique_ptr<master::MasterServer>> servers;
    for (int i = 0; i < (shared ? 2 : 1); ++i) {
        master::MasterConfig c;
        c.listenAddress = "127.0.0.1";
        // The system picks the port, which is why the workers ask httpPort() once the server has
        // started.
        c.httpPort = 0;
        c.udpPort = -1;
        c.requestsPerSecond = 0;
        c.geoipFile = "/nonexistent";
        c.dbFile = (dir / ("master" + std::to_string(i) + ".sqlite")).string();
        c.httpThreads = o.serverThreads;
        // Both limits must stay above the number of matches, or the seeding could not register
        // them all.
        c.registry.maxHosts = static_cast<size_t>(o.matches) + 10;
        c.registry.maxPerAddress = static_cast<size_t>(o.matches) + 10;  // every load match is 127.0.0.1
        // Three heartbeat intervals, 60 s with the defaults, so one delayed heartbeat does not
        // drop a match.
        c.registry.expirySeconds = o.heartbeat * 3;
        if (shared) {
            c.redisHost = redisHost;
            c.redisPort = redisPort;
        }
        servers.push_back(std::make_unique<master::MasterServer>(c));
        std::string error;
        if (!servers.back()->start(error)) {
            std::fprintf(stderr, "load_master: %s\n", error.c_str());
            return 2;
        }
    }

    // The registrations go straight into the store, sent together (a Redis pipeline), so that
    // 10,000 take a moment and none has expired when the run ends: the game-port probe of a
    // real registration is the bench_master figure, not this one. Each instance seeds its share.
    std::printf("seeding %d matches...\n", o.matches);
    const auto seedStart = Clock::now();
    std::vector<Match> matches(static_cast<size_t>(o.matches));
    for (size_t s = 0; s < servers.size(); ++s) {
        std::vector<master::HostRecord> records;
        // The index in matches of each record, needed because an instance gets only every
        // servers.size()-th match: of two, the first takes 0, 2, 4 and the second 1, 3, 5.
        std::vector<size_t> which;
        for (size_t i = s; i < matches.size(); i += servers.size()) {
            master::HostRecord h;
            h.gameType = kGame;
            h.name = "Load " + std::to_string(i);
            h.comment = "Pilot (12)^FI^N^ANDROID^N";
            h.address = "127.0.0.1";
            // Runs from 20000 to 59999, which keeps it a valid port number, and starts over at
            // match 40,000.
            h.port = 20000 + static_cast<int>(i % 40000);
            h.players = 1 + static_cast<int>(i % 4);
            h.limit = 4;
            h.country = "00";
            records.push_back(std::move(h));
            which.push_back(i);
        }
        std::vector<std::string> tokens;
        // Results, tokens and records correspond by position. The ids are read from the records
        // only after this call.
        const auto results = servers[s]->registry().addMany(records, tokens, master::SteadySeconds());
        for (size_t k = 0; k < records.size(); ++k) {
            if (results[k] != master::HostStore::AddResult::Added) {
                std::fprintf(stderr, "load_master: seeding match %zu failed\n", which[k]);
                return 2;
            }
            matches[which[k]] = {std::to_string(records[k].id), tokens[k]};
        }
    }
    std::printf("seeded in %.2f s\n", std::chrono::duration<double>(Clock::now() - seedStart).count());

    const int threads = std::max(2, o.clientThreads);
    // A third of the threads, rounded down, send heartbeats and the rest request lists: 32 threads
    // give 10 and 22.
    const int beatThreads = threads / 3, listThreads = threads - beatThreads;
    const double beatRate = o.matches / o.heartbeat;
    std::printf(
        "%s: %zu instance(s), %d matches, %.0f heartbeats/s, %.0f lists/s for %.0f s, %d client threads\n",
        shared ? "shared Redis" : "single, in-process list", servers.size(), o.matches, beatRate, o.lists,
        o.seconds, threads);
    // Sized before any thread starts and not resized afterwards, so each thread can write its own
    // element without a lock.
    std::vector<Samples> beatSamples(static_cast<size_t>(beatThreads)),
        listSamples(static_cast<size_t>(listThreads));
    std::vector<std::thread> workers;
    std::atomic<int> firstError{0};
    // A little in the future, so that the threads can be created and connected to one schedule
    // before the first request is due.
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    for (int t = 0; t < beatThreads; ++t)
        workers.emplace_back([&, t] {
            // Threads take the instances in turn: with two, even threads use the first and odd
            // threads the second.
            const int port = servers[static_cast<size_t>(t) % servers.size()]->httpPort();
            beatSamples[static_cast<size_t>(t)] =
                drive(port, beatRate / beatThreads, start, o.seconds, [&](httplib::Client& c, long long n) {
                    // Thread t renews matches t, t + beatThreads, ...
                    const size_t k =
                        (static_cast<size_t>(t) + static_cast<size_t>(n) * beatThreads) % matches.size();
                    // With 10 heartbeat threads, thread 3 renews 3, 13, 23 and so on. Of 10,000
                    // matches it has 1,000, which at 50 per second take 20 s, exactly one
                    // heartbeat interval.
                    auto res = c.Post("/api/hosts/heartbeat",
                                      httplib::Params{{"id", matches[k].id}, {"token", matches[k].token}});
                    // exchange returns the previous value, which is 0 only for the first failure,
                    // so one message is printed however many threads fail. The others are still
                    // counted as errors.
                    if (res && res->status != 200 && firstError.exchange(res->status) == 0)
                        std::fprintf(stderr, "heartbeat answered %d: %s", res->status, res->body.c_str());
                    // No answer at all has no HTTP status, so -1 marks it in the same flag.
                    if (!res && firstError.exchange(-1) == 0)
                        std::fprintf(stderr, "heartbeat failed: %s\n",
                                     httplib::to_string(res.error()).c_str());
                    return res && res->status == 200;
                });
        });
    for (int t = 0; t < listThreads; ++t)
        workers.emplace_back([&, t] {
            const int port = servers[static_cast<size_t>(t) % servers.size()]->httpPort();
            listSamples[static_cast<size_t>(t)] =
                drive(port, o.lists / listThreads, start, o.seconds, [&](httplib::Client& c, long long) {
                    auto res = c.Get(std::string("/api/hosts?gameType=") + kGame);
                    // Status 200 is not enough: a body of 100 bytes or less counts as an error,
                    // since a list of seeded matches should be longer.
                    return res && res->status == 200 && res->body.size() > 100;
                });
        });
    // The samples may be read only after every thread has ended.
    for (std::thread& w : workers)
        w.join();
    Samples beats, lists;
    for (const Samples& s : beatSamples)
        beats.merge(s);
    for (const Samples& s : listSamples)
        lists.merge(s);
    report("heartbeat", beats, o.seconds);
    report("list", lists, o.seconds);
    // The servers stop before the directory with their database files is removed.
    for (auto& s : servers)
        s->stop();
    // With an error code remove_all does not throw on a file system error, so a failed cleanup
    // leaves the exit status to the requests.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return beats.errors + lists.errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"load_master: heartbeats and list requests against cavewing-master instances on 127.0.0.1",
                 "load_master"};
    cli.add_option("--mode", o.mode, "shared: two instances behind one Redis; single: one without Redis")
        ->check(CLI::IsMember({"shared", "single"}))
        ->capture_default_str();
    cli.add_option("--redis", o.redis,
                   "HOST:PORT of a running Redis (default: start redis-server on a free port)");
    cli.add_option("--redis-server", o.redisServer, "The redis-server program to start")
        ->capture_default_str();
    cli.add_option("--matches", o.matches, "Registered matches")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // Must be positive because drive divides by the rate; the heartbeat interval below is a
    // divisor too.
    cli.add_option("--lists", o.lists, "List requests per second")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--heartbeat", o.heartbeat, "Seconds between two heartbeats of a match")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--seconds", o.seconds, "Length of the run")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--client-threads", o.clientThreads, "Load threads")
        ->check(CLI::Range(2, 512))
        ->capture_default_str();
    cli.add_option("--server-threads", o.serverThreads, "HTTP workers of each instance")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    // Returns from main here on --help or a rejected option, before anything is started.
    CLI11_PARSE(cli, argc, argv);
    return run(o);
}
