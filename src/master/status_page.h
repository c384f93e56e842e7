#pragma once
// The HTML status page at "/": the live matches, refreshing itself, with no outside assets.
#include <string>
#include <vector>

#include "master/host_registry.h"

namespace master {

struct StatusFacts {
    std::string serverName;
    double uptimeSeconds = 0.0;
    int refreshSeconds = 10;
};

std::string StatusPageHtml(const std::vector<HostRecord>& hosts, double now, const StatusFacts& facts);
// "42 s", "7 min", "2 h 05 min"
std::string DurationText(double seconds);
std::string HtmlEscape(const std::string& text);

}  // namespace master
