// Several community servers behind one Redis: a match registered with one is listed by every
// one, heartbeats and unregistration may go to any, a killed server's matches stay listed by
// the others until they expire, and Redis holds no token in the clear.
#include <deque>
#include <nlohmann/json.hpp>

#include "child_process.h"
#include "master/token_hash.h"
#include "master_fixture.h"
#include "redis_fixture.h"

namespace {

using Json = nlohmann::json;
using master_test::GameHost;

// Registration and listing requests both name this one game type, so hosts() returns exactly what
// the tests registered under it.
constexpr const char* kGame = "ROROVADAVi108";

// Members are destroyed in reverse order, so the client drops its connection before the server it
// talks to goes away.
struct Instance {
    std::unique_ptr<master::MasterServer> server;
    std::unique_ptr<httplib::Client> client;
};

// Each test gets a Redis of its own and starts as many servers on it as it needs. Requests go over
// real HTTP, so a match registered through one client and read through another can only have
// travelled by way of Redis.
class SharedHostListTest : public testing::Test {
protected:
    // GTEST_SKIP and FAIL both return from here, and the test body then does not run. TearDown
    // still does, with m_dir left empty.
    void SetUp() override {
        master::SetLogEnabled(false);
        std::string why;
        bool missing = false;
        if (!m_redis.start(why, missing)) {
            if (missing)
                GTEST_SKIP() << why;
            FAIL() << why;
        }
        // The process id and the Redis port keep tests running side by side out of each other's
        // directory.
        m_dir = std::filesystem::temp_directory_path() /
                ("cavewing-shared-list-" + std::to_string(::getpid()) + "-" + std::to_string(m_redis.port));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // The servers go first: they still use Redis and hold database files open in m_dir. The
        // error_code overload below keeps a failed removal from throwing.
        m_instances.clear();
        m_redis.stop();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    master::MasterConfig config(double expiry = 60.0) {
        master::MasterConfig c = master_test::TestConfig();
        c.udpPort = -1;
        c.redisHost = "127.0.0.1";
        c.redisPort = m_redis.port;
        c.registry.expirySeconds = expiry;
        // The file name counts the instances started so far: the first call gives master0.sqlite,
        // and a call after one startInstance gives master1.sqlite. Call config() anew for each
        // instance that needs a file of its own.
        c.dbFile = (m_dir / ("master" + std::to_string(m_instances.size()) + ".sqlite")).string();
        return c;
    }
    Instance& startInstance(const master::MasterConfig& c) {
        Instance i;
        i.server = std::make_unique<master::MasterServer>(c);
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns void and this function must return a
        // reference. A failed start is recorded and the test goes on.
        EXPECT_TRUE(i.server->start(error)) << error;
        i.client = std::make_unique<httplib::Client>("127.0.0.1", i.server->httpPort());
        // A registration is answered only after the game port was probed, so the client has to be
        // patient.
        i.client->set_read_timeout(10);
        m_instances.push_back(std::move(i));
        return m_instances.back();
    }

    static httplib::Params registration(int port, const std::string& name) {
        // The carets and brackets in the comment are there to show that such text comes back
        // unchanged through form encoding, Redis and JSON.
        return {{"gameType", kGame},
                {"name", name},
                {"comment", "Ann (3)^00^N^ANDROID^N"},
                {"port", std::to_string(port)},
                {"players", "1"},
                {"limit", "4"},
                {"useNat", "0"}};
    }
    // Registers through that client while the game host answers the port probe.
    static httplib::Result tryRegister(httplib::Client& client, GameHost& game, const std::string& name) {
        // Post blocks until the server has probed the game port, and that probe is answered only
        // while this thread polls the transport, so the request needs a thread of its own.
        // Capturing by reference works because get() below waits for it to end.
        auto pending = std::async(std::launch::async, [&] {
            return client.Post("/api/hosts/register", registration(game.port, name));
        });
        // The 2 ms wait doubles as the pause between polls.
        while (pending.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
            engine::TransportEvent e;
            // The events themselves are of no interest; polling is what lets the transport answer.
            while (game.transport.poll(e)) {
            }
        }
        return pending.get();
    }
    // For registrations that must succeed. A test that expects a refusal calls tryRegister, since
    // this one records a failure for any status but 200.
    static Json registerWith(httplib::Client& client, GameHost& game, const std::string& name) {
        auto res = tryRegister(client, game, name);
        EXPECT_TRUE(res);
        if (!res)
            return {};
        EXPECT_EQ(res->status, 200) << res->body;
        return Json::parse(res->body);
    }
    // Without an answer the result is an empty array, so callers may still call size() on it; the
    // failure is already recorded by then.
    static Json hosts(httplib::Client& client) {
        auto res = client.Get(std::string("/api/hosts?gameType=") + kGame);
        EXPECT_TRUE(res);
        if (!res)
            return Json::array();
        EXPECT_EQ(res->status, 200) << res->body;
        return Json::parse(res->body)["hosts"];
    }
    static int post(httplib::Client& client, const std::string& path, const httplib::Params& form) {
        auto res = client.Post(path, form);
        // No HTTP status is -1, so a request that got no answer fails whatever status the caller
        // expects.
        return res ? res->status : -1;
    }

    master_test::RedisServer m_redis;
    std::filesystem::path m_dir;
    std::deque<Instance> m_instances;  // references to earlier ones stay valid
};

TEST_F(SharedHostListTest, TwoServersAgreeOnRegistrationsHeartbeatsAndUnregistration) {
    Instance& a = startInstance(config());
    Instance& b = startInstance(config());
    GameHost game;
    const Json reg = registerWith(*a.client, game, "Ann's cave");
    const std::string id = reg["id"], token = reg["token"];

    Json onB = hosts(*b.client);
    ASSERT_EQ(onB.size(), 1u);
    EXPECT_EQ(onB[0]["id"], id);
    EXPECT_EQ(onB[0]["name"], "Ann's cave");
    EXPECT_EQ(onB[0]["address"], "127.0.0.1");
    EXPECT_EQ(onB[0]["port"], game.port);
    EXPECT_EQ(onB[0]["players"], 1);
    EXPECT_EQ(onB[0]["limit"], 4);
    EXPECT_EQ(onB[0]["comment"], "Ann (3)^00^N^ANDROID^N");
    EXPECT_LE(onB[0]["seconds"].get<long long>(), 2);
    EXPECT_EQ(hosts(*a.client), onB);
    // Its status page lists it too.
    EXPECT_NE(b.client->Get("/")->body.find("Ann&#39;s cave"), std::string::npos);

    // A second match through the other server gets an id of its own, listed after the first.
    const Json second = registerWith(*b.client, game, "Bob's cave");
    // Both matches come from the same game host, so address and port are equal; the second must
    // neither replace the first nor share its id.
    EXPECT_NE(second["id"], reg["id"]);
    ASSERT_EQ(hosts(*a.client).size(), 2u);
    EXPECT_EQ(hosts(*a.client)[1]["name"], "Bob's cave");

    // A heartbeat through B renews A's registration; a wrong token is refused by either.
    EXPECT_EQ(post(*b.client, "/api/hosts/heartbeat", {{"id", id}, {"token", token}, {"players", "3"}}), 200);
    // The player count sent through B is read back through A, so the heartbeat changed the shared
    // record and not a copy held by B.
    EXPECT_EQ(hosts(*a.client)[0]["players"], 3);
    EXPECT_EQ(post(*a.client, "/api/hosts/heartbeat", {{"id", id}, {"token", std::string(32, '0')}}), 403);
    // A token that is valid for another match is still wrong for this one.
    EXPECT_EQ(post(*a.client, "/api/hosts/unregister", {{"id", id}, {"token", second["token"]}}), 403);
    // An unknown id gives 404 and a known id with a wrong token 403, so a host can tell a vanished
    // match from a bad token.
    EXPECT_EQ(post(*a.client, "/api/hosts/heartbeat", {{"id", "999999"}, {"token", token}}), 404);

    // Unregistered through B, gone from A.
    EXPECT_EQ(post(*b.client, "/api/hosts/unregister", {{"id", id}, {"token", token}}), 200);
    Json left = hosts(*a.client);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["name"], "Bob's cave");
    // The right token no longer helps: the record is gone for both servers, so repeating the
    // request finds nothing.
    EXPECT_EQ(post(*a.client, "/api/hosts/unregister", {{"id", id}, {"token", token}}), 404);
}

// List answers are reused for a moment: a change through the server itself shows at once, one
// through the other server within the cache time.
TEST_F(SharedHostListTest, CachedListsCatchUpWithTheOtherServer) {
    master::MasterConfig c = config();
    // Long enough for B to serve a stale list, short against the 5 second deadline below.
    c.listCacheSeconds = 0.3;
    Instance& a = startInstance(c);
    Instance& b = startInstance(c);
    GameHost game;
    // Without this request B would have nothing cached, and the wait below would prove nothing.
    EXPECT_TRUE(hosts(*b.client).empty());  // now cached on B
    registerWith(*a.client, game, "through A");
    EXPECT_EQ(hosts(*a.client).size(), 1u);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (hosts(*b.client).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(hosts(*b.client).size(), 1u);
    registerWith(*b.client, game, "through B");
    // No wait here: B had just cached a list of one, and its own registration must make it drop
    // that.
    EXPECT_EQ(hosts(*b.client).size(), 2u);
}

TEST_F(SharedHostListTest, LimitsHoldAcrossServers) {
    master::MasterConfig c = config();
    // Both registrations come from 127.0.0.1. B has taken none itself, so it can refuse the second
    // only by counting A's in Redis.
    c.registry.maxPerAddress = 1;
    Instance& a = startInstance(c);
    Instance& b = startInstance(c);
    GameHost game;
    registerWith(*a.client, game, "first");
    auto res = tryRegister(*b.client, game, "second");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 429) << res->body;
    EXPECT_EQ(hosts(*b.client).size(), 1u);
}

// A load test's seed: many registrations sent together (in batches), each one as if it came
// alone, limits included; a match whose key died unswept frees its address's place.
TEST_F(SharedHostListTest, ManyRegistrationsAtOnceAsOneAfterAnother) {
    master::MasterConfig c = config();
    // Of the 600 records the first 520 fit, indexes 0 to 519, and the remaining 80 are refused.
    c.registry.maxPerAddress = 520;
    Instance& a = startInstance(c);
    Instance& b = startInstance(c);
    std::vector<master::HostRecord> records(600);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].gameType = kGame;
        records[i].name = "Seed " + std::to_string(i);
        records[i].address = "127.0.0.1";
        records[i].port = 20000 + static_cast<int>(i);
        records[i].limit = 4;
    }
    std::vector<std::string> tokens;
    // Calls the registry directly, so no port is probed. It writes the new ids into records, and
    // results and tokens run parallel to them by index.
    const auto results = a.server->registry().addMany(records, tokens, master::SteadySeconds());
    ASSERT_EQ(results.size(), records.size());
    ASSERT_EQ(tokens.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(results[i], i < 520 ? master::HostStore::AddResult::Added
                                      : master::HostStore::AddResult::TooManyFromAddress)
            << i;
        // A refused record keeps its place in tokens with an empty string, so later indexes do not
        // shift.
        EXPECT_EQ(tokens[i].empty(), i >= 520) << i;
    }
    const Json listed = hosts(*b.client);
    ASSERT_EQ(listed.size(), 520u);
    // Index 519 being the last seed shows that the list keeps the order of registration.
    EXPECT_EQ(listed[519]["name"], "Seed 519");
    EXPECT_EQ(listed[519]["id"], std::to_string(records[519].id));
    // The last batch's tokens are as good as any.
    EXPECT_EQ(post(*b.client, "/api/hosts/heartbeat",
                   {{"id", std::to_string(records[519].id)}, {"token", tokens[519]}}),
              200);

    engine::RedisClient redis;
    engine::RedisSettings settings;
    settings.port = m_redis.port;
    std::string error;
    ASSERT_TRUE(redis.connect(settings, error)) << error;
    engine::RedisReply reply;
    ASSERT_TRUE(redis.command({"DEL", "cavewing:hosts:host:" + std::to_string(records[0].id)}, reply, error));
    // DEL answers with the number of keys removed, so 1 proves the key name is right. Deleting
    // behind the registry's back leaves its other bookkeeping untouched, as an expired key would.
    ASSERT_EQ(reply.integer, 1);
    std::vector<master::HostRecord> one(1, records[0]);
    // The address stood at its limit of 520, so this is added only if the dead match is no longer
    // counted.
    EXPECT_EQ(a.server->registry().addMany(one, tokens, master::SteadySeconds())[0],
              master::HostStore::AddResult::Added);
}

