#pragma once
// The JSON list answer of each game type, kept for a moment: a busy community sends a thousand
// list requests a second, and building a list of thousands of matches (from Redis or from this
// process) for every one would cost more than the answers are worth. A change made through this
// server drops its copies at once; a change made through another server sharing the list shows
// within the cache time.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace master {

class ListAnswerCache {
public:
    explicit ListAnswerCache(double seconds) : m_seconds(seconds) {}

    // The cached answer, or the one `build` makes (nothing cached when it fails). Only one
    // thread builds at a time; the others wait for its answer instead of building their own.
    std::optional<std::string> get(const std::string& gameType, double now,
                                   const std::function<std::optional<std::string>()>& build);
    void clear();

private:
    struct Entry {
        double until = 0.0;
        std::string body;
    };
    static constexpr size_t kMaxGameTypes = 64;  // more are answered, just not kept

    bool lookup(const std::string& gameType, double now, std::string& body);

    double m_seconds;
    std::mutex m_mutex;
    std::mutex m_building;
    std::map<std::string, Entry> m_entries;
};

}  // namespace master
