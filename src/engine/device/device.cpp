/*
 * Settles the language once at construction, from the options or else the environment, and passes
 * quit requests to the connected handler.
 */
#include "engine/device/device.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/engine.h"

namespace engine {

Device::Device(DeviceOptions options)
    : m_locale(parseLocale(options.locale ? *options.locale : localeFromEnvironment([](const char* n) {
          return std::getenv(n);
      }))),
      m_urlOpener(std::move(options.urlOpener)),
      m_frameLimiter(options.targetFrameRate) {}

std::string Device::platformName() const {
    return SDL_GetPlatform();
}

void Device::requestQuit() {
    m_quitRequested = true;
    if (m_onQuit)
        m_onQuit();
}

void connectQuitToEngine(Device& device, Engine& engine) {
    // The handler keeps a reference, so the engine must outlive every quit request.
    device.setQuitHandler([&engine] { engine.requestQuit(); });
}

}  // namespace engine
