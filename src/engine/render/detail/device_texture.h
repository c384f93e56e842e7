#pragma once
// Engine-internal: a texture's uploaded copy on one SDL renderer. The renderer that made it
// frees the SDL texture when it goes first; otherwise the copy frees it when its texture goes.
#include <SDL2/SDL.h>

#include <cstdint>

namespace engine::detail {

class DeviceTexture {
public:
    DeviceTexture(SDL_Renderer* owner, SDL_Texture* texture) : m_owner(owner), m_texture(texture) {}
    ~DeviceTexture() { release(); }
    DeviceTexture(const DeviceTexture&) = delete;
    DeviceTexture& operator=(const DeviceTexture&) = delete;

    void release() {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
        m_owner = nullptr;
    }

    SDL_Renderer* owner() const { return m_owner; }
    SDL_Texture* texture() const { return m_texture; }

    uint64_t version = 0;
    int divisor = 0;
    bool opaque = false;  // every texel has full alpha

private:
    SDL_Renderer* m_owner = nullptr;
    SDL_Texture* m_texture = nullptr;
};

}  // namespace engine::detail
