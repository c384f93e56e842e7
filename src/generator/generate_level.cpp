/*
 * Turns a settings text into a cave level in three stages: the text is parsed into six numbers,
 * these are checked against their ranges, and the generator runs until an attempt succeeds or the
 * attempts run out. A failure at any stage leaves ok false and a message in the result's error.
 * Parsing does not look at ranges; GenerateLevelFromChoices checks them itself, so callers that
 * already hold the choices can start there.
 */
#include "generator/generate_level.h"

#include <charconv>
#include <string_view>

#include "generator/script_generator_settings.h"
#include "generator/script_level_generator.h"

namespace {

using S = scriptGeneratorSettings;
constexpr size_t kChoiceCount = 6;

std::string outside(const char* what, int value, int min, int max) {
    return std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(min) + ".." +
           std::to_string(max);
}

}  // namespace

std::optional<GeneratorChoices> ParseGeneratorChoices(const std::string& settings, std::string& error) {
    int values[kChoiceCount] = {};
    size_t count = 0;
    std::string_view rest(settings);
    while (true) {
        const size_t end = rest.find(';');
        const std::string_view field = rest.substr(0, end);
        // Tested before the field is parsed, so a seventh field can't be written past the end of
        // values. A trailing semicolon also ends here: "2;4;2;1;0;2;" has an empty seventh field.
        if (count == kChoiceCount) {
            error = "generator settings \"" + settings + "\" have more than six numbers";
            return std::nullopt;
        }
        const char* last = field.data() + field.size();
        const auto [ptr, ec] = std::from_chars(field.data(), last, values[count]);
        // from_chars stops at the first character it can't use, so the ptr test is what rejects
        // "4x". Spaces before a number, a plus sign and values too big for an int fail as well,
        // while a minus sign passes and is left to the range check.
        if (field.empty() || ec != std::errc() || ptr != last) {
            error = "generator settings \"" + settings + "\": field " + std::to_string(count + 1) +
                    " is not a whole number";
            return std::nullopt;
        }
        ++count;
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    if (count != kChoiceCount) {
        error = "generator settings \"" + settings +
                "\" need six numbers: size;players;theme;gun turrets;"
                "rocket turrets;UFOs";
        return std::nullopt;
    }
    return GeneratorChoices{values[0], values[1], values[2], values[3], values[4], values[5]};
}

std::string CheckGeneratorChoices(const GeneratorChoices& c) {
    // This check also guards the lookup in GENERATOR_SIZE_SETTINGS, which uses size as its index.
    if (c.size < 0 || c.size >= S::SIZES) {
        return outside("size", c.size, 0, S::SIZES - 1);
    }
    if (c.playersN < S::PLAYERS_MIN || c.playersN > S::PLAYERS_MAX) {
        return outside("player count", c.playersN, S::PLAYERS_MIN, S::PLAYERS_MAX);
    }
    if (c.theme < 0 || c.theme >= S::THEMES) {
        return outside("theme", c.theme, 0, S::THEMES - 1);
    }
    const struct {
        const char* name;
        int value;
    } amounts[] = {{"gun turret amount", c.gunTurrets},
                   {"rocket turret amount", c.rocketTurrets},
                   {"UFO amount", c.ufos}};
    for (const auto& a : amounts) {
        if (a.value < S::AMOUNT_NONE || a.value >= S::AMOUNTS) {
            return outside(a.name, a.value, S::AMOUNT_NONE, S::AMOUNTS - 1);
        }
    }
    return {};
}

GeneratedLevel GenerateLevelFromChoices(const GeneratorChoices& c, std::optional<uint64_t> seed,
                                        int maxAttempts) {
    GeneratedLevel result;
    result.error = CheckGeneratorChoices(c);
    if (!result.error.empty()) {
        return result;
    }
    const GeneratorSizeSettings& size = GENERATOR_SIZE_SETTINGS[static_cast<size_t>(c.size)];
    // One seed for the whole generation; each attempt gets its own numbers from it, so a retry
    // never repeats the attempt that just failed.
    const uint64_t base = seed ? *seed : GeneratorRandom::ClockSeed();
    // Stays in the final message when maxAttempts is zero or less and the loop never runs.
    std::string lastError = "no attempt was made";
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        // Each attempt starts with a new generator, so no grid or bad mark carries over from a
        // failed one. With a given seed the whole series of attempts can be repeated.
        scriptLevelGenerator generator(GeneratorRandom::AttemptSeed(base, static_cast<uint64_t>(attempt)));
        generator.Generate(size.gridSize, size.gridSize, c.playersN, size.newMinerChance,
                           size.caveSizeFraction, c.theme, c.gunTurrets, c.rocketTurrets, c.ufos);
        // The level string has to be made before IsBad is asked, because placing the players and
        // enemies can still mark the attempt bad.
        std::string level = generator.GetLevelAsString();
        if (!generator.IsBad()) {
            result.ok = true;
            result.level = std::move(level);
            result.error.clear();
            return result;
        }
        lastError = generator.Error();
    }
    result.error =
        "no cave for settings " +
        S::GetSettingsAsString(c.size, c.playersN, c.theme, c.gunTurrets, c.rocketTurrets, c.ufos) +
        " after " + std::to_string(maxAttempts) + " attempts (last: " + lastError + ")";
    return result;
}

GeneratedLevel GenerateLevelFromText(const std::string& settings, std::optional<uint64_t> seed) {
    GeneratedLevel result;
    const std::optional<GeneratorChoices> choices = ParseGeneratorChoices(settings, result.error);
    if (!choices) {
        return result;
    }
    return GenerateLevelFromChoices(*choices, seed);
}
