#pragma once
// A community server's settings for a test in this process: 127.0.0.1, free ports, no limits.
#include "master/master_server.h"

namespace master_test {

inline master::MasterConfig TestConfig() {
    master::MasterConfig c;
    c.listenAddress = "127.0.0.1";
    c.httpPort = 0;
    c.udpPort = 0;
    c.requestsPerSecond = 0.0;
    c.probeTimeoutSeconds = 0.5;
    c.httpThreads = 4;
    c.listCacheSeconds = 0.0;                // every answer fresh; the cache has a test of its own
    c.geoipFile = "/nonexistent/GeoIP.dat";  // every test address is "00" anyway
    return c;
}

}  // namespace master_test
