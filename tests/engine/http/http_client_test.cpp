// The client against servers on 127.0.0.1 only: cpp-httplib's server for well-behaved answers,
// and a raw socket server for answers no well-behaved server sends.
#include "engine/http/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Lets slow handlers end when the test is over instead of after their full wait.
class Gate {
public:
    // The flag is set under the mutex, so a waiter can't miss the notification between testing the
    // flag and going to sleep. Once open the gate stays open, and later waits return at once.
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    bool isOpen() {
        std::lock_guard lock(m_mutex);
        return m_open;
    }
    // Returns when the gate opens or after `most`, whichever comes first; the predicate also
    // covers spurious wakeups. The caller isn't told which it was and can ask isOpen().
    void waitOpen(std::chrono::milliseconds most) {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, most, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Port 0 leaves the choice of a free port to the kernel, so tests do not compete for a fixed
// number; getsockname tells which port was picked.
sockaddr_in loopback(uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// A loopback port with nothing listening: bound once, then closed.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Accepts one connection on 127.0.0.1, reads the request head, then runs a script on the socket.
class RawServer {
public:
    using Script = std::function<void(int fd, const std::atomic<bool>& stop)>;
    // The socket is bound and listening before the thread starts, so url() is valid as soon as the
    // constructor returns, and a client that connects early waits in the kernel's queue until
    // accept().
    explicit RawServer(Script script) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = loopback(0);
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(m_listen, 4), 0);
        socklen_t length = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this, script = std::move(script)] {
            // Waits at most 5 s for a client. Without the limit a test that fails before
            // connecting would leave the destructor stuck in join().
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1)
                return;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            std::string head;
            char buffer[512];
            // The head may arrive in several pieces, so the blank line is searched for in all that
            // was collected, up to 64 KiB. If the client stalls or hangs up, the loop ends and the
            // script still runs.
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                pollfd q{fd, POLLIN, 0};
                if (::poll(&q, 1, 5000) != 1)
                    break;
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                head.append(buffer, static_cast<size_t>(n));
            }
            script(fd, m_stop);
            ::close(fd);
        });
    }
    ~RawServer() {
        // The flag goes first so that a script in a long loop can end early; then the thread is
        // joined, and only after that is the listening socket closed, since the thread uses it.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    std::string url(const char* path = "/") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    static bool send(int fd, const std::string& text) {
        // MSG_NOSIGNAL turns writing to a connection the client has closed into an error instead
        // of a SIGPIPE, which would end the whole test program. A partial write counts as failure
        // too.
        return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

private:
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Holds both the raw body, which shows the order of the fields, and the decoded parameters, which
// show their values.
struct FormSeen {
    std::string contentType;
    std::string body;
    httplib::Params params;
};

// Runs a real server on its own thread for each test. Handlers run on the server's threads while
// the test reads their counters and the form, which is why those are atomic or guarded by a mutex.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            // Counts /hello requests only, so a test can show that none of them reached the
            // server.
            m_hits++;
            res.set_content("hello body", "text/plain");
        });
        m_server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("i"), "text/plain");
        });
        m_server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            // A 204 answer must have no body, so none is set for it.
            if (res.status != 204)
                res.set_content("status page", "text/plain");
        });
        m_server.Get(R"(/big/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        m_server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const size_t total = std::stoul(req.matches[1]);
            // Called again and again with the number of bytes sent so far: a total of 1024 goes
            // out as ten pieces of 100 and one of 24. Chunked answers announce no length, so the
            // client finds out the size only while reading.
            res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                const std::string piece(std::min<size_t>(100, total - offset), 'x');
                return sink.write(piece.data(), piece.size());
            });
        });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the wait, so waitForSlowRequests can tell that the request has
            // arrived while its answer is still held back.
            m_slowEntered++;
            m_gate.waitOpen(15000ms);  // longer than any poll limit below
            res.set_content("late", "text/plain");
        });
        // One byte each 50 ms: no single read waits long, only the whole answer does.
        m_server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                // Without the gate this would run for 100 * 50 ms = 5 s; opening it ends the
                // answer at the next call.
                if (offset >= 100 || m_gate.isOpen()) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(50ms);
                return sink.write("x", 1);
            });
        });
        m_server.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_formMutex);
            m_form = {req.get_header_value("Content-Type"), req.body, req.params};
            res.set_content("OK", "text/plain");
        });
        // Binding comes first and apart from listening, so the port number is known before the
        // server thread starts.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_serverThread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits up to one second for the server to run, so that no test sends its request too
        // early and TearDown stops a server that has really started.
        for (int i = 0; i < 500 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(2ms);
        ASSERT_TRUE(m_server.is_running());
    }
    void TearDown() override {
        // The gate must open before the server stops, otherwise the join would wait for slow
        // handlers to sit out their time. The thread may not exist if SetUp gave up early, hence
        // the joinable() check.
        m_gate.open();
        m_server.stop();
        if (m_serverThread.joinable())
            m_serverThread.join();
    }

    // True once the server is inside `count` slow handlers, so those requests are in flight.
    bool waitForSlowRequests(int count) {
        // The deadline keeps a test from hanging when fewer requests than expected arrive; the
        // count is checked once more at the end.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (m_slowEntered.load() < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(2ms);
        return m_slowEntered.load() >= count;
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // Polls like a frame loop would until the request is done; false if it never is.
    static bool pollUntilDone(engine::HttpClient& client, const engine::HttpRequest& request,
                              std::chrono::milliseconds most = 5000ms) {
        // The request becomes done through poll(), so waiting without calling it would run into
        // the deadline. The steady clock is used because changes to the system time do not move
        // it.
        const auto end = std::chrono::steady_clock::now() + most;
        while (!request.isDone() && std::chrono::steady_clock::now() < end) {
            client.poll();
            std::this_thread::sleep_for(2ms);
        }
        return request.isDone();
    }

    httplib::Server m_server;
    std::thread m_serverThread;
    int m_port = 0;
    Gate m_gate;
    std::atomic<int> m_hits{0};
    std::atomic<int> m_slowEntered{0};
    std::mutex m_formMutex;
    FormSeen m_form;
};

