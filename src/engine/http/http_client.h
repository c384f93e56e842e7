#pragma once
// Asynchronous HTTP GET and form POST. The application makes one client, provides it as a
// service and calls poll() once per frame on the main thread; requests run on worker threads
// and their answers (and callbacks) reach game code only inside poll().
//
// Workers: a small pool (maxWorkers, started as requests need them) fed by one queue. The game
// issues a handful of requests at a time, so a pool bounds the threads whatever game code
// does, and a slow server holds one worker, not the whole client. A request's timeout counts
// from the call that issued it, so one that waits in the queue still ends on time.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/http/http_request.h"
#include "engine/http/http_url.h"

namespace engine {

namespace detail {
class HttpJob;
}

struct HttpSettings {
    // Longer answers fail, so a hostile server cannot exhaust memory.
    size_t maxBodyBytes = 1024 * 1024;
    int maxWorkers = 4;
    // Longer timeouts are shortened to this, so that no request can hold a worker for long.
    double maxTimeoutSeconds = 120.0;
    std::string userAgent = "Cavewing";
};

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    // Aborts every request (their handles fail with "the HTTP client was shut down", no
    // callbacks run) and waits a bounded time for the workers; one still stuck in a name
    // look-up is left to end by itself, holding nothing of this object.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Both return at once. A malformed URL or a timeout that is not a positive number fails
    // at once (the handle is done); its callback, like every callback, runs in poll().
    HttpRequest get(std::string_view url, double timeoutSeconds, HttpCallback onDone = {});
    HttpRequest postForm(std::string_view url, const HttpFormFields& fields, double timeoutSeconds,
                         HttpCallback onDone = {});

    // Main thread, once per frame: hands finished answers to their handles, runs callbacks,
    // and aborts requests that have run past their timeout.
    void poll();

    // Requests issued and not yet handed over by poll().
    size_t pendingCount() const { return m_pending.size() + m_readyCallbacks.size(); }
    // Answers that workers have finished and the next poll() will hand over.
    size_t answersWaiting() const;

    const HttpSettings& settings() const { return m_settings; }
    static bool httpsSupported();

private:
    struct Shared;
    struct Pending {
        std::shared_ptr<detail::HttpRequestState> state;
        std::shared_ptr<detail::HttpJob> job;
    };

    HttpRequest start(std::string_view url, bool post, std::string formBody, double timeoutSeconds,
                      HttpCallback onDone);
    HttpRequest failAtOnce(std::shared_ptr<detail::HttpRequestState> state, std::string error);
    void enqueue(std::shared_ptr<detail::HttpJob> job);
    void deliver(const std::shared_ptr<detail::HttpJob>& job);

    HttpSettings m_settings;
    std::shared_ptr<Shared> m_shared;
    std::vector<std::thread> m_workers;
    // Main-thread only; the spare vectors are reused by poll() so a frame allocates nothing.
    std::vector<Pending> m_pending;
    std::vector<std::shared_ptr<detail::HttpRequestState>> m_readyCallbacks;
    std::vector<std::shared_ptr<detail::HttpRequestState>> m_runningCallbacks;
    std::vector<std::shared_ptr<detail::HttpJob>> m_arrived;
    bool m_polling = false;
};

}  // namespace engine
