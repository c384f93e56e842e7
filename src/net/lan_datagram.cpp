/*
 * Turns LAN discovery fields into a separator-joined text and back. Make() writes the fields in a
 * fixed order and Read() assigns them by position, so the two have to change together. The format
 * has no escaping, which is why Make() strips separators from free text.
 */
#include "net/lan_datagram.h"

#include <charconv>

namespace {

// Dropped rather than replaced: "A;B" is sent as "AB", and the reader cannot tell.
void appendWithoutSeparators(std::string& out, std::string_view text) {
    for (const char c : text)
        if (c != LanDatagram::FIELD_SEPARATOR)
            out += c;
}

// The whole field must be a decimal integer: "12", "-1"; not "", " 1", "1.5", "0x10" or "4x".
bool readInt(std::string_view field, int& out) {
    // from_chars also reports a number too large for int as an error, so it is refused instead of
    // wrapping.
    const char* last = field.data() + field.size();
    const auto [end, error] = std::from_chars(field.data(), last, out);
    return error == std::errc() && end == last;
}

}  // namespace

std::string LanDatagram::Make(const LanDatagramFields& f) {
    std::string out;
    out.reserve(f.m_gameTypeName.size() + f.m_gameName.size() + f.m_comment.size() + 32);
    // Appended unfiltered, so the game type name itself must hold no separator.
    out += f.m_gameTypeName;
    out += FIELD_SEPARATOR;
    appendWithoutSeparators(out, f.m_gameName);
    out += FIELD_SEPARATOR;
    out += std::to_string(f.m_connectedPlayers);
    out += FIELD_SEPARATOR;
    out += std::to_string(f.m_playerLimit);
    out += FIELD_SEPARATOR;
    appendWithoutSeparators(out, f.m_comment);
    out += FIELD_SEPARATOR;
    out += std::to_string(f.m_serverPort);
    return out;
}

LanDatagramError LanDatagram::Read(std::string_view text, LanDatagramFields& out) {
    out = LanDatagramFields{};
    int index = 0;
    size_t start = 0;
    // The piece after the last separator is a field too, even when empty. "a;b" ends after two
    // fields and leaves the numbers at 0, but "a;b;" has an empty third field, which is not a
    // number and fails.
    for (bool more = true; more; ++index) {
        const size_t end = text.find(FIELD_SEPARATOR, start);
        more = end != std::string_view::npos;
        const std::string_view field = text.substr(start, more ? end - start : std::string_view::npos);
        start = more ? end + 1 : text.size();
        bool ok = true;
        switch (index) {
            case 0:
                out.m_gameTypeName.assign(field);
                break;
            case 1:
                out.m_gameName.assign(field);
                break;
            case 2:
                ok = readInt(field, out.m_connectedPlayers);
                break;
            case 3:
                ok = readInt(field, out.m_playerLimit);
                break;
            case 4:
                out.m_comment.assign(field);
                break;
            case 5:
                ok = readInt(field, out.m_serverPort) && out.m_serverPort >= 0 && out.m_serverPort <= 65535;
                break;
            default:
                break;  // fields after the sixth are ignored
        }
        if (!ok)
            return LanDatagramError::NotANumber;
    }
    return LanDatagramError::None;
}
