/*
 * Translates between six selector positions, a GeneratorParameters value and the settings text.
 * Reading goes from the selectors through Parameters to the text or the level name; writing goes
 * from a text through the parser to SetParameters. The selectors are the only state, so results
 * follow what is shown at the moment of the call.
 */
#include "screens/script_generator_settings_window.h"

#include <algorithm>

#include "generator/script_generator_settings.h"

using G = scriptGeneratorSettings;

// A selector that is not set reads as position 0.
int scriptGeneratorSettingsWindow::selection(Choice c) const {
    const TwoButtonSelectorManager* s = m_selectors[static_cast<size_t>(c)].get();
    return s ? s->GetSelection() : 0;
}

scriptPlayerProfiles::GeneratorParameters scriptGeneratorSettingsWindow::Parameters() const {
    scriptPlayerProfiles::GeneratorParameters p;
    p.size = selection(SIZE);
    // Selector positions count from 0 but players from PLAYERS_MIN, so position 0 means
    // PLAYERS_MIN players. SetParameters subtracts the same amount.
    p.playersN = selection(PLAYERS) + G::PLAYERS_MIN;
    p.theme = selection(THEME);
    p.gunTurrets = selection(GUN_TURRETS);
    p.rocketTurrets = selection(ROCKET_TURRETS);
    p.ufos = selection(UFOS);
    return p;
}

void scriptGeneratorSettingsWindow::SetParameters(const scriptPlayerProfiles::GeneratorParameters& p) {
    // Must stay in the order of the Choice enum, since the loop uses one index for both the values
    // and the selectors.
    const int values[CHOICES] = {p.size, p.playersN - G::PLAYERS_MIN, p.theme, p.gunTurrets, p.rocketTurrets,
                                 p.ufos};
    for (size_t i = 0; i < CHOICES; ++i)
        if (TwoButtonSelectorManager* s = m_selectors[i].get()) {
            // A hand-edited settings text may ask for more than a selector lists.
            const int last = static_cast<int>(s->m_items.size()) - 1;
            // With three items last is 2, so a value of 7 shows position 2 and -1 shows 0. An
            // empty list gives last = -1, which std::clamp must not get as an upper bound below
            // the lower one.
            s->SetSelection(last < 0 ? 0 : std::clamp(values[i], 0, last));
        }
}

void scriptGeneratorSettingsWindow::ShowSettings(std::string_view settings) {
    std::string error;
    // The parser's error text is not passed on; a text that fails just leads to the default.
    auto p = scriptPlayerProfiles::ParseGeneratorParameters(settings, error);
    if (!p)
        p = scriptPlayerProfiles::ParseGeneratorParameters(DEFAULT_SETTINGS, error);
    if (p)
        SetParameters(*p);
}

std::string scriptGeneratorSettingsWindow::SettingsText() const {
    const auto p = Parameters();
    return G::GetSettingsAsString(p.size, p.playersN, p.theme, p.gunTurrets, p.rocketTurrets, p.ufos);
}

std::string scriptGeneratorSettingsWindow::LevelName() const {
    const auto p = Parameters();
    // Turrets and U.F.O.s are not part of the name, so settings that differ only in those share
    // one.
    return G::GetLevelName(p.size, p.playersN, p.theme);
}
