// Generated levels for the level slots: the generator settings' texts and the level string
// made from a settings text or from the six choices.
#include "common/script_misc.h"
#include "generator/generate_level.h"
#include "generator/script_generator_settings.h"
#include "players/script_player_profiles.h"

std::string scriptPlayerProfiles::GetSettingsAsString(int size, int playersN, int theme, int gunTurrets,
                                                      int rocketTurrets, int ufos) {
    return scriptGeneratorSettings::GetSettingsAsString(size, playersN, theme, gunTurrets, rocketTurrets,
                                                        ufos);
}

std::string scriptPlayerProfiles::GetLevelName(int size, int playersN, int theme) {
    return scriptGeneratorSettings::GetLevelName(size, playersN, theme);
}

std::optional<std::string> scriptPlayerProfiles::GenerateLevel(std::string_view parameters,
                                                               std::string& error) {
    const std::optional<GeneratorParameters> p = ParseGeneratorParameters(parameters, error);
    if (!p) {
        scriptMisc::DebugLog("scriptPlayerProfiles::GenerateLevel() " + error);
        return std::nullopt;
    }
    return GenerateLevel(p->size, p->playersN, p->theme, p->gunTurrets, p->rocketTurrets, p->ufos, error);
}

std::optional<std::string> scriptPlayerProfiles::GenerateLevel(int size, int playersN, int theme,
                                                               int gunTurrets, int rocketTurrets, int ufos,
                                                               std::string& error) {
    // Clock-seeded: every generated slot of a match gets a cave of its own.
    GeneratedLevel level =
        GenerateLevelFromChoices(GeneratorChoices{size, playersN, theme, gunTurrets, rocketTurrets, ufos});
    if (!level.ok) {
        error = std::move(level.error);
        scriptMisc::DebugLog("scriptPlayerProfiles::GenerateLevel() " + error);
        return std::nullopt;
    }
    error.clear();
    return std::move(level.level);
}
