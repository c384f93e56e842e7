/*
 * Lays out the screen for finding a match and wires it to a single manager component. The
 * manager's object is created first, because the selector and several buttons take it as the
 * target of their messages; the manager in turn receives references to the parts it works with,
 * such as the list, the page label and the error box. Match rows are not built here: the manager
 * is handed makeMatchItem as a factory, which makes each row under an inactive holder.
 */
#include "scenes/join_screen_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_factory.h"
#include "net/script_lan_sniffer.h"
#include "scenes/filter_window_layout.h"
#include "scenes/menu_look.h"
#include "scenes/selection_box_window.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_server_screen_look_for_a_game_manager.h"
#include "screens/scrollable_list.h"
#include "screens/two_button_selector_manager.h"

namespace scenes {
namespace {

using engine::Vec2;
using Screen = scriptServerScreenLookForAGameManager;

// One listed match: a wide button with the match's title and who hosts it.
engine::GameObject& makeMatchItem(engine::Engine& e) {
    // buildJoinScreenScene switches this holder off, so the search has to include inactive
    // objects. The result is used untested: the holder must exist under this name before the first
    // row is made.
    engine::Button& b =
        engine::makeButton(*e.find("matchListTemplates", true), "item", "", {700, 56}, {}, menu::kButton);
    engine::GameObject& item = b.gameObject();
    // The button's own label is blanked because the two labels below carry the text. This has to
    // happen before they are added, while the button's label is the only one the search can find.
    if (engine::Label* inner = item.getComponentInChildren<engine::Label>(true))
        inner->setText("");
    // Both lines start at -330, 20 units inside the left edge of the 700 wide button, with the
    // title above the middle and the smaller text below it.
    engine::Label& title = engine::makeLabel(item, "UILabel-Title", "", 22.0f, {-330, 10});
    title.setPivot({0.0f, 0.5f});
    engine::Label& text = engine::makeLabel(item, "UILabel-Text", "", 16.0f, {-330, -14});
    text.setPivot({0.0f, 0.5f});
    text.setColor(menu::kCaption);
    item.addComponent<ScrollableListItem>();
    return item;
}

}  // namespace

void buildJoinScreenScene(engine::Engine& e) {
    engine::GameObject& managerObject = e.createObject("serverScreenLookForAGameManager");
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", &managerObject);
    engine::GameObject& root = *ui.rootObject;
    // A sniffer that already exists is kept, so there is no second one. Doing this ahead of the
    // next step means one is present when the manager is added.
    if (!scriptLANSniffer::sm_this)
        e.createObject("lanSniffer").addComponent<scriptLANSniffer>();
    auto& screen = managerObject.addComponent<Screen>();

    menu::title(root, "FIND A MATCH", {0, 318}, 48.0f);
    TwoButtonSelectorManager& location =
        menu::selector(e, root, "selectorLocation", {0, 250}, 420, true, &managerObject);
    location.m_items = {"LOCAL NETWORK", "MATCH-MAKING SERVER", "DIRECT CONNECTION"};
    // The focus part is used untested, so it relies on menu::selector having made one.
    location.gameObject().getComponentInChildren<TwoButtonSelectorFocus>()->setStartsSelected(true);
    screen.m_locationSelector = engine::Ref<TwoButtonSelectorManager>(&location);

    // The list of matches with its page controls.
    engine::GameObject& listArea = e.createObject("matchListArea", &root);
    // The list and its page controls hang under this one object, so switching it off hides them
    // together. The refresh button hangs on the root and is not affected.
    screen.m_listArea = engine::Ref<engine::GameObject>(&listArea);
    engine::GameObject& listObject = e.createObject("matchList", &listArea);
    listObject.transform().setLocalPosition({0, 140, 0});
    auto& list = listObject.addComponent<ScrollableListManager>();
    engine::GameObject& grid = e.createObject("grid", &listObject);
    list.m_grid = engine::Ref<engine::GameObject>(&grid);
    list.m_target = engine::Ref<engine::GameObject>(&managerObject);
    // Seven rows of 56 units need at least 392 units of height, so this count and the row height
    // in makeMatchItem belong together.
    list.m_visibleRows = 7;
    screen.m_list = engine::Ref<ScrollableListManager>(&list);
    engine::GameObject& templates = e.createObject("matchListTemplates", &root);
    // A row stays hidden for as long as it is a child of this inactive holder.
    templates.setActive(false);
    screen.m_makeListItem = makeMatchItem;

    engine::Label& page = menu::caption(listArea, "labelPage", "1 - 20", {0, 200}, 20.0f);
    screen.m_pageLabel = engine::Ref<engine::Label>(&page);
    // The page and refresh buttons call the manager by method name, so these strings must match
    // its methods exactly.
    engine::Button& prev = menu::button(listArea, "buttonPrevPage", "<", {56, 40}, {-120, 200},
                                        &managerObject, "ButtonPressedPrevMatchBatch");
    engine::Button& next = menu::button(listArea, "buttonNextPage", ">", {56, 40}, {120, 200}, &managerObject,
                                        "ButtonPressedNextMatchBatch");
    engine::Button& refresh = menu::button(root, "buttonRefresh", "REFRESH", {180, 58}, {320, -310},
                                           &managerObject, "ButtonPressedMatchListRefresh");
    list.m_prevButton = engine::Ref<engine::Control>(&prev);
    list.m_nextButton = engine::Ref<engine::Control>(&next);
    // The field's name says checkbox, but on this screen it holds the refresh button.
    list.m_checkboxButton = engine::Ref<engine::Control>(&refresh);

    // The servers: the match-making ones left of the list, the direct addresses in the middle.
    matchMakingServerBoxes(e, root, managerObject, {-475, 95}, {-475, -110});
    // Stands in the middle like the list, so the two would overlap if shown together.
    directServerBox(e, root, managerObject, {0, 20});
    // Has no target or message, unlike refresh: the component added next handles the press, as it
    // does for BACK. Along the bottom the version box ends at x 210, refresh spans 230 to 410 and
    // join 430 to 610.
    engine::Button& join = menu::button(root, "buttonJoin", "JOIN", {180, 58}, {520, -310}, nullptr, {},
                                        {0.2f, 0.55f, 0.3f, 1.0f});
    join.gameObject().addComponent<scriptServerScreenLookForAGameButtons>(Screen::BUTTON_JOIN);
    screen.m_joinButton = engine::Ref<engine::GameObject>(&join.gameObject());

    engine::Button& back = menu::button(root, "buttonBack", "BACK", {180, 58}, {-520, -310});
    back.gameObject().addComponent<scriptServerScreenLookForAGameButtons>(Screen::BUTTON_BACK);

    engine::GameObject& error = menu::framedWindow(e, root, "errorBox", 30, {760, 90}, {0, -220});
    // The label starts empty, and the manager is given the window around it, not the label itself.
    engine::makeLabel(error, "text", "", 22.0f).setColor(menu::kValue);
    screen.m_errorBox = engine::Ref<engine::GameObject>(&error);

    screen.m_filterWindow =
        engine::Ref<engine::GameObject>(&filterWindow(e, root, managerObject, {-320, -310}));

    // Between the bottom buttons, clear of the list.
    engine::GameObject& version = menu::framedWindow(e, root, "versionInfoBox", 30, {420, 54}, {0, -310});
    engine::makeLabel(version, "text", "LISTING " + Screen::VersionText() + " MATCHES", 18.0f)
        .setColor(menu::kCaption);
    screen.m_versionInfoBox = engine::Ref<engine::GameObject>(&version);

    e.createObject("focusKeeper").addComponent<scriptAddSelectionColorToButtons>();
}

}  // namespace scenes
