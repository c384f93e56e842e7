// The host list's checks of what a game host posts: every refusal with its status and reason,
// and what an accepted registration carries into the list.
#include "master/host_request_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using master::HostFormFields;

// A form that passes all the checks. The refusal cases start from it and spoil one field, so the
// reason they get can be pinned on that field.
HostFormFields goodRegistration() {
    return {{"gameType", "ROROVADAVi108"},
            {"name", "Ann's cave"},
            {"comment", "Ann (3)^00^N^ANDROID^N"},
            {"port", "25002"},
            {"players", "1"},
            {"limit", "4"},
            {"useNat", "1"}};
}

// Works on its own copy, so the caller's form is unchanged. It replaces the first field of that
// name, the one the reader takes, and leaves later duplicates alone; a name not found is appended.
HostFormFields with(HostFormFields fields, const std::string& name, const std::string& value) {
    for (auto& [k, v] : fields)
        if (k == name) {
            v = value;
            return fields;
        }
    fields.emplace_back(name, value);
    return fields;
}

// Unlike with(), this drops all fields of the name, so no duplicate can stand in for the missing
// one.
HostFormFields without(HostFormFields fields, const std::string& name) {
    std::erase_if(fields, [&](const auto& f) { return f.first == name; });
    return fields;
}

TEST(HostRequestChecks, AcceptedRegistrationCarriesTheFieldsAndTheRealAddress) {
    HostFormFields fields = goodRegistration();
    fields.emplace_back("address", "203.0.113.9");  // a claimed address is never the listed one
    fields.emplace_back("port", "1");               // the first value of a name counts
    const master::RegistrationRequest r = master::ReadRegistration(fields, "::ffff:127.0.0.1");
    ASSERT_FALSE(r.refusal.refused()) << r.refusal.reason;
    EXPECT_EQ(r.record.gameType, "ROROVADAVi108");
    EXPECT_EQ(r.record.name, "Ann's cave");
    EXPECT_EQ(r.record.comment, "Ann (3)^00^N^ANDROID^N");
    EXPECT_EQ(r.record.address, "127.0.0.1");
    EXPECT_EQ(r.record.port, 25002);
    EXPECT_EQ(r.record.players, 1);
    EXPECT_EQ(r.record.limit, 4);
    EXPECT_TRUE(r.record.useNat);
    // "1" is what switches the flag on; the word "true" leaves it off.
    EXPECT_FALSE(master::ReadRegistration(with(fields, "useNat", "true"), "127.0.0.1").record.useNat);
    // An empty match name is allowed (the game sends "???" itself), UTF-8 too.
    EXPECT_FALSE(master::ReadRegistration(with(fields, "name", ""), "127.0.0.1").refusal.refused());
    // The two bytes of the UTF-8 letter lie above 0x7f and are accepted, while 0x7f itself is
    // refused as a control character in the cases below.
    EXPECT_FALSE(
        master::ReadRegistration(with(fields, "name", "H\xc3\xb6hle"), "127.0.0.1").refusal.refused());
}

TEST(HostRequestChecks, RegistrationRefusals) {
    // One byte past the limits of 64, 256 and 64.
    const std::string longName(65, 'n'), longComment(257, 'c'), longType(65, 't');
    // The address is part of a case because the last three send a good form from an address that
    // cannot be listed. Number fields must be digits from end to end, so "+25", "25 " and "0x3"
    // fail, and twenty nines must be refused, not wrapped into range. The comment with a NUL is
    // built with its length 3; without it the string would end at "a" and be accepted.
    const struct {
        HostFormFields fields;
        std::string address;
        const char* reason;
    } cases[] = {
        {without(goodRegistration(), "gameType"), "127.0.0.1", "gameType must be 1 to 64 printable bytes"},
        {with(goodRegistration(), "gameType", longType), "127.0.0.1",
         "gameType must be 1 to 64 printable bytes"},
        {with(goodRegistration(), "gameType", "a\tb"), "127.0.0.1",
         "gameType must be 1 to 64 printable bytes"},
        {with(goodRegistration(), "name", longName), "127.0.0.1", "name must be at most 64 printable bytes"},
        {with(goodRegistration(), "name", "line\nbreak"), "127.0.0.1",
         "name must be at most 64 printable bytes"},
        {with(goodRegistration(), "name", "del\x7f"), "127.0.0.1", "name must be at most 64 printable bytes"},
        {with(goodRegistration(), "comment", longComment), "127.0.0.1",
         "comment must be at most 256 printable bytes"},
        {with(goodRegistration(), "comment", std::string("a\0b", 3)), "127.0.0.1",
         "comment must be at most 256 printable bytes"},
        {without(goodRegistration(), "port"), "127.0.0.1", "port must be 1..65535"},
        {with(goodRegistration(), "port", "0"), "127.0.0.1", "port must be 1..65535"},
        {with(goodRegistration(), "port", "65536"), "127.0.0.1", "port must be 1..65535"},
        {with(goodRegistration(), "port", "+25"), "127.0.0.1", "port must be 1..65535"},
        {with(goodRegistration(), "port", "25 "), "127.0.0.1", "port must be 1..65535"},
        {with(goodRegistration(), "port", "99999999999999999999"), "127.0.0.1", "port must be 1..65535"},
        {with(goodRegistration(), "limit", "0"), "127.0.0.1", "limit must be 1..64"},
        {with(goodRegistration(), "limit", "65"), "127.0.0.1", "limit must be 1..64"},
        {with(goodRegistration(), "players", "-1"), "127.0.0.1", "players must be 0..64"},
        {with(goodRegistration(), "players", "0x3"), "127.0.0.1", "players must be 0..64"},
        {goodRegistration(), "::1", "only IPv4 hosts can be listed"},
        {goodRegistration(), "", "only IPv4 hosts can be listed"},
        {goodRegistration(), "::ffff:10.0.0", "only IPv4 hosts can be listed"},
    };
    for (const auto& c : cases) {
        const master::RegistrationRequest r = master::ReadRegistration(c.fields, c.address);
        // Status and full reason are both compared, so a case refused by a different check than
        // the intended one fails.
        EXPECT_EQ(r.refusal.status, 400) << c.reason;
        EXPECT_EQ(r.refusal.reason, c.reason);
    }
}

