#pragma once
// What the first scene needs of the server-list request the network manager makes at start:
// whether it has finished (answered, failed or given up), whether an answer came, and the
// country code the list server reported. The network manager owns the request; the
// application provides one of these as an engine service and the network manager fills it
// in. A game without one (tests, tools) counts the request as finished.
#include <string>

struct ServerListStatus {
    bool settled = false;     // the request has finished, one way or the other
    bool answered = false;    // an answer arrived and was read
    std::string countryCode;  // as reported by the list server ("CN"); empty when unknown
    // The connectivity verdict for the main menu's network label; empty until tested.
    std::string connectivity;
};
