// The level catalogue, the level data a host sends for a slot, and level generation.
#include <charconv>

#include "common/script_misc.h"
#include "core/script_level_data.h"
#include "players/player_text.h"
#include "players/script_player_profiles.h"

namespace {

// Must agree with the array indexes in the final return of ParseGeneratorParameters and with the
// word "six" in its error text; a new parameter changes all three.
constexpr size_t kGeneratorParameterCount = 6;

scriptLevel levelEntry(int iD, std::string_view name) {
    return scriptLevel{std::string(name), iD};
}

}  // namespace

// Fills two parallel vectors: categoryNames[i] titles levels[i], so each category is pushed to
// both together. Old contents are dropped. HOME MADE is left out when no slot qualifies, which
// moves BONUS from index 3 to index 2, so callers can't rely on fixed positions.
void scriptPlayerProfiles::GetAllLevels(std::vector<std::string>& categoryNames,
                                        std::vector<std::vector<scriptLevel>>& levels) {
    EnsureInitialised();
    categoryNames.clear();
    levels.clear();

    std::vector<scriptLevel> builtIn;
    for (int i = 0; i < LevelIds::LEVEL_BUILT_IN_COUNT; ++i) {
        builtIn.push_back(levelEntry(LevelIds::LEVEL_BUILT_IN_FIRST + i,
                                     scriptLevelData::BUILT_IN_LEVEL_NAMES[static_cast<size_t>(i)]));
    }
    categoryNames.emplace_back("BUILT-IN");
    levels.push_back(std::move(builtIn));

    std::vector<scriptLevel> homeMade;
    for (int s = 0; s < MAX_LEVELS; ++s) {
        const size_t slot = static_cast<size_t>(s);
        // A slot is listed only with both data and a name. The ID comes from the slot, not from
        // the place in the list: with slots 0 and 2 filled, the second entry still carries the ID
        // of slot 2.
        if (!sm_levels[slot].empty() && !sm_levelNames[slot].empty()) {
            homeMade.push_back(
                levelEntry(LevelIds::userLevelId(s), HomeMadeLevelNameForList(sm_levelNames[slot])));
        }
    }
    if (!homeMade.empty()) {
        categoryNames.emplace_back("HOME MADE");
        levels.push_back(std::move(homeMade));
    }

    std::vector<scriptLevel> generator;
    for (int i = 0; i < scriptLevelData::GENERATOR_PRESET_COUNT; ++i) {
        // Preset IDs count down from the first one, while the built-in and bonus IDs count up;
        // preset 2 gets LEVEL_GENERATOR_FIRST - 2.
        generator.push_back(levelEntry(LevelIds::LEVEL_GENERATOR_FIRST - i,
                                       scriptLevelData::GENERATOR_LEVEL_NAMES[static_cast<size_t>(i)]));
    }
    categoryNames.emplace_back("GENERATOR");
    levels.push_back(std::move(generator));

    std::vector<scriptLevel> bonus;
    for (int i = 0; i < LevelIds::LEVEL_BONUS_COUNT; ++i) {
        bonus.push_back(levelEntry(LevelIds::LEVEL_BONUS_FIRST + i,
                                   scriptLevelData::BONUS_LEVEL_NAMES[static_cast<size_t>(i)]));
    }
    categoryNames.emplace_back("BONUS");
    levels.push_back(std::move(bonus));
}

scriptLevel scriptPlayerProfiles::GetNonExistingLevel() {
    return levelEntry(LevelIds::LEVEL_NONE, "---");
}

std::string scriptPlayerProfiles::GetCleanLevelName(std::string_view levelName, bool returnOnlyFirstPart) {
    return scriptLevelData::GetCleanLevelName(levelName, returnOnlyFirstPart);
}

// An empty string is a success meaning there is no level data to send; nullopt is the failure,
// with the reason in error.
std::optional<std::string> scriptPlayerProfiles::GetLevelDataForDistribution(
    int levelID, std::string_view generatorConfiguration, std::string& error) {
    EnsureInitialised();
    error.clear();
    if (levelID >= 0) {
        if (LevelIds::isNone(levelID) || LevelIds::isBuiltIn(levelID) || LevelIds::isBonus(levelID)) {
            return std::string();
        }
        error = "level " + std::to_string(levelID) + " names no level";
        return std::nullopt;
    }
    if (LevelIds::isGeneratorPreset(levelID)) {
        // The configuration text alone decides what is generated; the preset's ID only selects
        // this branch.
        return GenerateLevel(generatorConfiguration, error);
    }
    const int slot = LevelIds::userLevelSlot(levelID);
    if (slot < 0) {
        // Between the home-made slots and the generator presets: nothing to pick a slot for.
        error = "level " + std::to_string(levelID) + " names no level";
        return std::nullopt;
    }
    const std::string& level = sm_levels[static_cast<size_t>(slot)];
    if (level.empty()) {
        error = "home-made slot " + std::to_string(slot + 1) + " holds no level";
        return std::nullopt;
    }
    return level;
}

// Splits the text at semicolons and accepts exactly six integers, such as "1;2;3;4;5;6". An empty
// text counts as one empty field and fails as field 1. Ranges are not checked here, so negative
// numbers pass. On success error is left as it was.
std::optional<scriptPlayerProfiles::GeneratorParameters> scriptPlayerProfiles::ParseGeneratorParameters(
    std::string_view parameters, std::string& error) {
    int values[kGeneratorParameterCount] = {};
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t end = parameters.find(';', start);
        const std::string_view field =
            parameters.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Tested before parsing, since values[count] would otherwise lie past the array. A
        // semicolon after the sixth number also lands here, as it starts a seventh field.
        if (count == kGeneratorParameterCount) {
            count = kGeneratorParameterCount + 1;  // too many
            break;
        }
        const char* first = field.data();
        const char* last = field.data() + field.size();
        const auto [ptr, ec] = std::from_chars(first, last, values[count]);
        // The ptr test rejects trailing characters, as in "3x", which from_chars alone would read
        // as 3. A number too large for int fails through ec and gets the same message.
        if (field.empty() || ec != std::errc() || ptr != last) {
            error = "generator configuration \"" + std::string(parameters) + "\": field " +
                    std::to_string(count + 1) + " is not a whole number";
            return std::nullopt;
        }
        ++count;
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (count != kGeneratorParameterCount) {
        error = "generator configuration \"" + std::string(parameters) + "\" needs exactly six numbers";
        return std::nullopt;
    }
    return GeneratorParameters{values[0], values[1], values[2], values[3], values[4], values[5]};
}
