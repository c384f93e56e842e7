/*
 * Requests the scene's track once, which also drops a waiting override.
 */
#include "presentation/script_bgm_changer.h"

#include "presentation/script_bgm_manager.h"

void scriptBGMChanger::start() {
    scriptBGMManager::Play(m_bgm);
}
