#pragma once
// The running game: the device services (event pump, input, sound, device, HTTP, saved
// settings), the engine with every scene registered, and the frame loop.
#include <memory>

#include "app/app_options.h"

namespace app {

class GameApp {
public:
    explicit GameApp(const AppOptions& options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Runs frames until the player quits, a signal arrives or --frames is reached; the exit code.
    int run(const volatile int& stopSignal);

private:
    struct Services;
    AppOptions m_options;
    std::unique_ptr<Services> m_services;
};

}  // namespace app