TEST_F(SharedHostListTest, KilledServersMatchesStayListedUntilTheyExpire) {
    const std::string dbFile = (m_dir / "killed.sqlite").string();
    // A separate process, because SIGKILL must end it with no chance to unregister anything; a
    // server inside the test would run its destructor.
    master_test::ChildProcess killed;
    ASSERT_TRUE(
        killed.start({CAVEWING_MASTER_EXE, "--listen", "127.0.0.1:0", "--udp-port", "-1", "--db", dbFile,
                      "--geoip", "/nonexistent", "--rate-limit", "0", "--expiry", "1.5", "--probe-timeout",
                      "1", "--redis", "127.0.0.1:" + std::to_string(m_redis.port), "--quiet"}));
    std::string line;
    ASSERT_TRUE(killed.readLine(line, 10.0)) << "cavewing-master did not start";
    int port = 0;
    // The server was told to take port 0, so the real port is known only from this line.
    ASSERT_EQ(std::sscanf(line.c_str(), "LISTENING HTTP 127.0.0.1:%d", &port), 1) << line;
    httplib::Client toKilled("127.0.0.1", port);
    toKilled.set_read_timeout(10);

    // The same 1.5 second expiry as the killed server's, so both agree on when a match is over.
    Instance& other = startInstance(config(1.5));
    GameHost game;
    const Json reg = registerWith(toKilled, game, "Orphan");
    killed.kill(SIGKILL);

    // Still there: the registration lives in Redis, not in the process that took it.
    Json listed = hosts(*other.client);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], reg["id"]);
    // The survivor renews it as well as the dead one would have.
    EXPECT_EQ(post(*other.client, "/api/hosts/heartbeat", {{"id", reg["id"]}, {"token", reg["token"]}}), 200);

    // Without heartbeats it drops out once the expiry has passed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The heartbeat above renewed the match, so it lasts about 1.5 seconds more; the 10 second
    // deadline only bounds a failing run.
    while (!hosts(*other.client).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(hosts(*other.client).empty());
    // Even the right token gets 404 now: an expired match cannot be revived and has to be
    // registered again.
    EXPECT_EQ(post(*other.client, "/api/hosts/heartbeat", {{"id", reg["id"]}, {"token", reg["token"]}}), 404);
}

