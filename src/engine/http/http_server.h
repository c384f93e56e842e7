#pragma once
// A small HTTP/1.1 server for the community server: routes by method and exact path, handlers
// run on the server's worker threads, form posts and query strings arrive as name/value pairs.
// Only this module's .cpp sees the HTTP library.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpServerRequest {
    std::string method;  // "GET", "POST"
    std::string path;    // without the query
    std::string remoteAddress;
    int remotePort = 0;
    // Query parameters and, for form posts, the form fields; in the order they came.
    std::vector<std::pair<std::string, std::string>> params;
    std::string body;

    // The first value of that name, or nullptr.
    const std::string* param(std::string_view name) const;
};

struct HttpServerResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    // Extra headers ("Retry-After", "Cache-Control").
    std::vector<std::pair<std::string, std::string>> headers;
};

using HttpHandler = std::function<HttpServerResponse(const HttpServerRequest&)>;

struct HttpServerSettings {
    std::string bindAddress = "0.0.0.0";
    int port = 0;  // 0: any free port (read it back with boundPort())
    // Larger request bodies are refused with 413 before any handler runs.
    size_t maxBodyBytes = 256 * 1024;
    int workerThreads = 8;
    double readTimeoutSeconds = 5.0;
};

class HttpServer {
public:
    HttpServer();
    ~HttpServer();  // stops
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Before start(). A request for a known path with another method gets 405, an unknown
    // path 404.
    void get(std::string path, HttpHandler handler);
    void post(std::string path, HttpHandler handler);

    // Binds and starts serving on a thread of its own; false (with the reason) when the
    // address cannot be bound.
    bool start(const HttpServerSettings& settings, std::string& error);
    int boundPort() const;
    // Ends serving and waits for the serving thread. Safe to call twice.
    void stop();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace engine
