#pragma once
// The final results of a match, read from the roster: one row per player with the totals of
// every level played (a level still running counts too, so a match cut short reports what
// was flown), and the plain-text table the results screen and a headless run show.
#include <string>
#include <vector>

struct ResultsRow {
    std::string name;
    std::string iD;  // owning device
    int localPlayerIndex = 0;
    int color = 0xFFFFFF;
    int score = 0;
    int kills = 0;
    int suicides = 0;
    int deaths = 0;
};

// In roster order.
std::vector<ResultsRow> ResultsRows();

// A heading line, then one line per row: place, name, score, kills, suicides, deaths. Names
// are padded to line the numbers up and cut when very long.
std::string ResultsTableText(const std::vector<ResultsRow>& rows);

// All rows on one line, for a server's log: "NAME score=S kills=K suicides=X deaths=D", the
// rows joined by " | ".
std::string ResultsLineText(const std::vector<ResultsRow>& rows);

// The victory decoration shows when a pilot of this device (identifier myId) has the best
// total; rows are sorted best first. Ties count for everyone tied, on every device.
bool ShowsVictoryDecoration(const std::vector<ResultsRow>& rows, const std::string& myId);
