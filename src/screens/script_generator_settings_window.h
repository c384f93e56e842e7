#pragma once
// The generator settings window's choices, shared by the host screen and the editor: six
// selectors in the order of a settings text (size, players, theme, gun turrets, rocket
// turrets, U.F.O.s). The players selector lists PLAYERS_MIN..PLAYERS_MAX.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "players/script_player_profiles.h"
#include "screens/two_button_selector_manager.h"

class scriptGeneratorSettingsWindow : public engine::Component {
public:
    enum Choice { SIZE = 0, PLAYERS, THEME, GUN_TURRETS, ROCKET_TURRETS, UFOS, CHOICES };
    // The usual cave: medium, four pilots, alien world, a few turrets of each kind, no U.F.O.s.
    static constexpr std::string_view DEFAULT_SETTINGS = "1;4;0;1;1;0";

    std::array<engine::Ref<TwoButtonSelectorManager>, CHOICES> m_selectors;

    scriptPlayerProfiles::GeneratorParameters Parameters() const;
    void SetParameters(const scriptPlayerProfiles::GeneratorParameters& parameters);
    // Shows the choices of a settings text; a text that does not read shows the usual cave.
    void ShowSettings(std::string_view settings);
    std::string SettingsText() const;
    std::string LevelName() const;

private:
    int selection(Choice c) const;
};
