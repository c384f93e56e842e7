/*
 * Formats the time stamp outside the lock and writes each line under it, so threads wait only for
 * the output.
 */
#include "master/master_log.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace master {

namespace {
std::mutex g_logMutex;
std::atomic<bool> g_logEnabled{true};
}  // namespace

void SetLogEnabled(bool on) {
    g_logEnabled = on;
}

void LogLine(std::string_view text) {
    if (!g_logEnabled)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Fills the caller's own buffer; plain gmtime() shares one between threads.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(g_logMutex);
    // The length is passed because a string_view need not end in a null byte.
    std::fprintf(stderr, "%s %.*s\n", stamp, static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

}  // namespace master
