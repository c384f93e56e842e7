// LAN discovery on the command line: the options, what they refuse, and the match list lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/lan_discovery.h"
#include "parse_options.h"

namespace {

// Feeds command lines to the option parser and checks what lands in the network options, which
// lines are turned away, and how a found host is printed. Parsing goes through the shared parse
// helper, which adds the program name and swallows the output. The last test needs no parsing: it
// fills a host entry by hand and compares the whole JSON line.
TEST(LanOptions, AreTakenAsGivenAndListingWaitsThreeSecondsUnlessTold) {
    const app::ParseResult host = parse({"--host", "0", "--publish", "lan", "--lan-broadcast", "127.0.0.1",
                                         "--lan-port", "40000", "--lan-host-port", "0"});
    ASSERT_FALSE(host.exit);
    EXPECT_EQ(host.options.network.publish, app::MatchDirectory::Lan);
    EXPECT_EQ(host.options.network.lan.broadcastAddress, "127.0.0.1");
    EXPECT_EQ(host.options.network.lan.port, 40000);
    // Port 0 is accepted for the host port, while the table of refused values below has --lan-port
    // turning it down.
    EXPECT_EQ(host.options.network.lan.hostPort, 0);
    EXPECT_FALSE(host.options.network.listing());

    const app::ParseResult list = parse({"--list-matches", "lan"});
    ASSERT_FALSE(list.exit);
    EXPECT_TRUE(list.options.network.listing());
    // waitGiven tells a wait the user typed from a default, which the number of seconds alone
    // could not.
    EXPECT_FALSE(list.options.network.waitGiven);
    EXPECT_EQ(parse({}).options.network.publish, app::MatchDirectory::None);
    const app::ParseResult told = parse({"--list-matches", "lan", "--net-wait", "1.5"});
    EXPECT_TRUE(told.options.network.waitGiven);
    EXPECT_DOUBLE_EQ(told.options.network.waitSeconds, 1.5);
}

TEST(LanOptions, RefusedValuesAndCombinations) {
    // Bad values come first, such as 256 in an address part that ends at 255 or a port above
    // 65535, then options that are valid alone but clash. Each row needs at least two words, since
    // the failure message prints both.
    const std::vector<std::vector<const char*>> refused = {
        {"--lan-broadcast", "everyone"},
        {"--lan-broadcast", "256.1.1.1"},
        {"--lan-broadcast", "1.2.3"},
        {"--lan-broadcast", "1.2.3.4 "},
        {"--lan-port", "0"},
        {"--lan-host-port", "70000"},
        {"--publish", "lan"},  // only a host publishes
        {"--host", "0", "--publish", "radio"},
        {"--list-matches", "lan", "--host", "0"},
        {"--list-matches", "lan", "--join", "127.0.0.1:25002"},
        {"--list-matches", "everywhere"},
    };
    for (const auto& args : refused) {
        const app::ParseResult r = parse(args);
        EXPECT_TRUE(r.exit && r.exitCode != 0) << args[0] << " " << args[1];
    }
}

TEST(LanOptions, AMatchListLineIsOneJsonObjectWithTheHostAndCountryFromTheComment) {
    HostEntry e;
    e.m_ip = {"192.168.1.20"};
    e.m_port = 25002;
    e.m_gameName = "Cave \"fight\"";
    e.m_comment = "Ann (3)^FI^N^ANDROID^N";
    e.m_connectedPlayers = 1;
    e.m_playerLimit = 4;
    // The comment is cut at each ^: the first part becomes the host, the second the country, and
    // the rest does not appear. Quotes in the game name are escaped.
    EXPECT_EQ(app::MatchListLine(e),
              "{\"name\":\"Cave \\\"fight\\\"\",\"address\":\"192.168.1.20\",\"port\":25002,\"players\":1,"
              "\"limit\":4,\"host\":\"Ann (3)\",\"country\":\"FI\"}");
    // Without a ^ the whole comment is the host. The country and the missing address become empty
    // strings, so the line keeps all its keys.
    e.m_comment = "odd";
    e.m_ip.clear();
    EXPECT_EQ(app::MatchListLine(e),
              "{\"name\":\"Cave \\\"fight\\\"\",\"address\":\"\",\"port\":25002,"
              "\"players\":1,\"limit\":4,\"host\":\"odd\",\"country\":\"\"}");
}

}  // namespace