TEST_F(HttpClientTest, GetAnswerReachesTheHandleOnlyInPollOnTheCallingThread) {
    engine::HttpClient client;
    int calls = 0;
    std::thread::id callbackThread;
    engine::HttpRequest request = client.get(url("/hello"), 5.0, [&](const engine::HttpRequest& done) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        EXPECT_TRUE(done.succeeded());
    });
    ASSERT_TRUE(request.valid());

    const auto end = std::chrono::steady_clock::now() + 5s;
    // Waits for the answer without calling poll(), to catch the moment when it has arrived but has
    // not been handed over. The state of the handle is then checked on both sides of the poll()
    // call.
    while (client.answersWaiting() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(2ms);
    ASSERT_EQ(client.answersWaiting(), 1u);
    EXPECT_FALSE(request.isDone()) << "an answer must wait for poll()";
    EXPECT_EQ(calls, 0);

    client.poll();
    ASSERT_TRUE(request.isDone());
    EXPECT_TRUE(request.succeeded());
    EXPECT_EQ(request.status(), 200);
    EXPECT_EQ(request.body(), "hello body");
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(client.pendingCount(), 0u);

    client.poll();
    EXPECT_EQ(calls, 1) << "a callback runs once";
    EXPECT_EQ(m_hits.load(), 1);
}

TEST_F(HttpClientTest, FormPostSendsOrderedFieldsUrlEncoded) {
    engine::HttpClient client;
    // The values hold characters that have a meaning in an encoded form, such as & and =, along
    // with a line break, UTF-8 text and an empty value. A plus sign left unescaped would come back
    // as a space.
    const engine::HttpFormFields fields = {
        {"name", "A&B=C D+E"},
        {"eMail", "pil\xc3\xb6t@\xe4\xbe\x8b\xe3\x81\x88.jp"},
        {"message", "line 1\nline 2: 100% sure?#"},
        {"empty", ""},
    };
    engine::HttpRequest request = client.postForm(url("/form"), fields, 5.0);
    ASSERT_TRUE(pollUntilDone(client, request));
    ASSERT_TRUE(request.succeeded()) << request.error();
    EXPECT_EQ(request.body(), "OK");

    std::lock_guard lock(m_formMutex);
    EXPECT_EQ(m_form.contentType, "application/x-www-form-urlencoded");
    for (const auto& [name, value] : fields) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_form.params.count(name), 1u);
        EXPECT_EQ(m_form.params.find(name)->second, value);
    }
    // Equal sizes rule out extra fields, for example a value split in two at an unescaped &.
    EXPECT_EQ(m_form.params.size(), fields.size());
    // Order is read from the raw body, because the server's parameter map sorts by name and would
    // put eMail before name.
    EXPECT_LT(m_form.body.find("name="), m_form.body.find("&eMail="));
    EXPECT_LT(m_form.body.find("&eMail="), m_form.body.find("&message="));
}

