/*
 * Draws an engine's cameras through SDL into an off-screen frame texture, which present() copies
 * to the window and readPixels() reads back. For each camera, render() builds a list of batches,
 * uploads the textures they need and submits them in order. drawText() paints onto the same frame,
 * so it belongs after render(), which clears the frame, and before present(). Device owns the SDL
 * objects; when none could be opened the Renderer still exists, and its drawing calls return
 * early.
 */
#include "engine/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/detail/device_texture.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_registry.h"
#include "engine/render/texture.h"

namespace engine {

// Owns the SDL window, renderer and frame. The uploaded list holds weak references: the textures
// keep their device copies alive, and the list lets close() reach those that remain.
struct Renderer::Device {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;  // every frame is drawn here, then copied to the window
    bool videoInitialised = false;
    bool software = false;  // SDL's software renderer, whose sprite shortcut cannot turn a texture
    std::string driver;
    DrawList drawList;
    std::vector<Ref<Camera>> cameras;
    std::vector<std::weak_ptr<detail::DeviceTexture>> uploaded;
    size_t pruneAt = 64;

    ~Device() { close(); }

    // Tears down in reverse order of creation, textures before the renderer and the renderer
    // before the window. Pointers and flags are reset, so it can run again after a failed open(),
    // and open() can then be retried.
    void close() {
        // Uploaded copies that outlive this device must not free their SDL textures later.
        for (auto& weak : uploaded)
            if (auto t = weak.lock())
                t->release();
        uploaded.clear();
        if (frame)
            SDL_DestroyTexture(frame);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        frame = nullptr;
        renderer = nullptr;
        window = nullptr;
        // SDL counts subsystem starts, so this gives back just the one that open() made.
        if (videoInitialised)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInitialised = false;
    }

    // Blending is off so that present() copies the frame's pixels as they are, whatever their
    // alpha. Returns null when SDL cannot make the texture.
    SDL_Texture* makeFrame(int w, int h) const {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (t)
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        return t;
    }

    // Why the last open failed.
    std::string error;

    // Starts video, then makes the window, the renderer and the frame, each needing the one
    // before. On failure it returns false with the reason in error.
    bool open(const RenderSettings& s, bool headless) {
        // A driver named in the settings wins over the headless default; an empty string leaves
        // the choice to SDL.
        const std::string wanted = !s.videoDriver.empty() ? s.videoDriver : (headless ? "offscreen" : "");
        // SDL reads the driver hint when video starts, so forcing it is pointless once video is
        // already running.
        const bool forced = !wanted.empty() && !SDL_WasInit(SDL_INIT_VIDEO);
        if (forced)
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, wanted.c_str(), SDL_HINT_OVERRIDE);
        const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // The hint is process-wide, so it is put back whether or not video started.
        if (forced)
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!initialised) {
            error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        videoInitialised = true;
        if (!headless && s.requireWindow) {
            // SDL falls back to drivers that show nothing when there is no display.
            const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
            if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
                error = "no display (SDL found only its " + driver + " video driver)";
                return false;
            }
        }
        Uint32 flags = headless ? Uint32{SDL_WINDOW_HIDDEN} : Uint32{SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE};
        if (s.fullScreen && !headless)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                  s.height, flags);
        if (window && !headless && !s.softwareRenderer)
            renderer = SDL_CreateRenderer(window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                              (s.vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : 0u));
        // Reached for headless and chosen software drawing, and also as the fallback when the
        // accelerated renderer could not be made.
        if (window && !renderer) {
            // Headless, the window's pixels stay in memory: asking SDL to present them
            // through an accelerated renderer would only load the system's GL stack. The same
            // holds for a window drawn in software on purpose.
            const bool noGl = headless || s.softwareRenderer;
            if (noGl)
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            if (noGl)
                SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        }
        if (renderer)
            frame = makeFrame(s.width, s.height);
        // A missing window or renderer also leaves frame null, so one test covers all three. The
        // error text is taken before close(), whose SDL calls could replace it.
        if (!frame) {
            error = std::string(window ? "no renderer: " : "no window: ") + SDL_GetError();
            close();
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        // Asked of the renderer actually obtained, since the fallback above may have changed the
        // kind.
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // Reads like "offscreen/software": the video driver, then the render driver.
        driver = std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + "/" +
                 (info.name ? info.name : "?");
        return true;
    }
};

