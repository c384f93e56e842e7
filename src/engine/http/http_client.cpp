/*
 * Runs HTTP requests on worker threads and hands the answers back on the thread that calls poll().
 * start() checks a request, notes it in m_pending and queues its job in Shared; a worker runs the
 * job without the lock and puts it in finished; poll() collects it, deliver() moves the results
 * into the state behind the caller's handle, and the callback runs last. The client's own lists
 * have no lock, so its calls must come from one thread. Without further poll() calls no answer or
 * callback arrives.
 */
#include "engine/http/http_client.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

#include "engine/http/detail/http_job.h"
#include "engine/http/detail/http_request_state.h"

namespace engine {
namespace {
// Aborted transfers return at once; only a name look-up cannot be interrupted.
constexpr auto kShutdownWait = std::chrono::milliseconds(1000);
}  // namespace

// What the workers share with the client. Held by shared pointer so that a worker left running
// at shutdown never touches a destroyed client.
struct HttpClient::Shared {
    // Guards every field below; a worker gives it up only while waiting or running a job.
    std::mutex mutex;
    std::condition_variable wake;    // workers: a job was queued, or stop
    std::condition_variable exited;  // the destructor: a worker ended
    std::deque<std::shared_ptr<detail::HttpJob>> queue;
    std::vector<std::shared_ptr<detail::HttpJob>> finished;
    std::vector<char> workerExited;
    int idleWorkers = 0;
    bool stopping = false;

    void work(size_t index) {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idleWorkers;
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            --idleWorkers;
            // Checked before the queue is read, so no further job is begun once shutdown has
            // started.
            if (stopping)
                break;
            std::shared_ptr<detail::HttpJob> job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            detail::runHttpJob(*job);
            lock.lock();
            finished.push_back(std::move(job));
        }
        workerExited[index] = 1;
        exited.notify_all();
    }
};

HttpClient::HttpClient(HttpSettings settings)
    : m_settings(std::move(settings)), m_shared(std::make_shared<Shared>()) {
    // With no worker allowed, enqueue() would start no thread and jobs would stay queued for good.
    m_settings.maxWorkers = std::max(1, m_settings.maxWorkers);
}

HttpClient::~HttpClient() {
    std::unique_lock lock(m_shared->mutex);
    m_shared->stopping = true;
    m_shared->queue.clear();
    lock.unlock();
    for (Pending& p : m_pending) {
        p.job->abort(detail::HttpAbort::Shutdown);
        if (!p.state->done) {
            // Dropped so that no callback runs during or after destruction; the handle still shows
            // a finished, failed request.
            p.state->onDone = nullptr;
            p.state->fail(detail::httpAbortText(detail::HttpAbort::Shutdown, 0.0));
        }
    }
    for (auto& state : m_readyCallbacks)
        state->onDone = nullptr;
    m_shared->wake.notify_all();

    lock.lock();
    const size_t count = m_workers.size();
    m_shared->exited.wait_for(lock, kShutdownWait, [&] {
        return std::all_of(m_shared->workerExited.begin(), m_shared->workerExited.end(),
                           [](char e) { return e; });
    });
    // Copied under the lock, since a late worker may still set its flag. A set flag means the
    // thread has nearly ended, so join() returns soon; the rest are detached, as joining them
    // could block far beyond the wait above.
    std::vector<char> exited = m_shared->workerExited;
    lock.unlock();
    for (size_t i = 0; i < count; ++i) {
        if (exited[i])
            m_workers[i].join();
        else
            m_workers[i].detach();  // keeps its own reference to the shared state
    }
}

bool HttpClient::httpsSupported() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    return true;
#else
    return false;
#endif
}

HttpRequest HttpClient::get(std::string_view url, double timeoutSeconds, HttpCallback onDone) {
    return start(url, false, {}, timeoutSeconds, std::move(onDone));
}

HttpRequest HttpClient::postForm(std::string_view url, const HttpFormFields& fields, double timeoutSeconds,
                                 HttpCallback onDone) {
    return start(url, true, formUrlEncode(fields), timeoutSeconds, std::move(onDone));
}

