#pragma once
// The handle of one HTTP request. Copies share one request. Everything here is read and
// changed on the main thread only: answers reach the handle in HttpClient::poll().
#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.h"

namespace engine {

namespace detail {
struct HttpRequestState;
}

class HttpRequest {
public:
    // An empty handle counts as a finished, failed request, so nothing waits on it forever.
    HttpRequest() = default;

    bool valid() const { return static_cast<bool>(m_state); }
    bool isDone() const;
    // Only for a 2xx answer that arrived whole.
    bool succeeded() const;
    // The answer's HTTP status once its header arrived (kept for 404, 500...), else 0.
    int status() const;
    // The answer's body (also for non-2xx answers); empty for transport failures.
    const std::string& body() const;
    // Why the request failed; empty while running and after success.
    const std::string& error() const;

    // Ends the request now: it is done and failed with the error "cancelled", its callback
    // does not run, and any answer that still arrives is dropped.
    void cancel();

private:
    friend class HttpClient;
    explicit HttpRequest(std::shared_ptr<detail::HttpRequestState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::HttpRequestState> m_state;
};

using HttpCallback = std::function<void(const HttpRequest&)>;

// For routines:  co_await engine::waitForAnswer(request);
inline WaitUntil waitForAnswer(HttpRequest request) {
    return WaitUntil{[request = std::move(request)] { return request.isDone(); }};
}

}  // namespace engine
