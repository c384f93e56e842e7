#pragma once
// Chooses the music of its scene: plays m_bgm when the scene starts.
#include "common/identifiers/music_ids.h"
#include "engine/core/component.h"

class scriptBGMChanger : public engine::Component {
public:
    int m_bgm = MusicIds::BGM_MENU;

protected:
    void start() override;
};
