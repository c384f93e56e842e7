#pragma once
// Opens web pages in the user's browser by starting a desktop opener (xdg-open) with the URL as
// its only argument: no shell ever sees the URL, so nothing in it can run as a command.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An absolute http or https URL with a host, without control characters, of a sane length.
bool isOpenableUrl(std::string_view url);

class UrlOpener {
public:
    // program is a name looked up on PATH, or a path.
    explicit UrlOpener(std::string program = "xdg-open") : m_program(std::move(program)) {}
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    void setProgram(std::string program) { m_program = std::move(program); }
    const std::string& program() const { return m_program; }

    // Starts the opener and returns without waiting for it. False for a refused URL or when the
    // opener could not be started (not installed, not executable).
    bool open(std::string_view url);

private:
    void reapFinished();

    std::string m_program;
    std::vector<pid_t> m_children;  // openers not yet reaped
};

}  // namespace engine
