#include "presentation/script_resolution_changer.h"

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "players/script_save_game_manager.h"

void scriptResolutionChanger::awake() {
    if (!HardSetResolution)
        return;
    engine::Renderer* renderer = engine().service<engine::Renderer>();
    if (!renderer)
        return;
    renderer->setFullScreen(Fullscreen);
    if (!renderer->setResolution(Width, Height))
        return;
    // The fixed size is now the one the game opened with: half resolution halves it, and the
    // splash screen's resolution update keeps it instead of going back to the window's first size.
    scriptSaveGameManager::sm_originalScreenDX = scriptSaveGameManager::sm_openedScreenDX = renderer->width();
    scriptSaveGameManager::sm_originalScreenDY = scriptSaveGameManager::sm_openedScreenDY =
        renderer->height();
}
