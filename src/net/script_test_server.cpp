#include "net/script_test_server.h"

#include "engine/core/engine.h"
#include "engine/net/network.h"

void scriptTestServer::start() {
    // No connections, no NAT: a local server whose port is never opened.
    if (engine::Network* n = engine().service<engine::Network>())
        n->initializeServer(0, TEST_SERVER_PORT);
}

void scriptTestServer::onDestroy() {
    if (engine::Network* n = engine().service<engine::Network>())
        n->disconnect();
}
