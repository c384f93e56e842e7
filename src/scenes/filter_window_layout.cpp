/*
 * Adds a FILTER button to a screen and builds the hidden window that goes with it: two check boxes
 * and a close button. The two buttons do no more than send a message, so the target has to show
 * and hide the returned window itself.
 */
#include "scenes/filter_window_layout.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_factory.h"
#include "scenes/menu_look.h"
#include "screens/script_filter_window.h"

namespace scenes {

engine::GameObject& filterWindow(engine::Engine& e, engine::GameObject& root, engine::GameObject& target,
                                 engine::Vec2 buttonAt) {
    menu::button(root, "buttonFilter", "FILTER", {180, 58}, buttonAt, &target, "ButtonPressedFilterOpen");

    engine::GameObject& panel = menu::modalPanel(e, root, "filterWindow", 40, {640, 300});
    // The modal panel is the outer object and its last child is the window, so the child is
    // fetched before anything else is added to the panel.
    engine::GameObject& w = *panel.children().back();
    menu::title(w, "CONNECTION FILTER", {0, 110}, 30.0f);
    engine::CheckBox& country =
        engine::makeCheckBox(w, "checkBoxMyCountry", "ONLY PLAYERS FROM MY COUNTRY", false, {-260, 45});
    engine::CheckBox& os =
        engine::makeCheckBox(w, "checkBoxMyOS", "ONLY PLAYERS WITH MY SYSTEM", false, {-260, -15});
    engine::Button& close =
        menu::button(w, "ButtonClose", "CLOSE", {180, 54}, {0, -105}, &target, "ButtonPressedFilterClose");
    // The keys stay in the window.
    country.setNavigation(&country, &os, &country, &country);
    // The arguments are up, down, left and right; a control that names itself keeps the focus
    // where it is.
    os.setNavigation(&country, &close, &os, &os);
    close.setNavigation(&os, &close, &close, &close);

    auto& filter = panel.addComponent<scriptFilterWindow>();
    filter.m_countryCheckBox = engine::Ref<engine::CheckBox>(&country);
    filter.m_osCheckBox = engine::Ref<engine::CheckBox>(&os);
    filter.m_countryLabel =
        engine::Ref<engine::Label>(country.gameObject().getComponentInChildren<engine::Label>(true));
    filter.m_osLabel =
        engine::Ref<engine::Label>(os.gameObject().getComponentInChildren<engine::Label>(true));
    panel.setActive(false);
    return panel;
}

}  // namespace scenes
