#include "engine/device/clipboard.h"

#include <SDL.h>

namespace engine {

void Clipboard::setText(std::string_view text) {
    m_local.assign(text.substr(0, text.find('\0')));
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetClipboardText(m_local.c_str());
}

std::string Clipboard::text() const {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (char* system = SDL_GetClipboardText()) {
            std::string out(system);
            SDL_free(system);
            // Empty means nothing there, or a clipboard that refused the last copy: keep ours then.
            if (!out.empty())
                return out;
        }
    }
    return m_local;
}

}  // namespace engine
