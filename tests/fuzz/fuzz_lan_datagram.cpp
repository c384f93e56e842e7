// Any bytes as a LAN discovery datagram: read or refused, and what is read comes back the
// same through Make (fields with a ";" excepted, which Make drops on purpose).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/lan_datagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LanDatagramFields fields;
    if (LanDatagram::Read(text, fields) != LanDatagramError::None)
        return 0;
    if (fields.m_gameTypeName.find(LanDatagram::FIELD_SEPARATOR) != std::string::npos)
        return 0;
    LanDatagramFields again;
    if (LanDatagram::Read(LanDatagram::Make(fields), again) != LanDatagramError::None ||
        again.m_gameTypeName != fields.m_gameTypeName || again.m_gameName != fields.m_gameName ||
        again.m_connectedPlayers != fields.m_connectedPlayers ||
        again.m_playerLimit != fields.m_playerLimit || again.m_comment != fields.m_comment ||
        again.m_serverPort != fields.m_serverPort)
        __builtin_trap();
    return 0;
}
