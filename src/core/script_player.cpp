#include "core/script_player.h"

#include "common/script_misc.h"

void scriptPlayer::ROVOD_FindCaptions() {
    auto find = [this](const char* name) { return scriptMisc::FindChildRecursive(m_uiRoot, name, true); };
    m_spriteRound1 = find("SpriteRound1");
    m_spriteRound2 = find("SpriteRound2");
    m_spriteRound3 = find("SpriteRound3");
    m_spriteRoundOver = find("SpriteRoundOver");
    m_spriteMatchOver = find("SpriteMatchOver");
    m_labelLevelAofB = find("LabelLevelAofB");
    m_matchLabelTimeLeft = find("LabelMatchTimeLeft");
    m_matchLabelRules = find("LabelMatchRules");
}
