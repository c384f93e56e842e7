#pragma once
// The results screen, for now a plain table: it closes the match (the last level folded into
// the totals, this device's human pilots credited to their profiles, the roster sorted by
// total score, the records saved) and shows one row per pilot. After a local match Return plays
// it again; Escape (or Return after a network match) quits, or, for a match started from the
// menus, returns to the main menu.
#include <string>

#include "engine/core/object_ref.h"
#include "engine/net/network_view.h"
#include "screens/chat_log.h"

namespace engine {
class TextMesh;
}

class scriptResultsScreenManager : public engine::NetworkBehaviour {
public:
    static constexpr engine::NetworkViewId VIEW_ID = engine::NetworkViewId::scene(4);
    static constexpr float AI_HOST_GOODBYE_SECONDS = 2.0f;
    static inline int sm_visits = 0;
    // Why the match stopped before its end (a client that lost its host), shown under the
    // title; empty for a match played out.
    static inline std::string sm_stoppedBecause;
    // An auto-host goes back to the host screen, which hosts the next match, this long after
    // the results appear.
    static constexpr float AI_HOST_LEAVE_SECONDS = 4.0f;

    // The closing steps, once per match (the scene runs them as it is built).
    static void ROVOD_CloseMatch(engine::Engine& engine);
    // The same local match once more: the same levels, pilots and settings, every count back
    // at 0. False (and nothing changed) after a network match.
    static bool ROVOD_PlayAgain(engine::Engine& engine);
    // Keeps the replay of the match just played (S), and says where.
    static void ROVOD_KeepReplay(engine::Engine& engine);
    // The play type selection was opened in this process: leaving goes back to the menus.
    static bool CameThroughMenus();

    // The chat, as in the lobby: the name line and the text, shown here and sent to the others.
    void OnMessageNewChatLine(const std::string& text);
    void AddLine(const std::string& text);
    void SendChatLineToOthers(const std::string& text);
    // Leaves the network match for the host or join screen, as the lobby was entered.
    void GoBack();
    const ChatLog& Chat() const { return m_chat; }

    engine::Ref<engine::TextMesh> m_chatText;

protected:
    void awake() override;
    void update() override;

private:
    float m_aiHostTimerS = 0.0f;
    bool m_goodbyeSaid = false;
    ChatLog m_chat;
    std::string m_myNameColorCoded;
};

namespace scenes {
void buildResultsScreenScene(engine::Engine& engine);
}