TEST_F(HttpClientTest, OnlyTwoHundredsSucceedAndTheStatusIsKept) {
    struct Case {
        int status;
        bool ok;
    };
    engine::HttpClient client;
    for (const Case c : {Case{204, true}, Case{302, false}, Case{404, false}, Case{500, false}}) {
        SCOPED_TRACE(c.status);
        engine::HttpRequest request = client.get(url("/status/" + std::to_string(c.status)), 5.0);
        ASSERT_TRUE(pollUntilDone(client, request));
        EXPECT_EQ(request.succeeded(), c.ok);
        EXPECT_EQ(request.status(), c.status);
        if (c.ok) {
            EXPECT_EQ(request.error(), "");
        } else {
            // A failed status is still a complete answer: the code appears in the error text and
            // the server's page stays readable in the body.
            EXPECT_NE(request.error().find(std::to_string(c.status)), std::string::npos) << request.error();
            EXPECT_EQ(request.body(), "status page");
        }
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAFailure) {
    engine::HttpClient client;
    // The port was free a moment ago and is now closed, so the connection is refused at once
    // instead of running into the timeout.
    const int port = closedPort();
    std::vector<engine::HttpRequest> requests = {
        client.get("http://127.0.0.1:" + std::to_string(port) + "/", 5.0),
        client.postForm("http://127.0.0.1:" + std::to_string(port) + "/form", {{"a", "b"}}, 5.0),
    };
    for (const auto& request : requests) {
        ASSERT_TRUE(pollUntilDone(client, request));
        EXPECT_FALSE(request.succeeded());
        // Status 0 means that no HTTP answer was received.
        EXPECT_EQ(request.status(), 0);
        EXPECT_NE(request.error().find("cannot connect"), std::string::npos) << request.error();
    }
}

TEST_F(HttpClientTest, AnswersSlowerThanTheTimeoutFailAsTimeouts) {
    engine::HttpClient client;
    // A silent server, one that trickles its body, and one that trickles its header: only the
    // first is caught by a per-read timeout, the others need the request's own deadline.
    RawServer slowHeader([](int fd, const std::atomic<bool>& stop) {
        RawServer::send(fd, "HTTP/1.1 200 OK\r\n");
        // Checks `stop` on each round, so the server's destructor doesn't have to wait out the
        // full 5 s. A failed send means the client has given up.
        for (int i = 0; i < 100 && !stop; ++i) {
            std::this_thread::sleep_for(50ms);
            if (!RawServer::send(fd, "X-Slow: y\r\n"))
                break;
        }
    });
    const std::string urls[] = {url("/slow"), url("/trickle"), slowHeader.url()};
    for (const std::string& u : urls) {
        SCOPED_TRACE(u);
        // The timeout of 0.3 s covers the whole request. The trickling answers send something each
        // 50 ms and would take about 5 s, so a limit on single reads would not trip.
        engine::HttpRequest request = client.get(u, 0.3);
        ASSERT_TRUE(pollUntilDone(client, request));
        EXPECT_FALSE(request.succeeded());
        EXPECT_NE(request.error().find("timed out"), std::string::npos) << request.error();
    }
}

TEST(HttpClientRaw, AnswerCutShortIsAFailure) {
    RawServer server([](int fd, const std::atomic<bool>&) {
        // Announces 100 bytes, sends 9, and the connection is closed when the script returns.
        RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
    });
    engine::HttpClient client;
    engine::HttpRequest request = client.get(server.url(), 5.0);
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!request.isDone() && std::chrono::steady_clock::now() < end) {
        client.poll();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(request.isDone());
    EXPECT_FALSE(request.succeeded());
    // The header did arrive, so its status is kept although the request failed: succeeded() can't
    // be worked out from status() alone.
    EXPECT_EQ(request.status(), 200);
    EXPECT_FALSE(request.error().empty());
}

TEST_F(HttpClientTest, AnswersLargerThanTheLimitFail) {
    engine::HttpSettings settings;
    // The limit itself is still allowed: 1024 bytes pass and 1025 fail.
    settings.maxBodyBytes = 1024;
    engine::HttpClient client(settings);
    // The announced length does not fit in 64 bits. It must count as too large, not be cut down to
    // some smaller number that would pass.
    RawServer hugeClaim([](int fd, const std::atomic<bool>&) {
        RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nxx");
    });
    struct Case {
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {url("/big/1024"), true},      {url("/chunked/1024"), true}, {url("/big/1025"), false},
        {url("/chunked/5000"), false}, {hugeClaim.url(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        engine::HttpRequest request = client.get(c.url, 5.0);
        ASSERT_TRUE(pollUntilDone(client, request));
        EXPECT_EQ(request.succeeded(), c.ok) << request.error();
        if (c.ok) {
            EXPECT_EQ(request.body(), std::string(1024, 'x'));
        } else {
            EXPECT_NE(request.error().find("too large"), std::string::npos) << request.error();
            // An oversized answer leaves no part of the body behind, unlike a failed status, which
            // keeps its page.
            EXPECT_EQ(request.body(), "");
        }
    }
}

TEST_F(HttpClientTest, BadUrlsAndTimeoutsFailAtOnceWithTheCallbackInPoll) {
    engine::HttpClient client;
    int calls = 0;
    auto count = [&](const engine::HttpRequest& r) {
        ++calls;
        EXPECT_FALSE(r.succeeded());
    };
    // In order: no scheme, a space in the path, a line break that would start a header of its own,
    // an unsupported scheme, no host, and then timeouts of zero, below zero and not a number. The
    // last needs a check of its own, as comparisons such as nan <= 0 are false.
    std::vector<engine::HttpRequest> requests = {
        client.get("127.0.0.1/hello", 5.0, count),
        client.get("http://127.0.0.1:" + std::to_string(m_port) + "/hel lo", 5.0, count),
        client.get("http://127.0.0.1:" + std::to_string(m_port) + "/x\r\nHost: other", 5.0, count),
        client.get("gopher://127.0.0.1/", 5.0, count),
        client.postForm("http:///form", {{"a", "b"}}, 5.0, count),
        client.get(url("/hello"), 0.0, count),
        client.get(url("/hello"), -1.0, count),
        client.get(url("/hello"), std::nan(""), count),
    };
    // These handles are finished before any poll(), unlike those of requests that were sent; only
    // the callback waits.
    for (const auto& request : requests) {
        EXPECT_TRUE(request.isDone());
        EXPECT_FALSE(request.succeeded());
        EXPECT_EQ(request.status(), 0);
        EXPECT_FALSE(request.error().empty());
    }
    EXPECT_EQ(calls, 0) << "callbacks run in poll(), never inside the call";
    // A single poll() must deliver all the waiting callbacks, not one per call.
    client.poll();
    EXPECT_EQ(calls, static_cast<int>(requests.size()));
    EXPECT_EQ(m_hits.load(), 0) << "nothing was sent";
}

TEST_F(HttpClientTest, HttpsToAPlainServerFailsCleanly) {
    engine::HttpClient client;
    // The client starts a TLS handshake with a server that speaks plain HTTP. The error text is
    // left open; it just must not be empty.
    engine::HttpRequest request = client.get("https://127.0.0.1:" + std::to_string(m_port) + "/hello", 5.0);
    ASSERT_TRUE(pollUntilDone(client, request));
    EXPECT_FALSE(request.succeeded());
    EXPECT_FALSE(request.error().empty());
}

TEST_F(HttpClientTest, ManyConcurrentRequestsAllComplete) {
    engine::HttpClient client;
    constexpr int kCount = 40;
    std::vector<engine::HttpRequest> requests;
    int callbacks = 0;
    // Each request carries its own number, which the server echoes, so an answer handed to the
    // wrong handle would show in the body.
    for (int i = 0; i < kCount; ++i)
        requests.push_back(client.get(url("/echo?i=" + std::to_string(i)), 10.0,
                                      [&](const engine::HttpRequest&) { ++callbacks; }));
    for (int i = 0; i < kCount; ++i) {
        // Polling for one request also completes others whose answers have come in, so later
        // rounds may find theirs already done. The order of completion does not matter.
        ASSERT_TRUE(pollUntilDone(client, requests[i], 10000ms)) << i;
        EXPECT_TRUE(requests[i].succeeded()) << requests[i].error();
        EXPECT_EQ(requests[i].body(), std::to_string(i));
    }
    EXPECT_EQ(callbacks, kCount);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, CancelEndsTheRequestAndFreesItsWorker) {
    engine::HttpSettings settings;
    // With a single worker the next request can't start until the cancelled one has let go of it.
    settings.maxWorkers = 1;
    engine::HttpClient client(settings);
    bool cancelledCallbackRan = false;
    engine::HttpRequest slow =
        client.get(url("/slow"), 30.0, [&](const engine::HttpRequest&) { cancelledCallbackRan = true; });
    // The request has to be on the wire first; cancelling one that is still queued would not show
    // that a busy worker is freed.
    ASSERT_TRUE(waitForSlowRequests(1));
    client.poll();
    slow.cancel();
    // Cancelling takes effect at once, without a poll() in between.
    EXPECT_TRUE(slow.isDone());
    EXPECT_FALSE(slow.succeeded());
    EXPECT_EQ(slow.error(), "cancelled");

    // With the worker still stuck on the slow answer this would wait out its 30 s.
    engine::HttpRequest next = client.get(url("/hello"), 30.0);
    ASSERT_TRUE(pollUntilDone(client, next, 5000ms));
    EXPECT_TRUE(next.succeeded()) << next.error();
    // Polls have run since the cancellation, so a late result of the broken-off transfer must not
    // have replaced the error or called the callback.
    EXPECT_EQ(slow.error(), "cancelled");
    EXPECT_FALSE(cancelledCallbackRan);
}

TEST_F(HttpClientTest, DestroyingTheClientWithRequestsInFlightEndsThemPromptly) {
    // Declared outside the inner block, so the handles outlive the client and can still be asked
    // for their state after it is gone.
    std::vector<engine::HttpRequest> requests;
    bool callbackRan = false;
    const auto started = std::chrono::steady_clock::now();
    {
        engine::HttpClient client;
        for (int i = 0; i < 8; ++i)  // four in flight, four queued
            requests.push_back(
                client.get(url("/slow"), 30.0, [&](const engine::HttpRequest&) { callbackRan = true; }));
        // Four requests must have reached the server, so that the destructor meets running
        // transfers as well as queued ones.
        ASSERT_TRUE(waitForSlowRequests(4));
        client.poll();
    }
    // A hang guard, not a measurement: waiting for the requests' own timeouts would take 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    // No poll() can come after the client is gone, so its destructor has to finish every handle
    // itself, and it does so without running the callbacks.
    for (const auto& request : requests) {
        EXPECT_TRUE(request.isDone());
        EXPECT_FALSE(request.succeeded());
        EXPECT_NE(request.error().find("shut down"), std::string::npos) << request.error();
    }
    EXPECT_FALSE(callbackRan);
}

TEST(HttpRequestHandle, EmptyHandleIsAFinishedFailure) {
    // A handle that belongs to no request reports itself as done, so a loop waiting for isDone()
    // ends at once. It still carries an error text, and cancelling it must do no harm.
    engine::HttpRequest empty;
    EXPECT_FALSE(empty.valid());
    EXPECT_TRUE(empty.isDone());
    EXPECT_FALSE(empty.succeeded());
    EXPECT_FALSE(empty.error().empty());
    empty.cancel();
}

}  // namespace
