#pragma once
// The rendering device: a window with an SDL renderer (accelerated when there is one, else
// software), or, headless, SDL's offscreen video driver with the software renderer. If no
// renderer can be made at all the game still runs: render(), present() and the screenshot
// do nothing (and say so once on stderr).
//
// The application makes one, provides it to the engine (engine.provideService(renderer)),
// and each frame calls render(engine) then present(). A frame is drawn into an off-screen
// image of width() x height(), so saveScreenshot() can read the last frame at any time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/quality.h"
#include "engine/render/render_types.h"
#include "engine/render/text_renderer.h"

namespace engine {

class Engine;

struct RenderSettings {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = false;
    int quality = 2;  // preset index 0..4, see quality.h
    std::string title = "Cavewing";
    bool headless = false;
    // SDL video driver to ask for; empty: SDL's choice, or "offscreen" when headless.
    std::string videoDriver;
    // Without a window the renderer stays unavailable instead of drawing off screen.
    bool requireWindow = false;
    // A window drawn by SDL's own software renderer: no GL stack is loaded, which on a machine
    // without a GPU (where GL is itself a software rasteriser) holds about a third of the memory,
    // but fills pixels on one thread.
    bool softwareRenderer = false;
    TextSettings text;
};

struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int culled = 0;
};

class Renderer {
public:
    explicit Renderer(RenderSettings settings = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when no SDL renderer could be made: drawing does nothing.
    bool available() const;
    bool headless() const { return m_headless; }
    // Why the window or renderer could not be made; empty when it was.
    const std::string& openError() const { return m_openError; }
    int width() const { return m_settings.width; }
    int height() const { return m_settings.height; }
    const RenderSettings& settings() const { return m_settings; }

    // Draws every active camera, in order of depth, into the frame.
    void render(Engine& engine);
    // Shows the frame in the window.
    void present();
    // Writes the last frame as a PNG; false (with a message) when it cannot.
    bool saveScreenshot(const std::string& path);
    // The last frame, RGBA8 rows from the top; false without a renderer.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    // Run-time display changes; each returns false when the device refused (the setting is
    // then left as it was, except vsync, which some drivers cannot switch and which is
    // remembered as asked).
    bool setResolution(int width, int height);
    bool setFullScreen(bool fullScreen);
    bool setVsync(bool vsync);

    int qualityIndex() const { return m_settings.quality; }
    const QualityPreset& quality() const { return qualityPreset(m_settings.quality); }
    void setQuality(int preset);
    // Light every lit material gets before point lights, in views whose camera sets none
    // (white: point lights add nothing).
    Color ambient() const { return m_ambient; }
    void setAmbient(Color c) { m_ambient = c; }

    TextRenderer& text() { return m_text; }
    // Draws text now, over what the frame already holds, inside a screen rectangle (pixels
    // from the top left): aligned across by style.align, centred vertically.
    void drawText(const PixelRect& rect, std::string_view text, const TextStyle& style);

    const FrameStats& lastFrame() const { return m_stats; }
    // Textures sent to the device so far (an unchanged texture is sent once).
    long long textureUploads() const { return m_uploads; }

private:
    struct Device;

    RenderSettings m_settings;
    bool m_headless = false;
    std::string m_openError;
    Color m_ambient{1.0f, 1.0f, 1.0f, 1.0f};
    TextRenderer m_text;
    std::unique_ptr<Device> m_device;
    FrameStats m_stats;
    long long m_uploads = 0;
    bool m_warnedUnavailable = false;
};

}  // namespace engine
