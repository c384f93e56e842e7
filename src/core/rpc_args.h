#pragma once
// Remote call arguments are checked before use: a call with a missing or mistyped argument is
// dropped with a diagnostic line, never read past its end.
#include <string>

#include "common/script_misc.h"
#include "engine/net/net_types.h"

namespace rpc_args {

template <typename T>
const T* arg(const engine::NetArgs& args, size_t i) {
    return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}

inline void dropMalformed(const char* call) {
    scriptMisc::DebugLog(std::string("scriptGameController: malformed ") + call + " dropped");
}

}  // namespace rpc_args
