#pragma once
// One request as the worker threads see it. Engine-internal: only the http module uses it.
// The fields above the line are fixed before the job is queued; the results are written by
// the worker and read by the main thread only after the client's queue has handed the job
// back, so the queue's lock orders them. Aborts may come from any thread.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "engine/http/http_url.h"

namespace engine::detail {

enum class HttpAbort : int { None = 0, Cancelled, Timeout, Shutdown };

class HttpJob {
public:
    using Clock = std::chrono::steady_clock;

    HttpUrl url;
    bool post = false;
    std::string formBody;
    Clock::time_point deadline;
    double timeoutSeconds = 0.0;
    size_t maxBodyBytes = 0;
    std::string userAgent;
    // ------------------------------------------------------------------ results
    bool ok = false;
    int status = 0;
    std::string body;
    std::string error;

    HttpJob() = default;
    HttpJob(const HttpJob&) = delete;
    HttpJob& operator=(const HttpJob&) = delete;
    ~HttpJob();

    // The first reason wins. Shuts down the job's open sockets so that a worker blocked in
    // connect or read returns at once instead of at its timeout.
    void abort(HttpAbort reason);
    HttpAbort abortReason() const { return static_cast<HttpAbort>(m_abort.load(std::memory_order_acquire)); }

    // Worker side: a socket the HTTP library has just made for this job, and the end of the
    // transfer. The job keeps a duplicate of each socket, so the number cannot be reused by
    // another connection while an abort may still shut it down.
    void adoptSocket(int fd);
    void releaseSockets();

private:
    void shutDown(int fd) const;

    std::atomic<int> m_abort{0};
    std::mutex m_socketMutex;
    std::vector<int> m_sockets;
};

// Runs the job to its end on the calling (worker) thread and fills in its results.
void runHttpJob(HttpJob& job);

// Text for a job that never ran or whose transfer was abandoned.
std::string httpAbortText(HttpAbort reason, double timeoutSeconds);

}  // namespace engine::detail
