// Any form post to the community server's host list, from any address: the body is read by the
// server's form decoder and checked by the registration, heartbeat and unregister checks, never
// a crash. What is accepted stays within the list's limits, goes into an in-process host list
// and is listed and answered in JSON; the decoder reads back what its encoder writes.
//
// Input: one byte choosing the request (0 register, 1 heartbeat, 2 unregister), the request's
// source address up to the first "\n", then the form body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http/http_url.h"
#include "master/host_registry.h"
#include "master/host_request_checks.h"
#include "master/http_answers.h"

namespace {

bool within(const master::HostRecord& h) {
    using namespace master;
    return !h.gameType.empty() && h.gameType.size() <= kMaxGameTypeBytes &&
           h.name.size() <= kMaxMatchNameBytes && h.comment.size() <= kMaxCommentBytes &&
           http::printable(h.gameType) && http::printable(h.name) && http::printable(h.comment) &&
           h.port >= 1 && h.port <= 65535 && h.limit >= 1 && h.limit <= kMaxListedPlayers && h.players >= 0 &&
           h.players <= kMaxListedPlayers && IsIpv4Literal(h.address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int route = data[0] % 3;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t newline = rest.find('\n');
    const std::string address(rest.substr(0, newline));
    const std::string_view body =
        newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);

    const engine::HttpFormFields fields = engine::formUrlDecode(body);
    if (engine::formUrlDecode(engine::formUrlEncode(fields)) != fields)
        __builtin_trap();

    master::HostRegistry registry;
    if (route == 0) {
        master::RegistrationRequest r = master::ReadRegistration(fields, address);
        if (r.refusal.refused()) {
            if (r.refusal.reason.empty())
                __builtin_trap();
            return 0;
        }
        if (!within(r.record))
            __builtin_trap();
        std::string token;
        if (registry.add(r.record, token, 1.0) != master::HostStore::AddResult::Added)
            __builtin_trap();
        std::vector<master::HostRecord> listed;
        if (!registry.read(r.record.gameType, 1.0, listed) || listed.size() != 1 ||
            listed[0].name != r.record.name)
            __builtin_trap();
        // The list's answer is always JSON, whatever bytes the name and the comment hold.
        const std::string answer = master::http::json(200, master::http::Json{{"name", listed[0].name},
                                                                              {"comment", listed[0].comment}})
                                       .body;
        if (!master::http::Json::accept(answer))
            __builtin_trap();
        if (registry.heartbeat(r.record.id, token, r.record.address, -1, 2.0) != master::HostStore::Owned::Ok)
            __builtin_trap();
        return 0;
    }
    const master::OwnedRequest q =
        route == 1 ? master::ReadHeartbeat(fields, address) : master::ReadUnregister(fields, address);
    if (q.refusal.refused())
        return 0;
    if (q.token.empty() || q.token.size() > master::kMaxTokenBytes || q.players < -1 ||
        q.players > master::kMaxListedPlayers)
        __builtin_trap();
    // Nothing is registered: whatever it claims, it owns nothing.
    const master::HostStore::Owned o = route == 1
                                           ? registry.heartbeat(q.id, q.token, q.address, q.players, 1.0)
                                           : registry.remove(q.id, q.token, q.address);
    if (o != master::HostStore::Owned::Unknown)
        __builtin_trap();
    return 0;
}
