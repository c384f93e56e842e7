#pragma once
// The join screen: matches heard on the local network or listed by the match-making server,
// in pages of 20, joined by pressing one; or a direct connection to a typed "host" or
// "host:port". A connect that starts goes on to the lobby; one refused at once shows its
// reason in the error box for five seconds.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/net/connection_error.h"
#include "net/host_entry.h"

namespace engine {
class Control;
class Label;
class TextField;
}  // namespace engine
class ScrollableListManager;
class TwoButtonSelectorManager;

class scriptServerScreenLookForAGameManager : public engine::Component {
public:
    static constexpr int MODE_NONE = -1;
    static constexpr int MODE_LOCAL = 0;
    static constexpr int MODE_MATCH_MAKING_SERVER = 1;
    static constexpr int MODE_DIRECT_CONNECTION = 2;

    static constexpr int BUTTON_NONE = -1;
    static constexpr int BUTTON_BACK = 0;
    static constexpr int BUTTON_NEXT_MODE = 1;
    static constexpr int BUTTON_PREV_MODE = 2;
    static constexpr int BUTTON_JOIN = 3;

    static constexpr int DIRECT_CONNECT_PORT = 25002;
    static constexpr float ERROR_BOX_SECONDS = 5.0f;
    static constexpr float AUTO_REFRESH_SECONDS = 2.0f;

    static inline int sm_mode = MODE_LOCAL;
    static inline int sm_modePrevious = MODE_LOCAL;
    static inline int sm_serverSelectionIndex = 0;
    static inline bool sm_1stUpdate = true;
    static inline HostEntry sm_selectedHostData;
    static void ResetStatics();

    // "host", "host:port", "[v6]" or "[v6]:port"; a bare IPv6 address has no port. Without a
    // port it is DIRECT_CONNECT_PORT. False for an empty host or a port outside 1..65535.
    static bool ParseDirectAddress(std::string_view text, std::string& host, int& port);
    static std::string PageLabel(int page, int perPage);
    static std::string ItemTitle(const HostEntry& host);
    static std::string ItemText(const HostEntry& host);
    // "VERSION 1.08": the digits that end the game type, the first before the point.
    static std::string VersionText();
    // The address that JOIN connects to in direct mode: the chosen slot's text.
    std::string DirectAddress() const;

    // --- scene data
    engine::Ref<engine::GameObject> m_joinButton;
    engine::Ref<ScrollableListManager> m_list;
    engine::Ref<engine::Label> m_pageLabel;
    engine::Ref<TwoButtonSelectorManager> m_locationSelector;
    engine::Ref<engine::GameObject> m_errorBox;      // child label "text"
    engine::Ref<engine::GameObject> m_filterWindow;  // child "ButtonClose"
    // The list with its page controls; it stands aside for the server boxes in match-making mode.
    engine::Ref<engine::GameObject> m_listArea;
    float m_listAreaMatchMakingX = 223.8f;
    // Which version's matches are listed, shown for the first seconds of the process.
    engine::Ref<engine::GameObject> m_versionInfoBox;
    static constexpr float VERSION_INFO_SECONDS = 4.0f;
    static inline float sm_versionInfoBoxTimerS = VERSION_INFO_SECONDS;
    // Makes one inactive list item with child labels "UILabel-Title" and "UILabel-Text".
    std::function<engine::GameObject&(engine::Engine&)> m_makeListItem;
    // The hosts of a mode; by default LAN discovery's and the match-making server's lists.
    std::function<std::vector<HostEntry>(int mode)> m_hostSource;

    int m_matchesPerBatch = 20;
    int m_matchBatchIndex = 0;

    void ButtonPressed(int iD);
    void RebuildList();
    void ChangeMode();
    void ShowConnectionError(engine::ConnectionError error, std::string_view header);
    bool IsFilterWindowOpen() const;
    void OpenFilterWindow();
    void CloseFilterWindow();

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    std::vector<HostEntry> Hosts(int mode) const;
    engine::ConnectionError Join();

    float m_matchWindowAutoRefreshTimerS = 0.0f;
    float m_errorBoxTimerS = 0.0f;
    engine::Ref<engine::Control> m_previousFocus;
};

class scriptServerScreenLookForAGameButtons : public engine::Component {
public:
    explicit scriptServerScreenLookForAGameButtons(
        int iD = scriptServerScreenLookForAGameManager::BUTTON_NONE)
        : m_iD(iD) {}
    int m_iD;

protected:
    void awake() override;
};
