/*
 * Forwards each handle call to state shared by all copies of the handle; when that state is
 * absent, the getters answer as a finished, failed request.
 */
#include "engine/http/http_request.h"

#include "engine/http/detail/http_request_state.h"

namespace engine {
namespace {
const std::string kEmpty;
const std::string kNoRequest = "no request";
}  // namespace

bool HttpRequest::isDone() const {
    return !m_state || m_state->done;
}
bool HttpRequest::succeeded() const {
    return m_state && m_state->done && m_state->ok;
}
int HttpRequest::status() const {
    return m_state ? m_state->status : 0;
}
const std::string& HttpRequest::body() const {
    return m_state ? m_state->body : kEmpty;
}
const std::string& HttpRequest::error() const {
    return m_state ? m_state->error : kNoRequest;
}

void HttpRequest::cancel() {
    if (!m_state || m_state->done)
        return;
    if (m_state->job)
        m_state->job->abort(detail::HttpAbort::Cancelled);
    // Cleared before fail() so that no callback is left on the state. The abort above also wakes a
    // worker blocked on the socket.
    m_state->onDone = nullptr;
    m_state->fail(detail::httpAbortText(detail::HttpAbort::Cancelled, 0.0));
}

}  // namespace engine
