// Any bytes as the arguments of the match data call, in the compact form they travel in:
// the message is refused or taken, and one it takes comes back the same through ToArgs.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/match_data_message.h"
#include "engine/net/detail/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::detail::ByteReader reader(std::span<const uint8_t>(data, size));
    engine::NetArgs args;
    while (!reader.atEnd() && args.size() < 64) {
        engine::NetValue v;
        if (!engine::detail::readCompactValue(reader, v))
            return 0;
        args.push_back(std::move(v));
    }
    const std::optional<MatchDataMessage> message = MatchDataMessage::FromArgs(args);
    if (!message)
        return 0;
    const std::optional<MatchDataMessage> again = MatchDataMessage::FromArgs(message->ToArgs());
    if (!again || !(*again == *message))
        __builtin_trap();
    return 0;
}