// Sizes are raised to at least 1 and quality is clamped before the device sees them. Opening is
// tried as asked, then once more off screen if a window was wanted but not required. If everything
// fails the object stays usable, with available() false.
Renderer::Renderer(RenderSettings settings)
    : m_settings(std::move(settings)), m_headless(m_settings.headless), m_text(m_settings.text) {
    m_settings.width = std::max(1, m_settings.width);
    m_settings.height = std::max(1, m_settings.height);
    m_settings.quality = std::clamp(m_settings.quality, 0, kQualityPresetCount - 1);
    m_device = std::make_unique<Device>();
    if (m_device->open(m_settings, m_headless))
        return;
    // Keeps the first failure; the off-screen attempt below does not replace it.
    m_openError = m_device->error;
    if (!m_headless && m_settings.requireWindow) {
        // The caller says so in its own words; no stand-in is made.
        m_headless = true;
        return;
    }
    std::fprintf(stderr, "cavewing: %s\n", m_openError.c_str());
    if (!m_headless) {
        // No display (or no usable renderer): keep running, drawing off screen.
        std::fprintf(stderr, "cavewing: no window could be opened; running headless\n");
        m_headless = true;
        RenderSettings offscreen = m_settings;
        // Drops the requested driver so that open() picks the off-screen one instead of repeating
        // the choice that failed.
        offscreen.videoDriver.clear();
        if (m_device->open(offscreen, true))
            return;
    }
    // Reached when a headless start fails as well as when the off-screen retry does.
    std::fprintf(stderr, "cavewing: running without a renderer; nothing will be drawn\n");
}

Renderer::~Renderer() {
    m_device.reset();
}

bool Renderer::available() const {
    return m_device && m_device->renderer;
}

// Takes effect at the next render(), which reads the preset afresh; textures whose divisor changed
// are uploaded again then.
void Renderer::setQuality(int preset) {
    m_settings.quality = std::clamp(preset, 0, kQualityPresetCount - 1);
}

// Sends a texture to the device when it is new or changed; null when SDL refuses.
static SDL_Texture* uploadTexture(SDL_Renderer* renderer, const Texture& texture, int divisor,
                                  std::vector<std::weak_ptr<detail::DeviceTexture>>& uploaded,
                                  size_t& pruneAt, long long& uploads) {
    // The divisor applies to generated textures; others stay at full size at every quality.
    const int effective = texture.generated() ? std::max(1, divisor) : 1;
    // A reference to the texture's own slot, so a copy stored here is found again by the next
    // call.
    std::shared_ptr<detail::DeviceTexture>& dev = texture.deviceTexture();
    // The copy is reused if it belongs to this renderer, has not been released, and matches both
    // version and divisor. Going from preset 2 to 1 changes the divisor from 1 to 2, which forces
    // a new upload.
    if (dev && dev->owner() == renderer && dev->texture() && dev->version == texture.version() &&
        dev->divisor == effective)
        return dev->texture();

    int w = 0, h = 0;
    const std::vector<uint8_t>& pixels = texture.pixels(effective, w, h);
    // Four bytes per pixel: a 64 x 32 image needs 8192. A shorter buffer would make SDL read past
    // its end.
    if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4u)
        return nullptr;
    SDL_Texture* sdl = nullptr;
    if (dev && dev->owner() == renderer && dev->texture()) {
        int tw = 0, th = 0;
        SDL_QueryTexture(dev->texture(), nullptr, nullptr, &tw, &th);
        // New pixels of the same size go into the existing SDL texture; a new size needs a new
        // one.
        if (tw == w && th == h)
            sdl = dev->texture();
    }
    if (!sdl) {
        sdl = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!sdl)
            return nullptr;
        dev = std::make_shared<detail::DeviceTexture>(renderer, sdl);
        uploaded.push_back(dev);
        if (uploaded.size() >= pruneAt) {
            uploaded.erase(
                std::remove_if(uploaded.begin(), uploaded.end(), [](const auto& w) { return w.expired(); }),
                uploaded.end());
            // The limit follows the surviving count, so the list is not scanned on every upload:
            // 40 survivors put the next pruning at 80, while 10 leave it at 64.
            pruneAt = std::max<size_t>(64, uploaded.size() * 2);
        }
    }
    SDL_UpdateTexture(sdl, nullptr, pixels.data(), w * 4);
    bool opaque = true;
    // Every fourth byte from index 3 is an alpha value. The scan stops at the first one below 255,
    // and render() uses the result to skip blending.
    for (size_t i = 3; i < pixels.size() && opaque; i += 4)
        opaque = pixels[i] == 255;
    SDL_SetTextureScaleMode(
        sdl, texture.filter() == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // Recorded so the next call can tell that this copy is current.
    dev->version = texture.version();
    dev->divisor = effective;
    dev->opaque = opaque;
    ++uploads;
    return sdl;
}

