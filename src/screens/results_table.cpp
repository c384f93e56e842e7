/*
 * Reads the match roster into plain rows and formats them. ResultsRows copies what is needed, so
 * the two text functions and the victory test work on the rows alone and never touch the match
 * data. Nothing here sorts: places and the best score follow the order of the rows passed in.
 */
#include "screens/results_table.h"

#include <cstdio>

#include "core/script_match_data.h"
#include "core/script_remote_player.h"

namespace {
constexpr size_t kNameWidth = 20;
}  // namespace

std::vector<ResultsRow> ResultsRows() {
    std::vector<ResultsRow> rows;
    for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList()) {
        ResultsRow r;
        r.name = p.m_name;
        r.iD = p.m_iD;
        r.localPlayerIndex = p.m_localPlayerIndex;
        r.color = p.m_color;
        // The sum of finished levels and the current level's value are added with saturation, so a
        // huge total stops at the limit instead of wrapping round.
        r.score = scriptRemotePlayer::SaturatingAdd(p.m_scoreAccum, p.m_score);
        r.kills = scriptRemotePlayer::SaturatingAdd(p.m_killsAccum, p.m_kills);
        r.suicides = scriptRemotePlayer::SaturatingAdd(p.m_suicidesAccum, p.m_suicides);
        r.deaths = scriptRemotePlayer::SaturatingAdd(p.m_deathsAccum, p.m_deaths);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string ResultsTableText(const std::vector<ResultsRow>& rows) {
    // Room for the widest row: the name is fixed at 20 and even five eleven-character numbers stay
    // well below 160.
    char line[160];
    std::snprintf(line, sizeof line, "%-3s %-*s %6s %6s %9s %7s\n", "", static_cast<int>(kNameWidth), "PILOT",
                  "SCORE", "KILLS", "SUICIDES", "DEATHS");
    std::string text = line;
    int place = 0;
    for (const ResultsRow& r : rows) {
        ++place;
        std::string name = r.name.size() > kNameWidth ? r.name.substr(0, kNameWidth) : r.name;
        name.resize(kNameWidth, ' ');
        // The two-digit place and its dot fill the three columns the heading leaves blank; from
        // place 100 on, the row shifts right.
        std::snprintf(line, sizeof line, "%2d. %s %6d %6d %9d %7d\n", place, name.c_str(), r.score, r.kills,
                      r.suicides, r.deaths);
        text += line;
    }
    return text;
}

std::string ResultsLineText(const std::vector<ResultsRow>& rows) {
    std::string text;
    for (const ResultsRow& r : rows) {
        // Each row adds text even when its name is empty, so the text is empty only before the
        // first row.
        if (!text.empty())
            text += " | ";
        text += r.name + " score=" + std::to_string(r.score) + " kills=" + std::to_string(r.kills) +
                " suicides=" + std::to_string(r.suicides) + " deaths=" + std::to_string(r.deaths);
    }
    return text;
}

bool ShowsVictoryDecoration(const std::vector<ResultsRow>& rows, const std::string& myId) {
    if (rows.empty())
        return false;
    // Scores of 30, 30 and 10 make 30 the best, and owning either of the first two rows is enough.
    const int best = rows.front().score;
    for (const ResultsRow& r : rows)
        if (r.score == best && r.iD == myId)
            return true;
    return false;
}
