#pragma once
// Services of the machine the game runs on, made once by the application and handed to the
// engine with provideService: language and culture, platform, the browser, the clipboard,
// quitting, running in the background and the frame cap.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/clipboard.h"
#include "engine/device/frame_limiter.h"
#include "engine/device/locale_info.h"
#include "engine/device/url_opener.h"

namespace engine {

class Engine;

struct DeviceOptions {
    // A POSIX locale name used instead of LC_ALL / LC_MESSAGES / LANG.
    std::optional<std::string> locale;
    std::string urlOpener = "xdg-open";
    int targetFrameRate = FrameLimiter::kUncapped;
};

class Device {
public:
    explicit Device(DeviceOptions options = {});

    const LocaleInfo& locale() const { return m_locale; }
    const std::string& language() const { return m_locale.language; }            // "zh"
    const std::string& language3() const { return m_locale.language3; }          // "zho"
    const std::string& culture() const { return m_locale.culture; }              // "zh-CN"
    const std::string& systemLanguage() const { return m_locale.languageName; }  // "Chinese"
    std::string platformName() const;                                            // "Linux"

    // Only http and https; false when refused or when no opener could be started.
    bool openUrl(std::string_view url) { return m_urlOpener.open(url); }
    void setUrlOpener(std::string program) { m_urlOpener.setProgram(std::move(program)); }

    void setClipboardText(std::string_view text) { m_clipboard.setText(text); }
    std::string clipboardText() const { return m_clipboard.text(); }

    // Sets the flag the application's loop reads, and tells whoever connected (the engine).
    void requestQuit();
    bool quitRequested() const { return m_quitRequested; }
    void setQuitHandler(std::function<void()> handler) { m_onQuit = std::move(handler); }

    // Whether frames go on while the window is not in front.
    void setRunInBackground(bool run) { m_runInBackground = run; }
    bool runInBackground() const { return m_runInBackground; }

    // Frames per second the loop is held to; -1 is uncapped (vertical sync is the renderer's).
    void setTargetFrameRate(int framesPerSecond) { m_frameLimiter.setTargetFrameRate(framesPerSecond); }
    int targetFrameRate() const { return m_frameLimiter.targetFrameRate(); }
    FrameLimiter& frameLimiter() { return m_frameLimiter; }

private:
    LocaleInfo m_locale;
    UrlOpener m_urlOpener;
    Clipboard m_clipboard;
    FrameLimiter m_frameLimiter;
    std::function<void()> m_onQuit;
    bool m_quitRequested = false;
    bool m_runInBackground = false;
};

// A quit request on the device stops the engine's frame loop too.
void connectQuitToEngine(Device& device, Engine& engine);

}  // namespace engine
