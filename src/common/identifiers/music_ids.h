/*
 * Numbers the music tracks without gaps and sorts them by range checks, so the order of the
 * constants matters.
 */
#pragma once
// Music identifiers. A level's own music is one of 0..4.

struct MusicIds {
    static constexpr int BGM_NONE = -1;
    static constexpr int BGM_IN_GAME_1 = 0;
    static constexpr int BGM_IN_GAME_2 = 1;
    static constexpr int BGM_IN_GAME_3 = 2;
    static constexpr int BGM_IN_GAME_4 = 3;
    static constexpr int BGM_SILENCE = 4;
    static constexpr int BGM_MENU = 5;
    static constexpr int BGM_JINGLE_MATCH_START = 6;
    static constexpr int BGM_JINGLE_MATCH_END = 7;
    static constexpr int BGM_MAX = 8;

    static constexpr bool isValid(int id) { return id >= BGM_IN_GAME_1 && id < BGM_MAX; }
    // Silence counts as a level's choice: 4 passes, while the menu music (5) and the jingles do
    // not.
    static constexpr bool isLevelMusic(int id) { return id >= BGM_IN_GAME_1 && id <= BGM_SILENCE; }
    static constexpr bool isJingle(int id) {
        return id == BGM_JINGLE_MATCH_START || id == BGM_JINGLE_MATCH_END;
    }
};
