#pragma once
// The checked way into the cave generator for the app and the match set-up: a settings text
// in, a level string or a readable error out. Pure: no engine, no globals, safe on any thread.
#include <cstdint>
#include <optional>
#include <string>

struct GeneratedLevel {
    bool ok = false;
    std::string level;
    std::string error;
};

// settings: "size;players;theme;gun turrets;rocket turrets;UFOs", six decimal integers, e.g.
// "2;4;2;1;0;2". Without a seed the random source is seeded from the clock; with one the
// same settings give the same level.
GeneratedLevel GenerateLevelFromText(const std::string& settings,
                                     std::optional<uint64_t> seed = std::nullopt);

// The six choices, each checked against its range.
struct GeneratorChoices {
    int size = 0;
    int playersN = 2;
    int theme = 0;
    int gunTurrets = 0;
    int rocketTurrets = 0;
    int ufos = 0;
};

// Attempts before a generation gives up. A failed attempt is a cave too cramped for all
// players and enemies; even the most crowded choices need only a handful, so reaching this
// means the choices cannot be met, not bad luck.
inline constexpr int GENERATOR_MAX_ATTEMPTS = 200;

// None with `error` set unless the text is six decimal integers separated by ";".
std::optional<GeneratorChoices> ParseGeneratorChoices(const std::string& settings, std::string& error);
// An error naming the first choice outside its range; empty when all are usable.
std::string CheckGeneratorChoices(const GeneratorChoices& choices);
GeneratedLevel GenerateLevelFromChoices(const GeneratorChoices& choices,
                                        std::optional<uint64_t> seed = std::nullopt,
                                        int maxAttempts = GENERATOR_MAX_ATTEMPTS);
