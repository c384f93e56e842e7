/*
 * Builds the hidden cave settings window: six selector rows and two buttons, linked into one path
 * for keys and gamepads. The rows come from a table, and each selector is stored in the settings
 * component under its row number, so that the component can show and read the choices. The order
 * matters at the end: the default settings are applied only after the selectors have their items.
 */
#include "scenes/generator_settings_window_layout.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "generator/script_generator_settings.h"
#include "scenes/menu_look.h"
#include "screens/script_generator_settings_window.h"
#include "screens/two_button_selector_manager.h"

namespace scenes {

scriptGeneratorSettingsWindow& buildGeneratorSettingsWindow(engine::Engine& e, engine::GameObject& root,
                                                            const std::string& name, int depth,
                                                            engine::GameObject& target) {
    using G = scriptGeneratorSettings;
    using W = scriptGeneratorSettingsWindow;
    engine::GameObject& panel = menu::modalPanel(e, root, name, depth, {620, 520});
    auto& choices = panel.addComponent<W>();
    engine::GameObject& w = *panel.children().back();
    menu::title(w, "MAKE A CAVE", {0, 220}, 32.0f);

    const std::vector<std::string> amounts = {"NONE", "A FEW", "SOME", "A LOT"};
    std::vector<std::string> players;
    // Both ends are included, so item 0 stands for PLAYERS_MIN pilots and the item index plus
    // PLAYERS_MIN gives the count.
    for (int n = G::PLAYERS_MIN; n <= G::PLAYERS_MAX; ++n)
        players.push_back(std::to_string(n) + (n == 1 ? " PILOT" : " PILOTS"));
    // The row order fixes the index in m_selectors, so it must match the order
    // scriptGeneratorSettingsWindow uses. With fewer rows than CHOICES the rest would have null
    // names, which the string building below cannot take.
    const struct {
        const char* name;
        const char* caption;
        std::vector<std::string> items;
    } kRows[W::CHOICES] = {
        {"selectorGeneratorSize", "SIZE", {"SMALL", "MEDIUM", "LARGE"}},
        {"selectorGeneratorPlayers", "PILOTS", players},
        {"selectorGeneratorTheme", "THEME", {G::THEME_NAMES.begin(), G::THEME_NAMES.end()}},
        {"selectorGeneratorGunTurrets", "GUN TURRETS", amounts},
        {"selectorGeneratorRocketTurrets", "ROCKET TURRETS", amounts},
        {"selectorGeneratorUfos", "U.F.O.S", amounts},
    };
    // Keys and gamepads go down the six bars to the buttons; the top bar holds the focus.
    engine::Control* previous = nullptr;
    for (size_t i = 0; i < W::CHOICES; ++i) {
        // Rows are 56 apart: the first is at 150 and the sixth at -130, above the buttons at -200.
        const float y = 150.0f - 56.0f * static_cast<float>(i);
        engine::Label& c =
            menu::caption(w, std::string("caption") + kRows[i].name, kRows[i].caption, {-285, y}, 20.0f);
        // Anchoring the captions at their left edge lines them up at -285 whatever their length.
        c.setPivot({0.0f, 0.5f});
        TwoButtonSelectorManager& sel = menu::selector(e, w, kRows[i].name, {115, y}, 340, false, nullptr);
        sel.m_items = kRows[i].items;
        choices.m_selectors[i] = engine::Ref<TwoButtonSelectorManager>(&sel);
        engine::Control* bar = sel.gameObject().getComponentInChildren<TwoButtonSelectorFocus>(true);
        // The first bar has nothing above it and names itself, so Up keeps the focus there.
        bar->setNeighbour(engine::NavDirection::Up, previous ? previous : bar);
        if (previous)
            previous->setNeighbour(engine::NavDirection::Down, bar);
        previous = bar;
    }
    engine::Button& generate =
        menu::button(w, "buttonGeneratorGenerate", "GENERATE", {200, 54}, {-120, -200}, &target,
                     "OnButtonMessageGeneratorGenerate", {0.2f, 0.55f, 0.3f, 1.0f});
    engine::Button& cancel = menu::button(w, "buttonCancel", "CANCEL", {200, 54}, {120, -200}, &target,
                                          "OnButtonMessageGeneratorCancel");
    // After the loop, previous is the last bar; Down from it goes to GENERATE, and both buttons
    // lead back up to it.
    previous->setNeighbour(engine::NavDirection::Down, &generate);
    generate.setNavigation(previous, &generate, &generate, &cancel);
    cancel.setNavigation(previous, &cancel, &generate, &cancel);
    choices.ShowSettings(W::DEFAULT_SETTINGS);
    panel.setActive(false);
    return choices;
}

}  // namespace scenes
