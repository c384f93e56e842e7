#pragma once
// Remote call arguments are checked before use: a call with a missing or mistyped argument is
// dropped with a diagnostic line, never read past its end.
#include <string>

#include "common/script_misc.h"
#include "engine/net/net_types.h"
#include "engine/net/network_view.h"

namespace rpc_args {

template <typename T>
const T* arg(const engine::NetArgs& args, size_t i) {
    return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}

inline void dropMalformed(const char* call) {
    scriptMisc::DebugLog(std::string("scriptGameController: malformed ") + call + " dropped");
}

// A call that names the device it speaks for (a kill report, an explosion, a special weapon)
// is taken only from that device: the network layer checks the real sender of every packet
// (the server relays with the original sender), so a device cannot speak for another one.
inline bool claimedSenderIsReal(const std::string& claimedID, const engine::RpcInfo& info) {
    return claimedID == info.sender.toString();
}

}  // namespace rpc_args
