/*
 * Reads the list server's answer into server records and writes the same format back, so a change
 * to one side needs the matching change on the other. Reading cuts at the first "!", then at
 * commas, then at colons, working on views of the caller's text until a field is copied into a
 * record. Writing passes the text fields through CleanFreeText before joining them with those
 * separators.
 */
#include "net/server_list_answer.h"

#include <charconv>

#include "common/free_text.h"

namespace {

// Empty text gives one empty piece, and "a,,b" gives "a", "" and "b", so field positions never
// shift. The pieces point into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        out.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

// A decimal integer with an optional sign and surrounding spaces, and nothing else.
bool readDecimal(std::string_view word, int& out) {
    while (!word.empty() && word.front() == ' ')
        word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ')
        word.remove_suffix(1);
    // from_chars accepts a leading minus but rejects a plus, so the plus is removed first.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    if (word.empty())
        return false;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // The whole word must be consumed, so "80x" fails; a number too large for int fails through
    // ec.
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::string MatchMakingServerText(const scriptMatchMakingServer& s) {
    return "ip - " + s.m_mmsIP + ":" + std::to_string(s.m_mmsPort) + ", natIp - " + s.m_natFacilitatorIP +
           ":" + std::to_string(s.m_natFacilitatorPort);
}

ServerListAnswer ReadServerListAnswer(std::string_view text) {
    ServerListAnswer answer;
    const size_t bang = text.find('!');
    if (bang == std::string_view::npos)
        return answer;
    answer.ok = true;
    answer.countryCode = std::string(text.substr(0, bang));
    const std::string_view list = text.substr(bang + 1);
    for (const std::string_view entry : split(list, ',')) {
        const std::vector<std::string_view> f = split(entry, ':');
        // An empty list splits into one empty entry with a single field, so "DE!" ends up ok with
        // no servers.
        if (f.size() < 5)
            continue;
        scriptMatchMakingServer s;
        if (!readDecimal(f[2], s.m_mmsPort) || !readDecimal(f[4], s.m_natFacilitatorPort))
            break;
        s.m_screenName = std::string(f[0]);
        s.m_mmsIP = std::string(f[1]);
        s.m_natFacilitatorIP = std::string(f[3]);
        answer.servers.push_back(std::move(s));
    }
    return answer;
}

std::string WriteServerListAnswer(std::string_view countryCode,
                                  const std::vector<scriptMatchMakingServer>& servers) {
    std::string out = CleanFreeText(countryCode);
    out += '!';
    bool first = true;
    for (const scriptMatchMakingServer& s : servers) {
        if (!first)
            out += ',';
        first = false;
        out += CleanFreeText(s.m_screenName) + ':' + CleanFreeText(s.m_mmsIP) + ':' +
               std::to_string(s.m_mmsPort) + ':' + CleanFreeText(s.m_natFacilitatorIP) + ':' +
               std::to_string(s.m_natFacilitatorPort);
    }
    return out;
}