TEST(HostRequestChecks, Ipv4Literals) {
    // Includes both ends of an octet's range, 0 and 255.
    for (const char* good : {"0.0.0.0", "127.0.0.1", "255.255.255.255", "10.20.30.40"})
        EXPECT_TRUE(master::IsIpv4Literal(good)) << good;
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", "01.2.3.4", "1..3.4", "1.2.3.",
                            "a.b.c.d", "1234.1.1.1", "::1", "1.2.3.4:80", "-1.2.3.4"})
        EXPECT_FALSE(master::IsIpv4Literal(bad)) << bad;
}

TEST(HostRequestChecks, HeartbeatAndUnregisterNameTheirRegistration) {
    // The mapped address is reduced to plain IPv4 here too, so it can be compared with the address
    // a registration recorded.
    const master::OwnedRequest ok =
        master::ReadHeartbeat({{"id", "7"}, {"token", "abc"}, {"players", "3"}}, "::ffff:127.0.0.1");
    ASSERT_FALSE(ok.refusal.refused()) << ok.refusal.reason;
    EXPECT_EQ(ok.id, 7u);
    EXPECT_EQ(ok.token, "abc");
    EXPECT_EQ(ok.address, "127.0.0.1");
    EXPECT_EQ(ok.players, 3);
    // Without a player count the listed one stays.
    EXPECT_EQ(master::ReadHeartbeat({{"id", "7"}, {"token", "abc"}}, "127.0.0.1").players, -1);
    // The largest 64-bit value, 2^64 - 1, is still a valid id. One more, in the cases below,
    // overflows and counts as missing.
    EXPECT_EQ(master::ReadUnregister({{"id", "18446744073709551615"}, {"token", "t"}}, "127.0.0.1").id,
              18446744073709551615u);

    // Built from the constant, so it stays one byte too long if the limit changes. An overlong
    // token gets the same reason as an absent one.
    const std::string longToken(master::kMaxTokenBytes + 1, 'a');
    const struct {
        HostFormFields fields;
        const char* reason;
    } cases[] = {
        {{{"token", "abc"}}, "id is missing"},
        {{{"id", ""}, {"token", "abc"}}, "id is missing"},
        {{{"id", "-7"}, {"token", "abc"}}, "id is missing"},
        {{{"id", "18446744073709551616"}, {"token", "abc"}}, "id is missing"},
        {{{"id", "7x"}, {"token", "abc"}}, "id is missing"},
        {{{"id", "7"}}, "token is missing"},
        {{{"id", "7"}, {"token", ""}}, "token is missing"},
        {{{"id", "7"}, {"token", longToken}}, "token is missing"},
    };
    for (const auto& c : cases) {
        // Heartbeat and unregister must agree on how they refuse a bad id or token, so both read
        // the same form. The braced list keeps the two results alive for the whole loop, which
        // makes the reference valid.
        for (const master::OwnedRequest& r :
             {master::ReadHeartbeat(c.fields, "127.0.0.1"), master::ReadUnregister(c.fields, "127.0.0.1")}) {
            EXPECT_EQ(r.refusal.status, 400) << c.reason;
            EXPECT_EQ(r.refusal.reason, c.reason);
        }
    }
    // A field that is present but empty is refused, while an absent one gives -1. The text "-1"
    // must be refused as well, or a client could send the value that means "no count given".
    for (const char* players : {"", "-1", "65", "three"}) {
        const master::OwnedRequest r =
            master::ReadHeartbeat({{"id", "7"}, {"token", "t"}, {"players", players}}, "127.0.0.1");
        EXPECT_EQ(r.refusal.reason, "players must be 0..64") << players;
        // An unregister carries no player count: the field is not read.
        EXPECT_FALSE(master::ReadUnregister({{"id", "7"}, {"token", "t"}, {"players", players}}, "127.0.0.1")
                         .refusal.refused());
    }
}

}  // namespace
