// cavewing-master: the community server. Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <thread>

#include "master/master_log.h"
#include "master/master_options.h"

namespace {
// A signal handler may portably write little more than this type, so it only sets the flag and
// main() does the actual stopping.
volatile std::sig_atomic_t g_stop = 0;
void onStop(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    master::OptionsResult options = master::ParseMasterOptions(argc, argv);
    if (options.exit)
        return options.exitCode;
    master::SetLogEnabled(!options.quiet);
    std::signal(SIGINT, onStop);
    std::signal(SIGTERM, onStop);
    // Otherwise writing to a connection the client has closed could end the whole process;
    // ignored, the write just fails.
    std::signal(SIGPIPE, SIG_IGN);

    master::MasterServer server(options.config);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "cavewing-master: %s\n", error.c_str());
        return 2;
    }
    // Scripts and tests that asked for any free port read them here.
    std::printf("LISTENING HTTP %s:%d UDP %d\n", options.config.listenAddress.c_str(), server.httpPort(),
                server.udpPort());
    // Output to a pipe is buffered, so a waiting script would not see the ports without this.
    std::fflush(stdout);
    master::LogLine("cavewing-master started on HTTP port " + std::to_string(server.httpPort()) +
                    ", UDP port " + std::to_string(server.udpPort()));
    // A signal is noticed within about 100 ms.
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    master::LogLine("cavewing-master stopping");
    server.stop();
    return 0;
}
