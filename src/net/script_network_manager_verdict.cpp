// The verdict table of the connectivity test: each result's message and what follows it.
#include <array>

#include "engine/net/connection_tester.h"
#include "net/script_network_manager.h"

namespace {

using Status = engine::ConnectionTesterStatus;

// Keep leaves the flag as an earlier result set it, so a passing state does not wipe out a known
// answer.
enum class Set { Keep, Yes, No };
enum class Then { Nothing, ReTest, NatProbe };

// One row per test result. A row with a null message changes nothing but the text; its other
// columns are not read.
struct Verdict {
    Status result;
    const char* message;  // nullptr: "Error in test routine, got " and the result's name
    Set doneTesting;
    Set useNat;
    Then then;
};

// The size must equal the number of rows. With too few, the rest would be zero-filled rows with a
// null message, and since the lookup takes the last match, such a row could hide a real one.
constexpr std::array<Verdict, 11> VERDICTS = {{
    {Status::Error, "Problem determining NAT capabilities. Restarting connection test...", Set::Yes,
     Set::Keep, Then::ReTest},
    {Status::Undetermined, "Undetermined NAT capabilities. Please wait. Testing more...", Set::No, Set::Keep,
     Then::Nothing},
    {Status::PrivateIPNoNATPunchthrough, nullptr, Set::Keep, Set::Keep, Then::Nothing},
    {Status::PrivateIPHasNATPunchThrough, nullptr, Set::Keep, Set::Keep, Then::Nothing},
    {Status::PublicIPIsConnectable, "Directly connectable public IP address.", Set::Yes, Set::No,
     Then::Nothing},
    // The message names the port: built below.
    {Status::PublicIPPortBlocked, "", Set::Keep, Set::No, Then::NatProbe},
    {Status::PublicIPNoServerStarted,
     "Public IP address but server not initialized. Restarting connection test...", Set::Keep, Set::Keep,
     Then::ReTest},
    {Status::LimitedNATPunchthroughPortRestricted,
     "Limited NAT punchthrough. Cannot connect to all NAT servers.", Set::Yes, Set::Yes, Then::Nothing},
    {Status::LimitedNATPunchthroughSymmetric,
     "Limited NAT punchthrough. Cannot connect to all NAT servers. Running a server is ill adviced as not "
     "all can "
     "connect.",
     Set::Yes, Set::Yes, Then::Nothing},
    {Status::NATpunchthroughFullCone,
     "NAT punchthrough capable. Can communicate with all servers and clients. Enabling NAT punchthrough.",
     Set::Yes, Set::Yes, Then::Nothing},
    {Status::NATpunchthroughAddressRestrictedCone,
     "NAT punchthrough capable. Can communicate with all servers and clients. Enabling NAT punchthrough.",
     Set::Yes, Set::Yes, Then::Nothing},
}};

void apply(Set s, bool& flag) {
    if (s != Set::Keep)
        flag = s == Set::Yes;
}

}  // namespace

// Called for each poll until sm_doneTesting is set, so every branch must stand being repeated with
// the same result frame after frame.
void scriptNetworkManager::ROVOD_ApplyTestResult(
    engine::ConnectionTesterStatus result, float gameTime,
    const std::function<engine::ConnectionTesterStatus()>& natOnlyTest) {
    sm_connectionTestResult = result;
    const Verdict* verdict = nullptr;
    for (const Verdict& v : VERDICTS)
        if (v.result == result)
            verdict = &v;
    if (!verdict || !verdict->message) {
        // Also any value the table does not know: only the message changes.
        sm_testMessage =
            "Error in test routine, got " + std::string(engine::connectionTesterStatusName(result));
        // sm_doneTesting is untouched, so polling goes on and a later result can still settle the
        // matter.
        return;
    }
    sm_testMessage = result == Status::PublicIPPortBlocked
                         ? "Non-connectble public IP address (port " + std::to_string(ROVOD_sm_serverPort) +
                               " blocked), running a server is impossible."
                         : std::string(verdict->message);
    // Both flags are set before the follow-up runs, because the end of a NAT probe overrides them:
    // the blocked-port row turns sm_useNat off each time, and the probe must have the last word.
    apply(verdict->doneTesting, sm_doneTesting);
    apply(verdict->useNat, sm_useNat);
    switch (verdict->then) {
        case Then::Nothing:
            break;
        case Then::ReTest:
            // After an error, polling has stopped and only the timer revives it. With no server
            // started, polling continues and comes here every frame, which the timer tolerates.
            ROVOD_ScheduleReTest();
            break;
        case Then::NatProbe:
            // The normal test of the following frames keeps reporting the blocked port; after
            // NAT_PROBE_SECONDS of it the server goes through NAT.
            if (!sm_probingPublicIP) {
                // Runs once per probe; its result replaces the blocked one until the next poll.
                sm_connectionTestResult = natOnlyTest ? natOnlyTest() : Status::Undetermined;
                sm_probingPublicIP = true;
                // A probe begun at 42 s sets the timer to 52. A blocked result at exactly 52 still
                // waits; the first one after it turns NAT on and ends the test. Any other result
                // in between is applied by its own row.
                sm_timer = gameTime + NAT_PROBE_SECONDS;
            } else if (gameTime > sm_timer) {
                sm_probingPublicIP = false;
                sm_useNat = true;
                sm_doneTesting = true;
            }
            break;
    }
}
