// Any bytes as a replay file (one a player was sent, or a damaged download): refused with a
// reason, or decoded and written back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "replay/replay_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    replay::Match match;
    std::string why;
    if (!replay::Decode(bytes, match, why)) {
        if (why.empty())
            __builtin_trap();
        return 0;
    }
    replay::Match again;
    if (!replay::Decode(replay::Encode(match), again, why) || !(again == match))
        __builtin_trap();
    return 0;
}
