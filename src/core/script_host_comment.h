#pragma once
// The host comment: the text a host registers its match with (master server list and LAN
// broadcasts), five fields separated by "^":
//     1. host player name + " (" + profile score + ")"
//     2. host country code
//     3. "Y" when the host accepts only players from its own country, else "N"
//     4. host operating system name
//     5. "Y" when the host accepts only players on its own operating system, else "N"
// and the check whether this device may show and join such a match.
#include <string>
#include <string_view>
#include <vector>

struct HostCommentFields {
    std::string playerName;
    int profileScore = 0;
    std::string countryCode;
    bool onlyMyCountry = false;
    std::string osName;
    bool onlyMyOS = false;
};

// This device's side of the filter: its country and operating system, and its own settings
// to accept only hosts from its country or on its operating system.
struct MatchFilterOptions {
    std::string countryCode;
    std::string osName;
    bool acceptOnlyFromMyCountry = false;
    bool acceptOnlyFromMyOS = false;
};

class scriptHostComment {
public:
    static constexpr char FIELD_SEPARATOR = '^';
    static constexpr size_t FIELD_COUNT = 5;

    // The comment for these fields. A "^", ";", ":" or "," inside a field (a player may type
    // one into a name) becomes "_", so the fields of the comment, of the LAN datagram and of
    // the list answer it travels in can never shift.
    static std::string ROVOD_MakeHostComment(const HostCommentFields& fields);
    // Field 1: the host's name with its score.
    static std::string ROVOD_GetCleanPlayerName(std::string_view comment);
    // Whether a listed match may be shown and joined from this device.
    static bool ROVOD_AreMatchFilterOptionsOk(std::string_view comment, const MatchFilterOptions& ours);

    // The comment split at every "^", empty fields kept.
    static std::vector<std::string_view> SplitFields(std::string_view comment);
};
