// The LAN discovery datagram: what a host writes and what a listener makes of it.
#include "net/lan_datagram.h"

#include <gtest/gtest.h>

#include "net/script_lan_sniffer.h"

namespace {

TEST(LanDatagram, WritesSixFieldsAndKeepsThemFromShifting) {
    // The semicolon separates the fields, so Make has to drop it from the texts: were "Cave;fight"
    // kept as it is, "fight" would be read as the player count.
    LanDatagramFields f{"ROROVADAVi108", "Cave;fight", 1, 4, "Ann (3)^00^N^LINUX^N", 25002};
    EXPECT_EQ(LanDatagram::Make(f), "ROROVADAVi108;Cavefight;1;4;Ann (3)^00^N^LINUX^N;25002");
    f.m_comment = "a;b";
    LanDatagramFields back;
    ASSERT_EQ(LanDatagram::Read(LanDatagram::Make(f), back), LanDatagramError::None);
    EXPECT_EQ(back.m_comment, "ab");
    EXPECT_EQ(back.m_serverPort, 25002);
}

TEST(LanDatagram, ReadsWhatIsThereAndRefusesNumbersThatAreNotDecimal) {
    struct Case {
        const char* text;
        bool ok;
        int players = 0, limit = 0, port = 0;
        const char* comment = "";
    };
    // Each row gives the text, whether Read takes it, and then the expected values. A number left
    // out at the end reads as 0, but one that is present and empty is refused: "M;2" passes and
    // "M;;4" does not. Fields after the sixth are ignored. A count may be negative; a port may not
    // exceed 65535.
    const Case cases[] = {
        {"ROROVADAVi108;M;1;4;c^N^N^N^N;25002", true, 1, 4, 25002, "c^N^N^N^N"},
        {"ROROVADAVi108;M;1;4;c;25002;extra;fields", true, 1, 4, 25002, "c"},
        {"ROROVADAVi108;M;2", true, 2, 0, 0, ""},  // missing fields read as 0 and empty
        {"ROROVADAVi108", true, 0, 0, 0, ""},
        {"ROROVADAVi108;M;-1;4;c;7", true, -1, 4, 7, "c"},
        {"ROROVADAVi108;M;one;4;c;25002", false, 0, 0, 0, ""},
        {"ROROVADAVi108;M;1;4.5;c;25002", false, 0, 0, 0, ""},
        {"ROROVADAVi108;M;1;4;c;25002x", false, 0, 0, 0, ""},
        {"ROROVADAVi108;M;1;4;c;0x61a9", false, 0, 0, 0, ""},
        {"ROROVADAVi108;M; 1;4;c;25002", false, 0, 0, 0, ""},
        {"ROROVADAVi108;M;;4;c;25002", false, 0, 0, 0, ""},
        {"ROROVADAVi108;M;1;4;c;", false, 0, 0, 0, ""},
        {"ROROVADAVi108;M;1;4;c;65536", false, 0, 0, 0, ""},
        {"ROROVADAVi108;M;99999999999;4;c;1", false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        LanDatagramFields f;
        const bool ok = LanDatagram::Read(c.text, f) == LanDatagramError::None;
        EXPECT_EQ(ok, c.ok) << c.text;
        // A refused text has no expected fields, so whatever Read left in f is not compared.
        if (!ok || !c.ok)
            continue;
        EXPECT_EQ(f.m_gameTypeName, "ROROVADAVi108") << c.text;
        EXPECT_EQ(f.m_connectedPlayers, c.players) << c.text;
        EXPECT_EQ(f.m_playerLimit, c.limit) << c.text;
        EXPECT_EQ(f.m_serverPort, c.port) << c.text;
        EXPECT_EQ(f.m_comment, c.comment) << c.text;
    }
}

TEST(LanDatagram, ARecordIsReadyOnlyForTheExpectedGameType) {
    scriptLANSniffer::ReceivedMessage r;
    ASSERT_TRUE(scriptLANSniffer::ReadMessage("ROROVADAVi108;M;1;4;c;25002", "ROROVADAVi108", r));
    EXPECT_TRUE(r.m_isReady);
    EXPECT_EQ(r.m_gameName, "M");
    // The same record is used again, so ReadMessage must set m_isReady back to false. Another game
    // type is still a readable message and returns true.
    ASSERT_TRUE(scriptLANSniffer::ReadMessage("ROROVADAVi107;M;1;4;c;25002", "ROROVADAVi108", r));
    EXPECT_FALSE(r.m_isReady);
    // The game type is compared whole: this one merely begins with the expected name.
    ASSERT_TRUE(scriptLANSniffer::ReadMessage("ROROVADAVi1080;M;1;4;c;25002", "ROROVADAVi108", r));
    EXPECT_FALSE(r.m_isReady);
    EXPECT_FALSE(scriptLANSniffer::ReadMessage("ROROVADAVi108;M;x;4;c;25002", "ROROVADAVi108", r));
}

}  // namespace
