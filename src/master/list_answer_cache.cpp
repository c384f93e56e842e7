/*
 * Answers from a stored copy while it is fresh, and otherwise lets one thread build at a time.
 * m_mutex guards the map briefly; m_building is held through the whole build, so copies can still
 * be served meanwhile.
 */
#include "master/list_answer_cache.h"

namespace master {

bool ListAnswerCache::lookup(const std::string& gameType, double now, std::string& body) {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(gameType);
    if (it == m_entries.end() || it->second.until < now)
        return false;
    body = it->second.body;
    return true;
}

std::optional<std::string> ListAnswerCache::get(const std::string& gameType, double now,
                                                const std::function<std::optional<std::string>()>& build) {
    if (m_seconds <= 0.0)
        return build();
    std::string body;
    if (lookup(gameType, now, body))
        return body;
    // `build` must not call get() on this cache again, since this lock is not recursive.
    std::lock_guard building(m_building);
    if (lookup(gameType, now, body))  // built while this one waited
        return body;
    std::optional<std::string> fresh = build();
    if (fresh) {
        std::lock_guard lock(m_mutex);
        if (m_entries.size() >= kMaxGameTypes)
            std::erase_if(m_entries, [&](const auto& e) { return e.second.until < now; });
        // When the map is full, a type already in it can still be refreshed.
        if (m_entries.size() < kMaxGameTypes || m_entries.count(gameType))
            m_entries[gameType] = {now + m_seconds, *fresh};
    }
    return fresh;
}

void ListAnswerCache::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

}  // namespace master
