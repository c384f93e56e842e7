/*
 * Renders the list of registered matches as one complete HTML page held in a string.
 * StatusPageHtml() first builds the table rows and counts the open matches, then sets both into
 * the fixed page text with the server's name and uptime. Text that comes from hosts or settings
 * passes through HtmlEscape(), and times through DurationText(). Nothing is kept between calls, so
 * the page depends on the arguments alone.
 */
#include "master/status_page.h"

#include <cstdio>

#include "core/script_host_comment.h"

namespace master {

// Each source character is looked at once and the result goes to a separate string, so the
// ampersand of an inserted entity is not escaped again. Both kinds of quote are covered too, which
// lets the result stand inside an attribute value.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Fractions are cut off, not rounded: 59.9 gives "59 s" and 3599 gives "59 min". A negative span,
// as when a start time lies ahead of now, reads as "0 s".
std::string DurationText(double seconds) {
    const long long s = seconds < 0 ? 0 : static_cast<long long>(seconds);
    if (s < 60)
        return std::to_string(s) + " s";
    if (s < 3600)
        return std::to_string(s / 60) + " min";
    char buf[48];
    // For 7500 seconds, 7500 / 3600 is 2 and the remaining 300 / 60 is 5, giving "2 h 05 min".
    // Hours have no upper limit and are not turned into days.
    std::snprintf(buf, sizeof buf, "%lld h %02lld min", s / 3600, (s % 3600) / 60);
    return buf;
}

// now must come from the same clock as registeredAt and count in seconds, since their difference
// is shown as the running time.
std::string StatusPageHtml(const std::vector<HostRecord>& hosts, double now, const StatusFacts& facts) {
    std::string rows;
    int open = 0;
    for (const HostRecord& h : hosts) {
        // A match under way stays registered under "N/A": shown, but not as one to join.
        const bool underWay = h.name == "N/A";
        const std::string name = underWay ? "(match under way)" : h.name;
        const std::string hostName = underWay ? "" : scriptHostComment::ROVOD_GetCleanPlayerName(h.comment);
        open += underWay ? 0 : 1;
        // Five cells, matching the five headings and the colspan of the empty row. The name, host
        // and country are free text and get escaped; the counts and the duration are made here
        // from numbers.
        rows += "<tr" + std::string(underWay ? " class=\"busy\"" : "") + "><td>" + HtmlEscape(name) +
                "</td><td>" + std::to_string(h.players) + " of " + std::to_string(h.limit) + "</td><td>" +
                HtmlEscape(hostName) + "</td><td>" + HtmlEscape(h.country) + "</td><td>" +
                DurationText(now - h.registeredAt) + "</td></tr>\n";
    }
    // Tests for no registrations at all, not for open being 0: when all matches are under way
    // their rows still show.
    if (hosts.empty())
        rows = "<tr><td colspan=\"5\" class=\"none\">No matches right now.</td></tr>\n";
    const std::string refresh = std::to_string(facts.refreshSeconds);
    // Three hosts with one under way read "2 open matches, 3 registered"; exactly one open drops
    // the "es". The refresh value fills both the meta tag and the closing sentence, so the two
    // agree.
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"refresh\" content=\"" +
           refresh +
           "\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           HtmlEscape(facts.serverName) +
           " - Cavewing matches</title>\n"
           "<style>\n"
           "body{font-family:sans-serif;background:#10131a;color:#e8e8e8;margin:2em}\n"
           "h1{font-size:1.6em;margin:0 0 .2em;color:#ffd040}\n"
           "p{color:#a0a8b8;margin:.2em 0 1em}\n"
           "table{border-collapse:collapse;min-width:40em}\n"
           "th,td{padding:.45em 1em;text-align:left;border-bottom:1px solid #2a3040}\n"
           "th{background:#1c2230;color:#ffd040}\n"
           "tr.busy td{color:#7880a0;font-style:italic}\n"
           "td.none{color:#a0a8b8;text-align:center}\n"
           "</style></head><body>\n"
           "<h1>" +
           HtmlEscape(facts.serverName) +
           "</h1>\n"
           "<p>" +
           std::to_string(open) + " open match" + (open == 1 ? "" : "es") + ", " +
           std::to_string(hosts.size()) + " registered. Server up " + DurationText(facts.uptimeSeconds) +
           ". This page refreshes every " + refresh +
           " s.</p>\n"
           "<table><thead><tr><th>Match</th><th>Players</th><th>Host</th><th>Country</th><th>Running</th></"
           "tr>"
           "</thead>\n<tbody>\n" +
           rows + "</tbody></table>\n</body></html>\n";
}

}  // namespace master