// Goes through the batch's indices because the vertex array is shared by all batches of the view.
// A single alpha below 255 is enough to need blending.
static bool opaqueVertices(const std::vector<DrawVertex>& v, const std::vector<int>& indices,
                           const DrawBatch& batch) {
    for (int k = batch.firstIndex; k < batch.firstIndex + batch.indexCount; ++k)
        if (v[static_cast<size_t>(indices[static_cast<size_t>(k)])].a != 255)
            return false;
    return true;
}

// A quarter-turned sprite through SDL's own turned copy, which turns it texel for texel.
static void drawTurnedSprite(SDL_Renderer* renderer, SDL_Texture* texture, const TurnedSprite& s) {
    int tw = 0, th = 0;
    if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0)
        return;
    // Turns texture fractions into whole texels: on a texture 64 wide, u0 = 0.25 and u1 = 0.5 give
    // x0 = 16 and a width of 16. The minimum of 1 below keeps a very thin source from becoming
    // empty.
    const int x0 = static_cast<int>(std::lround(s.u0 * static_cast<float>(tw)));
    const int y0 = static_cast<int>(std::lround(s.v0 * static_cast<float>(th)));
    const int x1 = static_cast<int>(std::lround(s.u1 * static_cast<float>(tw)));
    const int y1 = static_cast<int>(std::lround(s.v1 * static_cast<float>(th)));
    const SDL_Rect src{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    // The rectangle is placed unturned about the sprite's centre; the null pivot passed below
    // makes SDL turn it about that same point.
    const SDL_FRect dst{s.centreX - s.width * 0.5f, s.centreY - s.height * 0.5f, s.width, s.height};
    SDL_SetTextureColorMod(texture, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(texture, s.a);
    SDL_RenderCopyExF(renderer, texture, &src, &dst, s.clockwiseDegrees, nullptr,
                      s.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    // Colour and alpha modulation stay with the texture, so they are reset or a later
    // SDL_RenderCopy of it would be tinted.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

// Clears the frame, then draws the cameras from back to front. Statistics restart here, so they
// describe the latest call. With no registry the frame is left black.
void Renderer::render(Engine& engine) {
    m_stats = {};
    if (!available()) {
        if (!m_warnedUnavailable)
            std::fprintf(stderr, "cavewing: render skipped, no renderer\n");
        // Limits the message to once per Renderer, as this may be called every frame.
        m_warnedUnavailable = true;
        return;
    }
    Device& d = *m_device;
    SDL_SetRenderTarget(d.renderer, d.frame);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);

    RenderRegistry* registry = RenderRegistry::find(engine);
    if (!registry)
        return;

    // Works on a copy of references, because a camera hook may enable, disable or destroy
    // components and so reorder the registry's list during the loop.
    d.cameras.clear();
    for (RenderComponent* c : registry->list(RenderKind::Camera))
        d.cameras.emplace_back(static_cast<Camera*>(c));
    std::sort(d.cameras.begin(), d.cameras.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        // Lower depth draws first, so a camera of depth 1 paints over one of depth 0. Ties go to
        // creation order, since the registry's list order is not stable.
        if (a->depth() != b->depth())
            return a->depth() < b->depth();
        return a->creationOrder() < b->creationOrder();
    });

    const QualityPreset& preset = quality();
    LightingSetup lighting;
    lighting.enabled = preset.lights;
    lighting.ambient = m_ambient;
    lighting.maxLights = preset.maxLights;

    for (const Ref<Camera>& ref : d.cameras) {
        Camera* camera = ref.get();
        if (!camera || !camera->registered())
            continue;  // an earlier camera's hook switched it off
        camera->runBeforeHook();
        // The camera's own hook may have destroyed or disabled it, so the reference is tested
        // before the pointer is used again.
        if (!ref || !camera->registered())
            continue;
        const CameraView view = camera->view(m_settings.width, m_settings.height);
        // A viewport with no pixels draws nothing, yet its after hook still runs to match the
        // before hook.
        if (view.pixels.w <= 0 || view.pixels.h <= 0) {
            camera->runAfterHook();
            continue;
        }
        ++m_stats.cameras;
        // Confines both the background fill and the geometry to this camera's viewport.
        const SDL_Rect clip{view.pixels.x, view.pixels.y, view.pixels.w, view.pixels.h};
        SDL_RenderSetClipRect(d.renderer, &clip);
        // With another clear mode, what earlier cameras drew stays visible beneath.
        if (camera->clearMode() == ClearMode::SolidColor) {
            const Color bg = camera->backgroundColor();
            SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(d.renderer, toByte(bg.r), toByte(bg.g), toByte(bg.b), toByte(bg.a));
            SDL_RenderFillRect(d.renderer, &clip);
        }

        // Set for each camera, because the shared lighting still holds the previous camera's
        // ambient.
        lighting.ambient = camera->hasAmbient() ? camera->ambient() : m_ambient;
        d.drawList.build(*registry, view, camera->cullingMask(), lighting);
        // Has to come after build() and before the batches are read, as the loop below tells
        // sprite batches by their index.
        if (d.software)
            d.drawList.extractTurnedSprites();
        m_stats.culled += d.drawList.culledCount();
        const std::vector<DrawVertex>& v = d.drawList.vertices();
        const std::vector<int>& indices = d.drawList.indices();
        for (const DrawBatch& batch : d.drawList.batches()) {
            SDL_Texture* texture = nullptr;
            // A batch without a texture is drawn in its vertex colours, while one whose upload
            // fails is skipped.
            if (batch.texture) {
                texture = uploadTexture(d.renderer, *batch.texture, preset.textureDivisor, d.uploaded,
                                        d.pruneAt, m_uploads);
                if (!texture)
                    continue;
            }
            SDL_BlendMode mode = batch.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                 : batch.blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE
                                                                    : SDL_BLENDMODE_BLEND;
            // Opaque texels under opaque vertex colours cover what is beneath whatever the blend:
            // copying them skips reading the target, which is most of a software fill's cost
            // (the terrain is most of each view).
            if (mode == SDL_BLENDMODE_BLEND && texture && batch.sprite < 0 &&
                batch.texture->deviceTexture()->opaque && opaqueVertices(v, indices, batch))
                mode = SDL_BLENDMODE_NONE;
            // SDL takes the blend mode from the texture when there is one and from the renderer
            // otherwise. It is set for each batch because batches sharing a texture may blend
            // differently.
            if (texture)
                SDL_SetTextureBlendMode(texture, mode);
            else
                SDL_SetRenderDrawBlendMode(d.renderer, mode);
            if (batch.sprite >= 0) {
                drawTurnedSprite(d.renderer, texture,
                                 d.drawList.sprites()[static_cast<size_t>(batch.sprite)]);
                ++m_stats.drawCalls;
                // Counts as the two triangles of a quad.
                m_stats.triangles += 2;
                continue;
            }
            // The whole vertex array is passed with just this batch's range of indices, which
            // count from the start of that array. The colour cast relies on DrawVertex keeping r,
            // g, b and a as four adjacent bytes.
            SDL_RenderGeometryRaw(d.renderer, texture, &v[0].x, sizeof(DrawVertex),
                                  reinterpret_cast<const SDL_Color*>(&v[0].r), sizeof(DrawVertex), &v[0].u,
                                  sizeof(DrawVertex), static_cast<int>(v.size()),
                                  indices.data() + batch.firstIndex, batch.indexCount, sizeof(int));
            ++m_stats.drawCalls;
            m_stats.triangles += batch.indexCount / 3;
        }
        camera->runAfterHook();
    }
    SDL_RenderSetClipRect(d.renderer, nullptr);
}

// Stretches the frame over the whole window. The frame itself is kept, so readPixels() still works
// afterwards.
void Renderer::present() {
    if (!available())
        return;
    Device& d = *m_device;
    SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    SDL_RenderCopy(d.renderer, d.frame, nullptr, nullptr);
    SDL_RenderPresent(d.renderer);
    // Makes the frame the target again, so that later drawing does not land in the window.
    SDL_SetRenderTarget(d.renderer, d.frame);
}

// Fills rgba with tightly packed rows of w * 4 bytes, from the top. Without a device the arguments
// are left untouched; if the read itself fails, they have already been resized and set.
bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!available())
        return false;
    Device& d = *m_device;
    w = m_settings.width;
    h = m_settings.height;
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    // SDL reads from the current target, so the frame is selected first.
    SDL_SetRenderTarget(d.renderer, d.frame);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    return SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
}

