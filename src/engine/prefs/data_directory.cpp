/*
 * Works out the preference directory from two environment variables and, when neither is absolute,
 * the account's home directory. defaultDataDirectory only gathers the values; dataDirectoryFrom
 * holds the rule, and preferencesFile adds the file name. An empty path means no place was found,
 * and preferencesFile passes it on as empty.
 */
#include "engine/prefs/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {
namespace {

bool isAbsolute(const char* p) {
    return p != nullptr && p[0] == '/';
}

// The home directory of the running account, for when HOME is missing (a service, a bare env).
std::string accountHomeDirectory() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    // pw_dir points into buffer, so the text must be copied out before buffer goes.
    return found->pw_dir;
}

}  // namespace

std::filesystem::path dataDirectoryFrom(const char* xdgDataHome, const char* home, const char* accountHome) {
    const std::filesystem::path app = "cavewing";
    if (isAbsolute(xdgDataHome)) {
        return std::filesystem::path(xdgDataHome) / app;
    }
    // A relative value counts as unset: "data" for XDG and "/home/me" for HOME give
    // /home/me/.local/share/cavewing.
    const char* base = isAbsolute(home) ? home : (isAbsolute(accountHome) ? accountHome : nullptr);
    if (base == nullptr) {
        return {};
    }
    return std::filesystem::path(base) / ".local" / "share" / app;
}

std::filesystem::path defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // With either one absolute the account's directory could not be chosen, so its lookup is
    // skipped.
    if (isAbsolute(xdg) || isAbsolute(home)) {
        return dataDirectoryFrom(xdg, home, nullptr);
    }
    const std::string account = accountHomeDirectory();
    return dataDirectoryFrom(xdg, home, account.c_str());
}

std::filesystem::path preferencesFile(const std::filesystem::path& dir) {
    if (dir.empty()) {
        return {};
    }
    return dir / kPreferencesFileName;
}

}  // namespace engine