TEST_F(SharedHostListTest, RedisHoldsOnlyAHashOfTheToken) {
    Instance& a = startInstance(config());
    GameHost game;
    const Json reg = registerWith(*a.client, game, "Secretive");
    const std::string token = reg["token"];

    engine::RedisClient redis;
    engine::RedisSettings settings;
    settings.port = m_redis.port;
    std::string error;
    ASSERT_TRUE(redis.connect(settings, error)) << error;
    engine::RedisReply keys, value;
    // Every key is searched, not just the known ones, so a token stored under some new key would
    // be noticed too.
    ASSERT_TRUE(redis.command({"KEYS", "*"}, keys, error)) << error;
    ASSERT_FALSE(keys.elements.empty());
    bool sawHash = false;
    for (const engine::RedisReply& key : keys.elements) {
        // DUMP works on a value of any type, so strings, hashes and lists need no separate
        // handling.
        ASSERT_TRUE(redis.command({"DUMP", key.text}, value, error)) << error;
        EXPECT_EQ(value.text.find(token), std::string::npos) << key.text << " holds the token";
        if (key.text.find("host:") != std::string::npos) {
            ASSERT_TRUE(redis.command({"HGET", key.text, "tokenHash"}, value, error));
            EXPECT_EQ(value.text, master::TokenHash(token));
            sawHash = true;
            // Its key lives no longer than the expiry and a little grace.
            ASSERT_TRUE(redis.command({"PTTL", key.text}, value, error));
            // PTTL gives -1 for a key without expiry and -2 for a missing one, so a positive value
            // rules out both.
            EXPECT_GT(value.integer, 0);
            // In milliseconds: the 60 second expiry of config() plus at most 30 seconds.
            EXPECT_LE(value.integer, 90'000);
        }
    }
    // Guards against a loop that passed because no key matched "host:".
    EXPECT_TRUE(sawHash);
}

TEST_F(SharedHostListTest, LostRedisIsAnErrorNotAnEmptyList) {
    master::MasterConfig unreachable = config();
    // Nothing answers as Redis on this port, so start() must fail and name the reason instead of
    // running without a shared list.
    unreachable.redisPort = master_test::FreeTcpPort();
    master::MasterServer refused(unreachable);
    std::string error;
    EXPECT_FALSE(refused.start(error));
    EXPECT_NE(error.find("cannot reach Redis"), std::string::npos) << error;

    Instance& a = startInstance(config());
    m_redis.stop();
    auto res = a.client->Get(std::string("/api/hosts?gameType=") + kGame);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_NE(res->body.find("unavailable"), std::string::npos);
    // No match has this id, yet the answer must be 503 and not 404: a 404 would tell a host that
    // its match is gone when the server merely cannot look.
    EXPECT_EQ(post(*a.client, "/api/hosts/heartbeat", {{"id", "1"}, {"token", std::string(32, 'a')}}), 503);
}

// A plain TEST, without the fixture, so it also runs where redis-server is not installed.
TEST(TokenHashTest, MatchesSha256) {
    // The last text has 56 bytes; with the 0x80 byte and the 8 byte length that makes 65, one more
    // than a 64 byte block holds.
    const std::pair<const char*, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // the padding spills into a second block
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [text, hash] : cases)
        EXPECT_EQ(master::TokenHash(text), hash) << '"' << text << '"';
    // A long input of 16 blocks still gives 32 bytes, written as 64 hex digits.
    EXPECT_EQ(master::TokenHash(std::string(1000, 'a')).size(), 64u);
}

}  // namespace