HttpRequest HttpClient::start(std::string_view url, bool post, std::string formBody, double timeoutSeconds,
                              HttpCallback onDone) {
    auto state = std::make_shared<detail::HttpRequestState>();
    state->onDone = std::move(onDone);

    auto job = std::make_shared<detail::HttpJob>();
    std::string error;
    if (!parseHttpUrl(url, job->url, error))
        return failAtOnce(std::move(state), "bad URL: " + error);
    if (job->url.https && !httpsSupported())
        return failAtOnce(std::move(state), "https:// is not supported by this build");
    // A NaN would pass through the std::min below and has no valid conversion to clock ticks.
    if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0.0)
        return failAtOnce(std::move(state), "the timeout must be a positive number of seconds");

    job->timeoutSeconds = std::min(timeoutSeconds, m_settings.maxTimeoutSeconds);
    // Counted from now, so time spent waiting in the queue uses up the timeout too.
    job->deadline =
        detail::HttpJob::Clock::now() + std::chrono::duration_cast<detail::HttpJob::Clock::duration>(
                                            std::chrono::duration<double>(job->timeoutSeconds));
    job->post = post;
    job->formBody = std::move(formBody);
    job->maxBodyBytes = m_settings.maxBodyBytes;
    job->userAgent = m_settings.userAgent;

    state->job = job;
    // deliver() finds the state through this entry and ignores a job that has none.
    m_pending.push_back({state, job});
    enqueue(std::move(job));
    return HttpRequest(std::move(state));
}

// The callback waits for a later poll() instead of running inside get() or postForm(), just as it
// does for a request that went to a worker.
HttpRequest HttpClient::failAtOnce(std::shared_ptr<detail::HttpRequestState> state, std::string error) {
    state->fail(std::move(error));
    m_readyCallbacks.push_back(state);
    return HttpRequest(std::move(state));
}

void HttpClient::enqueue(std::shared_ptr<detail::HttpJob> job) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->queue.push_back(std::move(job));
    // The new job is already counted: with one idle worker, a queue of 1 starts no thread and a
    // queue of 2 does, as long as maxWorkers is not reached.
    const bool needWorker = static_cast<int>(m_shared->queue.size()) > m_shared->idleWorkers &&
                            static_cast<int>(m_workers.size()) < m_settings.maxWorkers;
    if (needWorker) {
        const size_t index = m_workers.size();
        // Added before the thread starts because the worker sets the flag at its index; the thread
        // cannot get past the lock until this method returns.
        m_shared->workerExited.push_back(0);
        try {
            m_workers.emplace_back([shared = m_shared, index] { shared->work(index); });
        } catch (const std::system_error&) {
            m_shared->workerExited.pop_back();
            // If other workers exist, the job stays queued for one of them.
            if (m_workers.empty()) {
                // No thread at all: fail the job as a finished one, delivered by the next poll().
                std::shared_ptr<detail::HttpJob> failed = std::move(m_shared->queue.back());
                m_shared->queue.pop_back();
                failed->error = "no worker thread could be started for the request";
                m_shared->finished.push_back(std::move(failed));
            }
        }
    }
    m_shared->wake.notify_one();
}

// Leaves out requests that failed at once, which wait in m_readyCallbacks.
size_t HttpClient::answersWaiting() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->finished.size();
}

void HttpClient::poll() {
    if (m_polling)
        return;  // a callback that polls again would run callbacks out of order
    m_polling = true;
    {
        std::lock_guard lock(m_shared->mutex);
        m_arrived.swap(m_shared->finished);
    }
    for (const auto& job : m_arrived)
        deliver(job);
    m_arrived.clear();

    const auto now = detail::HttpJob::Clock::now();
    // Comes after delivery, so an answer already collected is not timed out. An aborted job stays
    // in m_pending until a worker hands it back.
    for (const Pending& p : m_pending)
        if (now >= p.job->deadline && p.job->abortReason() == detail::HttpAbort::None)
            p.job->abort(detail::HttpAbort::Timeout);

    // Swapped out because a callback may start a request that fails at once and adds to
    // m_readyCallbacks; that one waits for the next poll().
    m_runningCallbacks.swap(m_readyCallbacks);
    for (auto& state : m_runningCallbacks) {
        // Moved out first: the callback may drop the last other handle, or cancel.
        HttpCallback callback = std::move(state->onDone);
        state->onDone = nullptr;
        if (callback)
            callback(HttpRequest(state));
    }
    m_runningCallbacks.clear();
    m_polling = false;
}

void HttpClient::deliver(const std::shared_ptr<detail::HttpJob>& job) {
    auto it =
        std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.job == job; });
    if (it == m_pending.end())
        return;
    std::shared_ptr<detail::HttpRequestState> state = std::move(it->state);
    *it = std::move(m_pending.back());
    m_pending.pop_back();
    if (state->done)
        return;  // cancelled meanwhile
    state->done = true;
    state->ok = job->ok;
    state->status = job->status;
    state->body = std::move(job->body);
    state->error = std::move(job->error);
    state->job.reset();
    m_readyCallbacks.push_back(std::move(state));
}

}  // namespace engine
