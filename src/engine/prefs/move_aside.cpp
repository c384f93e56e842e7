/*
 * Renames a database and its journal files to an unused name in the same folder. freeName builds
 * names from the current UTC second and asks anyExists about each until one is free; moveAside
 * then renames the database first and its companions after it. The check and the renames are
 * separate steps, so nothing reserves the name in between.
 */
#include "engine/prefs/move_aside.h"

#include <array>
#include <chrono>
#include <ctime>
#include <string_view>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The companion files SQLite keeps beside a database, by suffix.
constexpr std::array<std::string_view, 3> kJournalSuffixes = {"-journal", "-wal", "-shm"};
constexpr int kMaxNameTries = 100;

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    std::array<char, 32> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &parts);
    return std::string(text.data(), n);
}

// A name is free only if its companion names are free too, since rename would silently replace a
// file there. symlink_status does not follow links, so a dangling link also counts as taken.
bool anyExists(const fs::path& base) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(base, ec))) {
        return true;
    }
    for (std::string_view suffix : kJournalSuffixes) {
        fs::path companion = base;
        companion += suffix;
        if (fs::exists(fs::symlink_status(companion, ec))) {
            return true;
        }
    }
    return false;
}

// The stamp has whole seconds, so files set aside within one second need the counter: the first
// gets no suffix, the next "-2", then "-3", up to "-100". After that there is no result.
std::optional<fs::path> freeName(const fs::path& file) {
    fs::path base = file;
    base += ".damaged-" + utcStamp();
    for (int i = 1; i <= kMaxNameTries; ++i) {
        fs::path candidate = base;
        if (i > 1) {
            candidate += "-" + std::to_string(i);
        }
        if (!anyExists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    std::optional<fs::path> target = freeName(file);
    if (!target) {
        error = "no free name beside " + file.string();
        return std::nullopt;
    }
    std::error_code ec;
    fs::rename(file, *target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (std::string_view suffix : kJournalSuffixes) {
        fs::path from = file;
        from += suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) {
            continue;
        }
        // SQLite finds a journal by the database's name plus the suffix, so the suffix must stay
        // at the very end, after any "-2".
        fs::path to = *target;
        to += suffix;
        fs::rename(from, to, ec);
        if (ec) {
            // The database itself is already aside; a journal left behind must still not meet the
            // fresh file, so say so rather than pretend all went well.
            error = "could not move " + from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace engine
