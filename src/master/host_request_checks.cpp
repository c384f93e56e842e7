/*
 * Turns form fields and the sender's address into checked requests, with the first failed check
 * deciding the refusal. Registration reads its own set of fields, while heartbeat and unregister
 * share readOwner() for the id, token and address. A refused request may be partly filled, so
 * callers must look at `refusal` before using the rest.
 */
#include "master/host_request_checks.h"

#include <string_view>

#include "master/form_values.h"

namespace master {

using http::plainAddress;
using http::printable;
using http::readId;
using http::readInt;

namespace {

// With a repeated field the first one wins. The pointer leads into `fields` and lives no longer
// than it does.
const std::string* find(const HostFormFields& fields, std::string_view name) {
    for (const auto& [key, text] : fields)
        if (key == name)
            return &text;
    return nullptr;
}

// A missing field reads as an empty one, which the number readers refuse; where absence has its
// own meaning, find() is needed.
std::string value(const HostFormFields& fields, std::string_view name) {
    const std::string* v = find(fields, name);
    return v ? *v : std::string();
}

HostRequestRefusal refuse(int status, std::string reason) {
    return {status, std::move(reason)};
}

HostRequestRefusal readOwner(const HostFormFields& fields, const std::string& remoteAddress,
                             OwnedRequest& out) {
    if (!readId(value(fields, "id"), out.id))
        return refuse(400, "id is missing");
    out.token = value(fields, "token");
    if (out.token.empty() || out.token.size() > kMaxTokenBytes)
        return refuse(400, "token is missing");
    out.address = plainAddress(remoteAddress);
    return {};
}

}  // namespace

bool IsIpv4Literal(const std::string& address) {
    int parts = 0;
    size_t i = 0;
    while (true) {
        const size_t start = i;
        int part = 0;
        // Stopping after three digits keeps `part` at 999 or less. A fourth digit is then found
        // where a dot or the end must be, and the text is refused.
        while (i < address.size() && address[i] >= '0' && address[i] <= '9' && i - start < 3)
            part = part * 10 + (address[i++] - '0');
        const size_t digits = i - start;
        if (digits == 0 || part > 255 || (digits > 1 && address[start] == '0'))
            return false;
        if (++parts == 4)
            return i == address.size();
        if (i >= address.size() || address[i] != '.')
            return false;
        ++i;
    }
}

RegistrationRequest ReadRegistration(const HostFormFields& fields, const std::string& remoteAddress) {
    RegistrationRequest out;
    HostRecord& h = out.record;
    h.gameType = value(fields, "gameType");
    h.name = value(fields, "name");
    h.comment = value(fields, "comment");
    h.address = plainAddress(remoteAddress);
    h.useNat = value(fields, "useNat") == "1";
    const auto fail = [&out](int status, std::string reason) {
        out.refusal = refuse(status, std::move(reason));
        return out;
    };
    if (h.gameType.empty() || h.gameType.size() > kMaxGameTypeBytes || !printable(h.gameType))
        return fail(400, "gameType must be 1 to 64 printable bytes");
    if (h.name.size() > kMaxMatchNameBytes || !printable(h.name))
        return fail(400, "name must be at most 64 printable bytes");
    if (h.comment.size() > kMaxCommentBytes || !printable(h.comment))
        return fail(400, "comment must be at most 256 printable bytes");
    if (!readInt(value(fields, "port"), h.port, 1, 65535))
        return fail(400, "port must be 1..65535");
    if (!readInt(value(fields, "limit"), h.limit, 1, kMaxListedPlayers))
        return fail(400, "limit must be 1..64");
    if (!readInt(value(fields, "players"), h.players, 0, kMaxListedPlayers))
        return fail(400, "players must be 0..64");
    if (!IsIpv4Literal(h.address))
        return fail(400, "only IPv4 hosts can be listed");
    return out;
}

OwnedRequest ReadHeartbeat(const HostFormFields& fields, const std::string& remoteAddress) {
    OwnedRequest out;
    out.refusal = readOwner(fields, remoteAddress, out);
    if (out.refusal.refused())
        return out;
    // find() tells an absent count, which is accepted and leaves -1, from an empty one, which is
    // refused.
    if (find(fields, "players") && !readInt(value(fields, "players"), out.players, 0, kMaxListedPlayers)) {
        // readInt() stores the number before it checks the range, so a refused 70 would otherwise
        // remain here.
        out.players = -1;
        out.refusal = refuse(400, "players must be 0..64");
    }
    return out;
}

OwnedRequest ReadUnregister(const HostFormFields& fields, const std::string& remoteAddress) {
    OwnedRequest out;
    out.refusal = readOwner(fields, remoteAddress, out);
    return out;
}

}  // namespace master
