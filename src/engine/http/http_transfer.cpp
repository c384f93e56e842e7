// One transfer through cpp-httplib, on a worker thread.
#include <httplib.h>

#include <charconv>
#include <memory>

#include "engine/http/detail/http_job.h"

namespace engine::detail {
namespace {

// A read that ends this close to the deadline ended because of it.
constexpr auto kDeadlineSlack = std::chrono::milliseconds(25);

std::string tooLargeText(size_t limit) {
    return "the answer is too large (more than " + std::to_string(limit) + " bytes)";
}

// Asked only once an abort, the size limit and the deadline are ruled out as the cause.
std::string transportErrorText(httplib::Error error, const HttpUrl& url) {
    const std::string where = url.host + ":" + std::to_string(url.port);
    switch (error) {
        case httplib::Error::Connection:
            return "cannot connect to " + where + " (refused, unreachable or unknown host)";
        case httplib::Error::Read:
            return "the connection to " + where + " was lost while reading the answer";
        case httplib::Error::Write:
            return "the connection to " + where + " was lost while sending the request";
        case httplib::Error::SSLConnection:
            return "the secure connection to " + where + " failed";
        case httplib::Error::SSLLoadingCerts:
            return "the trusted certificates could not be loaded";
        case httplib::Error::SSLServerVerification:
            return "the certificate of " + where + " is not trusted";
        default:
            return "the request to " + where + " failed (" + httplib::to_string(error) + ")";
    }
}

// A null result means that error has been filled in, so the caller can return without adding a
// reason.
std::unique_ptr<httplib::ClientImpl> makeClient(const HttpUrl& url, std::string& error) {
    if (!url.https)
        return std::make_unique<httplib::ClientImpl>(url.host, url.port);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    (void)error;
    // Server certificates are verified against the system's trusted roots (the library's default).
    return std::make_unique<httplib::SSLClient>(url.host, url.port);
#else
    error = "https:// is not supported by this build";
    return nullptr;
#endif
}

// Refuses an oversized answer at its header, before any body is read. With a limit of 1048576, a
// declared 1048577 is refused and 1048576 passes; a number too big for the type counts as too
// large. A missing or non-numeric length returns false and leaves the limit to the receiver's
// running count.
bool declaredLengthExceeds(const httplib::Response& res, size_t limit) {
    if (!res.has_header("Content-Length"))
        return false;
    const std::string value = res.get_header_value("Content-Length");
    unsigned long long length = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    return ec == std::errc::result_out_of_range || (ec == std::errc() && length > limit);
}

}  // namespace

// Blocks the worker until the transfer ends and leaves the outcome in the job's result fields.
// Wherever ok stays false, error gets a reason.
void runHttpJob(HttpJob& job) {
    using Clock = HttpJob::Clock;
    job.ok = false;
    job.status = 0;
    job.body.clear();
    job.error.clear();

    // A job aborted while still queued ends here, before any connection is opened.
    if (job.abortReason() != HttpAbort::None) {
        job.error = httpAbortText(job.abortReason(), job.timeoutSeconds);
        return;
    }
    const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(job.deadline - Clock::now());
    if (remaining.count() <= 0) {  // waited in the queue for all of its time
        job.error = httpAbortText(HttpAbort::Timeout, job.timeoutSeconds);
        return;
    }

    std::unique_ptr<httplib::ClientImpl> client = makeClient(job.url, job.error);
    if (!client)
        return;
    // The library's timeouts count per step (connect, each read); the total deadline is kept
    // by the receiver below and by the client's poll, which aborts overdue jobs.
    const time_t sec = static_cast<time_t>(remaining.count() / 1000000);
    // 2500000 microseconds left become 2 s and 500000 us.
    const time_t usec = static_cast<time_t>(remaining.count() % 1000000);
    client->set_connection_timeout(sec, usec);
    client->set_read_timeout(sec, usec);
    client->set_write_timeout(sec, usec);
    client->set_keep_alive(false);
    client->set_follow_location(false);
    client->set_url_encode(false);  // the target was checked when parsed; re-encoding would change "+"
    // The job keeps a duplicate of the descriptor, so abort() on another thread can shut the
    // connection down while send() blocks here.
    client->set_socket_options([&job](socket_t fd) { job.adoptSocket(fd); });

    httplib::Request req;
    req.method = job.post ? "POST" : "GET";
    req.path = job.url.target;
    req.headers.emplace("User-Agent", job.userAgent);
    if (job.post) {
        req.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
        req.body = job.formBody;
    }

    bool tooLarge = false;
    bool overdue = false;
    // Collected locally and moved into the job only after a complete answer, so a transfer that
    // breaks off leaves job.body empty.
    std::string body;
    // Runs once the header is in and before the body. The status is stored here so that it
    // survives a body that fails later; returning false ends the transfer.
    req.response_handler = [&](const httplib::Response& res) {
        job.status = res.status;
        if (declaredLengthExceeds(res, job.maxBodyBytes)) {
            tooLarge = true;
            return false;
        }
        return job.abortReason() == HttpAbort::None;
    };
    req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        if (job.abortReason() != HttpAbort::None)
            return false;
        if (Clock::now() >= job.deadline) {
            overdue = true;
            return false;
        }
        // Every append passed this check, so body.size() never exceeds the limit and the
        // subtraction cannot wrap. With a limit of 100 and 90 bytes held, 10 more fit and 11 are
        // refused.
        if (length > job.maxBodyBytes - body.size()) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    };

    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    const bool answered = client->send(req, res, error);
    // The connection has two descriptors, the client's own and the job's duplicate, and both must
    // be closed to free it. Once the job's list is empty, a late abort() has no socket left to
    // shut down.
    client.reset();
    job.releaseSockets();

    if (answered) {
        job.status = res.status;
        job.body = std::move(body);
        job.ok = res.status >= 200 && res.status <= 299;
        if (!job.ok)
            job.error = "the server answered with HTTP status " + std::to_string(res.status);
        return;
    }
    // The order of these tests matters. An abort shuts the socket down and a refusal by the
    // receiver stops the transfer, and both look like library errors afterwards, so our own
    // reasons are asked first.
    const HttpAbort reason = job.abortReason();
    if (reason != HttpAbort::None) {
        job.error = httpAbortText(reason, job.timeoutSeconds);
    } else if (tooLarge) {
        job.error = tooLargeText(job.maxBodyBytes);
    } else if (overdue || error == httplib::Error::ConnectionTimeout ||
               Clock::now() + kDeadlineSlack >= job.deadline) {
        // The slack covers a read timeout that fires slightly early: a failure 10 ms before the
        // deadline is reported as a timeout, while a lost connection 40 ms before it keeps its
        // transport error.
        job.error = httpAbortText(HttpAbort::Timeout, job.timeoutSeconds);
    } else {
        job.error = transportErrorText(error, job.url);
    }
}

}  // namespace engine::detail
