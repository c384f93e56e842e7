#pragma once
// The list server's answer: country code, "!", then entries separated by ",", each of five
// ":"-separated fields (screen name, master server address, master server port, NAT
// facilitator address, NAT facilitator port); extra fields are ignored. One reader and one
// writer for the game and the community server.
#include <string>
#include <string_view>
#include <vector>

#include "net/script_match_making_server.h"

struct ServerListAnswer {
    // False for an answer without "!": nothing in it can be trusted, so nothing is taken.
    bool ok = false;
    std::string countryCode;
    std::vector<scriptMatchMakingServer> servers;
};

// Entries with fewer than five fields are skipped; a port that is not a decimal integer ends
// the reading, the entries before it stay.
ServerListAnswer ReadServerListAnswer(std::string_view text);

// The answer for these servers. Screen names lose the separators (":", "," and the others of
// CleanFreeText) so that a name can never shift the fields.
std::string WriteServerListAnswer(std::string_view countryCode,
                                  const std::vector<scriptMatchMakingServer>& servers);

// The two list endpoints, asked one after the other; the later answer stands.
inline constexpr std::string_view SERVER_LIST_PATHS[] = {"/Voidarena/voidArena-A1233883.php",
                                                         "/Voidarena/voidArena-A1741912.php"};
inline constexpr std::string_view FEEDBACK_PATH = "/Voidarena/voidArena-Feedback.php";
inline constexpr std::string_view CONTEST_PATH = "/Voidarena/voidArena-eMail.php";
