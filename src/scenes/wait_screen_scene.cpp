/*
 * Builds the lobby's windows, labels and buttons and stores references to the ones
 * scriptWaitScreenManager works with. The chat field sends its line to the manager's object as a
 * message, while EXIT and PLAY carry a scriptWaitScreenButtons component with an id instead.
 * Panels stack by number: the ordinary windows at 1, the version box at 4 and the headless notice
 * at 5. The manager's object exists before the screen, because makeScreen takes its address.
 */
#include "scenes/wait_screen_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/net/network_view.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "scenes/menu_look.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_wait_screen_manager.h"

namespace scenes {
namespace {

using engine::Vec2;
using Screen = scriptWaitScreenManager;

// Left alignment is set along with the left pivot, so that in a text of several lines each one
// starts at at.x.
engine::Label& leftLabel(engine::GameObject& parent, const std::string& name, const std::string& text,
                         Vec2 at, float size) {
    engine::Label& l = engine::makeLabel(parent, name, text, size, at);
    l.setPivot({0.0f, 0.5f});
    l.setAlignment(engine::TextAlign::Left);
    return l;
}

// A caption and its value on one line of the match window.
engine::Label& infoRow(engine::GameObject& window, const char* name, const char* caption, float y) {
    // Caption and value share y and differ in x, -200 against -20, so a caption has 180 units
    // before it meets its value. The returned label is the value, still empty.
    leftLabel(window, std::string(name) + "Caption", caption, {-200, y}, 20.0f)
        .setColor(scenes::menu::kCaption);
    engine::Label& value = leftLabel(window, name, "", {-20, y}, 22.0f);
    value.setColor(scenes::menu::kValue);
    return value;
}

}  // namespace

void buildWaitScreenScene(engine::Engine& e) {
    engine::GameObject& managerObject = e.createObject("waitScreenManager");
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", &managerObject);
    engine::GameObject& root = *ui.rootObject;
    // The view goes on the manager's own object, and its id is set before the manager component is
    // added.
    managerObject.addComponent<engine::NetworkView>().setViewId(Screen::VIEW_ID);
    auto& screen = managerObject.addComponent<Screen>();
    // Without a camera the manager's list simply stays empty.
    if (ui.camera)
        screen.m_cameras.emplace_back(&ui.camera->gameObject());

    menu::title(root, "LOBBY", {0, 318}, 48.0f);
    engine::Label& net = leftLabel(root, "labelNetwork", "", {-620, 334}, 16.0f);
    net.setColor(menu::kCaption);
    screen.m_networkLabel = engine::Ref<engine::Label>(&net);
    engine::Label& address = leftLabel(root, "labelAddress", "", {-620, 312}, 16.0f);
    address.setColor(menu::kCaption);
    screen.m_addressLabel = engine::Ref<engine::Label>(&address);

    // The players, their scores beside them.
    engine::GameObject& players = menu::framedWindow(e, root, "windowPlayers", 1, {440, 300}, {-390, 115});
    menu::caption(players, "caption", "PLAYERS", {0, 125}, 22.0f);
    // Names and scores are two separate labels whose lines must stay level: both hang from y 95 at
    // size 22, the names by their top left corner and the scores by their top right. Changing the
    // size or height of one alone would set scores beside the wrong players.
    engine::Label& names = engine::makeLabel(players, "labelNames", "", 22.0f, {-200, 95});
    names.setPivot({0.0f, 1.0f});
    names.setAlignment(engine::TextAlign::Left);
    screen.m_namesLabel = engine::Ref<engine::Label>(&names);
    engine::Label& scores = engine::makeLabel(players, "labelScores", "", 22.0f, {200, 95});
    scores.setPivot({1.0f, 1.0f});
    scores.setAlignment(engine::TextAlign::Right);
    scores.setColor(menu::kValue);
    screen.m_scoresLabel = engine::Ref<engine::Label>(&scores);
    engine::Label& noteHost =
        menu::caption(players, "labelEmptyMatchHost", "NOBODY HAS JOINED YET.\nTHE MATCH WAITS FOR PLAYERS.",
                      {0, -40}, 20.0f);
    noteHost.setColor({1.0f, 0.55f, 0.35f, 1.0f});
    // Both notes take the same place in the window and start hidden; showing the two at once would
    // print one over the other.
    noteHost.gameObject().setActive(false);
    screen.m_emptyMatchNoteHost = engine::Ref<engine::GameObject>(&noteHost.gameObject());
    engine::Label& noteClient =
        menu::caption(players, "labelEmptyMatchClient",
                      "THE HOST HAS NOT ANSWERED YET.\nGO BACK IF IT NEVER DOES.", {0, -40}, 20.0f);
    noteClient.setColor({1.0f, 0.55f, 0.35f, 1.0f});
    noteClient.gameObject().setActive(false);
    screen.m_emptyMatchNoteClient = engine::Ref<engine::GameObject>(&noteClient.gameObject());

    // The match.
    engine::GameObject& match = menu::framedWindow(e, root, "windowMatch", 1, {440, 190}, {-390, -160});
    menu::caption(match, "caption", "MATCH", {0, 70}, 22.0f);
    screen.m_matchNameLabel = engine::Ref<engine::Label>(&infoRow(match, "labelMatchName", "NAME", 35));
    screen.m_scoreTargetLabel =
        engine::Ref<engine::Label>(&infoRow(match, "labelScoreTarget", "SCORE TARGET", 5));
    screen.m_timeLimitLabel =
        engine::Ref<engine::Label>(&infoRow(match, "labelTimeLimit", "TIME LIMIT", -25));
    screen.m_levelsLabel = engine::Ref<engine::Label>(&infoRow(match, "labelLevels", "LEVELS", -55));

    // The chat: fifteen rows and the line being typed.
    engine::GameObject& chat = menu::framedWindow(e, root, "windowChat", 1, {720, 470}, {250, 30});
    menu::caption(chat, "caption", "CHAT", {0, 215}, 22.0f);
    engine::Label& chatText = engine::makeLabel(chat, "labelChat", "", 18.0f, {-340, 190});
    chatText.setPivot({0.0f, 1.0f});
    chatText.setAlignment(engine::TextAlign::Left);
    // Text that starts at -340 and is kept to 680 ends at 340, which leaves 20 units clear on both
    // sides of the 720 wide window.
    chatText.setMaxWidth(680.0f);
    screen.m_chatLabel = engine::Ref<engine::Label>(&chatText);
    // A child of the root, not of the chat window, so its place has to follow the window's by
    // hand: the frame ends at 30 - 235 = -205 and the field's top is at -235 + 22 = -213, 8 units
    // below.
    engine::TextField& input = engine::makeTextField(root, "inputChat", {720, 44}, "[SAY SOMETHING]",
                                                     MAX_CHAT_LINE_CHARS, {250, -235});
    input.setTarget(&managerObject);
    input.setSubmitMessage("OnMessageNewChatLine");
    screen.m_chatInput = engine::Ref<engine::TextField>(&input);

    // Auto-hosting and the headless mode, for a host flown by the AI.
    engine::GameObject& aiWindow = menu::framedWindow(e, root, "windowAutoHost", 1, {240, 56}, {-40, -310});
    engine::CheckBox& aiBox =
        engine::makeCheckBox(aiWindow, "checkBoxAutoHost", "AUTO HOST", false, {-90, 0});
    // The window is stored along with its box, so the manager can show or hide the pair as one.
    // Neither this box nor the next is given a target or a change message here.
    screen.m_aiHostWindow = engine::Ref<engine::GameObject>(&aiWindow);
    screen.m_aiHostCheckBox = engine::Ref<engine::CheckBox>(&aiBox);
    engine::GameObject& lwWindow =
        menu::framedWindow(e, root, "windowLightweight", 1, {240, 56}, {220, -310});
    engine::CheckBox& lwBox =
        engine::makeCheckBox(lwWindow, "checkBoxLightweight", "HEADLESS", false, {-90, 0});
    screen.m_lightweightWindow = engine::Ref<engine::GameObject>(&lwWindow);
    screen.m_lightweightCheckBox = engine::Ref<engine::CheckBox>(&lwBox);

    engine::Button& exit =
        menu::button(root, "ButtonExit", "EXIT", {200, 58}, {-520, -310}, nullptr, {}, menu::kDangerButton);
    // The id tells the two buttons apart. EXIT is built with a null target and an empty message,
    // so its click is left to this component.
    exit.gameObject().addComponent<scriptWaitScreenButtons>(Screen::BUTTON_BACK);
    exit.setStartsSelected(true);
    screen.m_exitButton = engine::Ref<engine::GameObject>(&exit.gameObject());
    engine::Button& play = menu::button(root, "ButtonPlay", "PLAY", {200, 58}, {520, -310});
    play.gameObject().addComponent<scriptWaitScreenButtons>(Screen::BUTTON_PLAY);
    screen.m_playButton = engine::Ref<engine::GameObject>(&play.gameObject());

    engine::GameObject& lwInfo = menu::framedWindow(e, root, "boxLightweightInfo", 5, {620, 120}, {0, 0});
    menu::caption(lwInfo, "text", "HEADLESS: NO AUDIO, NO GRAPHICS.\nPRESS ESCAPE, CLICK OR TAP TO WAKE UP.",
                  {0, 0}, 24.0f);
    // Starts hidden; it lies across the middle of the screen, over the player, match and chat
    // windows.
    lwInfo.setActive(false);
    screen.m_lightweightInfoBox = engine::Ref<engine::GameObject>(&lwInfo);

    engine::GameObject& version = menu::framedWindow(e, root, "boxVersionInfo", 4, {300, 40}, {480, 318});
    menu::caption(version, "text", "CAVEWING NETWORK PROTOCOL 108", {0, 0}, 16.0f);
    screen.m_versionInfoBox = engine::Ref<engine::GameObject>(&version);

    e.createObject("focusKeeper").addComponent<scriptAddSelectionColorToButtons>();
}

}  // namespace scenes