bool Renderer::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        std::fprintf(stderr, "cavewing: no screenshot \"%s\": no rendered frame\n", path.c_str());
        return false;
    }
    // The surface borrows rgba's memory instead of copying it, so the vector has to outlive the
    // surface.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "cavewing: no screenshot \"%s\": %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "cavewing: screenshot \"%s\" not written: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

// Makes the new frame before giving up the old one, so a failure leaves the size and picture as
// they were. On success the old picture is gone until the next render().
bool Renderer::setResolution(int w, int h) {
    if (w <= 0 || h <= 0)
        return false;
    // With no device, the size is just recorded.
    if (!available()) {
        m_settings.width = w;
        m_settings.height = h;
        return true;
    }
    Device& d = *m_device;
    SDL_Texture* frame = d.makeFrame(w, h);
    if (!frame)
        return false;
    // The old frame may be the current target, so it is detached before being destroyed.
    SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_DestroyTexture(d.frame);
    d.frame = frame;
    SDL_SetRenderTarget(d.renderer, d.frame);
    // A full-screen window keeps its size and present() scales the frame to it. The desktop
    // variant includes this flag bit, so the test covers both.
    if (!(SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowSize(d.window, w, h);
    m_settings.width = w;
    m_settings.height = h;
    return true;
}

// The setting changes when SDL accepts the switch or there is no device; a refusal leaves it as it
// was.
bool Renderer::setFullScreen(bool fullScreen) {
    if (available() &&
        SDL_SetWindowFullscreen(m_device->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    m_settings.fullScreen = fullScreen;
    return true;
}

// Stores the wish even when it cannot be applied; the result says whether SDL accepted it now.
bool Renderer::setVsync(bool vsync) {
    m_settings.vsync = vsync;
    return available() && SDL_RenderSetVSync(m_device->renderer, vsync ? 1 : 0) == 0;
}

void Renderer::drawText(const PixelRect& rect, std::string_view text, const TextStyle& style) {
    if (!available())
        return;
    std::shared_ptr<Texture> texture = m_text.render(text, style);
    if (!texture)
        return;
    Device& d = *m_device;
    // Divisor 1 keeps text at full resolution at every quality preset.
    SDL_Texture* sdl = uploadTexture(d.renderer, *texture, 1, d.uploaded, d.pruneAt, m_uploads);
    if (!sdl)
        return;
    const int w = texture->width();
    const int h = texture->height();
    // For a rect at x = 100 of width 200 and a text 80 wide, left gives 100, centre 160 and right
    // 220. A text wider than the rect sticks out, on both sides when centred.
    const int x = style.align == TextAlign::Left     ? rect.x
                  : style.align == TextAlign::Center ? rect.x + (rect.w - w) / 2
                                                     : rect.x + rect.w - w;
    const SDL_Rect dst{x, rect.y + (rect.h - h) / 2, w, h};
    // Selects the frame, so text lands there whatever target was set before.
    SDL_SetRenderTarget(d.renderer, d.frame);
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(d.renderer, sdl, nullptr, &dst);
}

}  // namespace engine
