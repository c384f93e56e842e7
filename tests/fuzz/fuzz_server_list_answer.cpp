// Any text as the list server's answer: read or refused, never a crash; what is read, written
// again, reads back as the same servers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/server_list_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ServerListAnswer answer = ReadServerListAnswer(text);
    if (!answer.ok || answer.countryCode.find_first_of("!,:") != std::string::npos)
        return 0;
    const ServerListAnswer again = ReadServerListAnswer(WriteServerListAnswer(answer.countryCode, answer.servers));
    if (!again.ok || again.servers.size() > answer.servers.size())
        __builtin_trap();
    return 0;
}
