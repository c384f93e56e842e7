// Any bytes as a replay file (one a player was sent, or a damaged download): refused with a
// reason, or decoded and written back to the same match. The input is tried twice: as it is,
// and with its length and checksum made to fit, so that the body's decoder is reached too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "replay/replay_format.h"

namespace {

void tryDecode(std::span<const uint8_t> bytes) {
    replay::Match match;
    std::string why;
    if (!replay::Decode(bytes, match, why)) {
        if (why.empty())
            __builtin_trap();
        return;
    }
    replay::Match again;
    if (!replay::Decode(replay::Encode(match), again, why) || !(again == match))
        __builtin_trap();
}

void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tryDecode({data, size});
    if (size < replay::HEADER_BYTES)
        return 0;
    std::vector<uint8_t> fitted(data, data + size);
    const size_t body = size - replay::HEADER_BYTES;
    putU32(fitted, 8, static_cast<uint32_t>(body));
    fitted.resize(size + replay::TRAILER_BYTES);
    putU32(fitted, size, replay::Crc32({fitted.data() + replay::HEADER_BYTES, body}));
    tryDecode(fitted);
    return 0;
}
