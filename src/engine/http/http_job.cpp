#include "engine/http/detail/http_job.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace engine::detail {

HttpJob::~HttpJob() {
    releaseSockets();
}

void HttpJob::abort(HttpAbort reason) {
    int expected = static_cast<int>(HttpAbort::None);
    if (!m_abort.compare_exchange_strong(expected, static_cast<int>(reason), std::memory_order_acq_rel))
        return;
    std::lock_guard lock(m_socketMutex);
    for (int fd : m_sockets)
        shutDown(fd);
}

void HttpJob::adoptSocket(int fd) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return;  // out of descriptors: this socket can only end by its timeout
    std::lock_guard lock(m_socketMutex);
    m_sockets.push_back(copy);
    // An abort that came before the socket existed still ends it.
    if (abortReason() != HttpAbort::None)
        shutDown(copy);
}

void HttpJob::releaseSockets() {
    std::lock_guard lock(m_socketMutex);
    for (int fd : m_sockets)
        ::close(fd);
    m_sockets.clear();
}

void HttpJob::shutDown(int fd) const {
    // Over TLS only the read side: writing to a socket shut for sending would raise SIGPIPE
    // inside the TLS library. Shutting the read side wakes a blocked connect or read all the same.
    ::shutdown(fd, url.https ? SHUT_RD : SHUT_RDWR);
}

std::string httpAbortText(HttpAbort reason, double timeoutSeconds) {
    switch (reason) {
        case HttpAbort::Cancelled:
            return "cancelled";
        case HttpAbort::Shutdown:
            return "the HTTP client was shut down";
        case HttpAbort::Timeout:
        case HttpAbort::None:
            break;
    }
    char text[96];
    std::snprintf(text, sizeof text, "timed out: no complete answer within %.2f s", timeoutSeconds);
    return text;
}

}  // namespace engine::detail
