/*
 * Checks that a URL is http or https with a host, then spawns the opener program on it without
 * waiting for it to end. The process id of each started opener is kept, and finished ones are
 * reaped at the next open and in the destructor, so exited openers do not pile up as zombies.
 */
#include "engine/device/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

extern char** environ;

namespace engine {

namespace {

constexpr size_t kMaxUrlLength = 8192;

// prefix must be given in lower case, since only s is folded.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength)
        return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    size_t rest = 0;
    if (startsWithNoCase(url, "http://"))
        rest = 7;
    else if (startsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    const size_t hostEnd = url.find_first_of("/?#", rest);
    const std::string_view host =
        url.substr(rest, hostEnd == std::string_view::npos ? url.npos : hostEnd - rest);
    return !host.empty() && host.find(' ') == std::string_view::npos;
}

UrlOpener::~UrlOpener() {
    reapFinished();
}

// With WNOHANG, waitpid gives 0 while the child runs, its pid once it has ended and -1 on error;
// the last two both drop the entry.
void UrlOpener::reapFinished() {
    // Never blocks: a browser may keep its opener alive for as long as it runs.
    std::erase_if(m_children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool UrlOpener::open(std::string_view url) {
    reapFinished();
    if (!isOpenableUrl(url) || m_program.empty())
        return false;

    // argv needs NUL-terminated strings, which a string_view does not promise.
    const std::string arg(url);
    char* argv[] = {const_cast<char*>(m_program.c_str()), const_cast<char*>(arg.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // The opener reads nothing from the game's terminal, and a Ctrl+C meant for the game does
    // not reach the browser.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // the game's sockets and files stay its own
#endif
    // Group 0 makes the child the leader of a new process group numbered by its own pid.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);

    pid_t pid = -1;
    // The result is itself the error number, and pid is meaningful only when it is 0.
    const int rc = posix_spawnp(&pid, m_program.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    m_children.push_back(pid);
    return true;
}

}  // namespace engine
