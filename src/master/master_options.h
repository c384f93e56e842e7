#pragma once
// The command line of cavewing-master.
#include <string>

#include "master/master_server.h"

namespace master {

struct OptionsResult {
    MasterConfig config;
    bool exit = false;  // --help or an error
    int exitCode = 0;
    bool quiet = false;
};

OptionsResult ParseMasterOptions(int argc, char** argv);

// "NAME=HOST:HTTPPORT:UDPPORT"; false when it is not of that form.
bool ParsePeer(const std::string& text, PeerServer& peer);
// "ADDRESS:PORT" (port 0..65535).
bool ParseListen(const std::string& text, std::string& address, int& port);

}  // namespace master
