#include "engine/http/http_server.h"

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "engine/http/http_url.h"

namespace engine {

const std::string* HttpServerRequest::param(std::string_view name) const {
    for (const auto& [key, value] : params)
        if (key == name)
            return &value;
    return nullptr;
}

struct HttpServer::State {
    httplib::Server server;
    std::map<std::string, HttpHandler, std::less<>> gets;
    std::map<std::string, HttpHandler, std::less<>> posts;
    std::thread thread;
    int port = 0;
    std::mutex stopMutex;
    std::atomic<bool> ended{false};
};

namespace {

// Posts read their body here (bounded by the payload limit), not through the library's form
// reader, which refuses any form above 8 KiB: a contest level is larger. The fields are read
// by the one form decoder the community server's checks are tested and fuzzed with, in the
// order they came.
HttpServerRequest toRequest(const httplib::Request& req, std::string body) {
    HttpServerRequest r;
    r.method = req.method;
    r.path = req.path;
    r.remoteAddress = req.remote_addr;
    r.remotePort = req.remote_port;
    r.body = std::move(body);
    for (const auto& [k, v] : req.params)
        r.params.emplace_back(k, v);
    const std::string type = req.get_header_value("Content-Type");
    if (req.method == "POST" && type.rfind("application/x-www-form-urlencoded", 0) == 0) {
        for (auto& field : formUrlDecode(r.body))
            r.params.push_back(std::move(field));
    }
    return r;
}

void fromResponse(const HttpServerResponse& in, httplib::Response& res) {
    res.status = in.status;
    for (const auto& [k, v] : in.headers)
        res.set_header(k, v);
    res.set_content(in.body, in.contentType);
}

}  // namespace

HttpServer::HttpServer() : m_state(std::make_unique<State>()) {}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::get(std::string path, HttpHandler handler) {
    m_state->gets[std::move(path)] = std::move(handler);
}

void HttpServer::post(std::string path, HttpHandler handler) {
    m_state->posts[std::move(path)] = std::move(handler);
}

bool HttpServer::start(const HttpServerSettings& settings, std::string& error) {
    State& s = *m_state;
    const int threads = settings.workerThreads > 0 ? settings.workerThreads : 1;
    s.server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.server.set_payload_max_length(settings.maxBodyBytes);
    // Answers are small: without this, a kept-alive connection waits out the peer's delayed ACK.
    s.server.set_tcp_nodelay(true);
    const auto timeout = std::chrono::duration<double>(settings.readTimeoutSeconds);
    s.server.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));
    s.server.set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));

    const auto route = [this](const httplib::Request& req, httplib::Response& res, std::string body) {
        const auto& table = req.method == "POST" ? m_state->posts : m_state->gets;
        const auto& other = req.method == "POST" ? m_state->gets : m_state->posts;
        if (auto it = table.find(req.path); it != table.end()) {
            fromResponse(it->second(toRequest(req, std::move(body))), res);
        } else if (other.count(req.path) > 0) {
            fromResponse({405, "text/plain; charset=utf-8", "method not allowed\n", {}}, res);
        } else {
            fromResponse({404, "text/plain; charset=utf-8", "not found\n", {}}, res);
        }
    };
    s.server.Get(".*", [route](const httplib::Request& req, httplib::Response& res) { route(req, res, {}); });
    s.server.Post(".*", [route](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) {
        std::string body;
        const bool whole = reader([&](const char* data, size_t n) {
            body.append(data, n);
            return true;
        });
        if (!whole) {
            // Past the payload limit (or cut off by the client): nothing of it reaches a handler.
            fromResponse({413, "text/plain; charset=utf-8", "the request body is too large\n", {}}, res);
            return;
        }
        route(req, res, std::move(body));
    });

    if (settings.port == 0) {
        s.port = s.server.bind_to_any_port(settings.bindAddress);
        if (s.port < 0) {
            error = "cannot listen on " + settings.bindAddress;
            return false;
        }
    } else {
        if (!s.server.bind_to_port(settings.bindAddress, settings.port)) {
            error = "cannot listen on " + settings.bindAddress + ":" + std::to_string(settings.port);
            return false;
        }
        s.port = settings.port;
    }
    s.ended = false;
    s.thread = std::thread([this] {
        m_state->server.listen_after_bind();
        m_state->ended = true;
    });
    // A stop() before the serving loop runs would be lost (the loop would then serve on
    // forever): start() returns once it runs.
    while (!s.server.is_running() && !s.ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

int HttpServer::boundPort() const {
    return m_state->port;
}

void HttpServer::stop() {
    std::lock_guard lock(m_state->stopMutex);
    m_state->server.stop();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

}  // namespace engine
