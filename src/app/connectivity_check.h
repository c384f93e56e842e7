#pragma once
// `cavewing --connectivity-test`: this device's connectivity against the community server's
// tester, printed as the network manager's verdict text ("Directly connectable public IP
// address.", "NAT punchthrough capable. ...").
#include <iosfwd>

namespace app {
struct AppOptions;

// 0 with the verdict printed; 3 when the test ended in an error or had no answer in time (the
// verdict text is printed then too), 2 when there is no community server to test against.
int RunConnectivityTest(const AppOptions& options, std::ostream& out, std::ostream& err);
}  // namespace app
