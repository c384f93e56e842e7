#pragma once
// The LAN discovery datagram: ASCII text, six fields joined by ";" and no terminator:
//     game type name ; match name ; connected players ; player limit ; host comment ; game port
// The numbers are decimal integers. A field that is missing reads as empty text or 0.
#include <string>
#include <string_view>

struct LanDatagramFields {
    std::string m_gameTypeName;
    std::string m_gameName;
    int m_connectedPlayers = 0;
    int m_playerLimit = 0;
    std::string m_comment;
    int m_serverPort = 0;
};

enum class LanDatagramError {
    None,
    NotANumber,  // field 3, 4 or 6 is present but not a decimal integer (or the port is not 0..65535)
};

class LanDatagram {
public:
    static constexpr char FIELD_SEPARATOR = ';';

    // The datagram of these fields. A ";" inside the match name or the comment would shift the
    // fields after it, so it is dropped from them.
    static std::string Make(const LanDatagramFields& fields);

    // Reads a datagram; on an error out is left partly filled and must not be used.
    static LanDatagramError Read(std::string_view text, LanDatagramFields& out);
};
