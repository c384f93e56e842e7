/*
 * Tests how a POSIX locale name becomes language codes, a culture name and an English language
 * name, and which environment variable supplies it. Parsing and lookup are tested apart, each with
 * a table of cases. The last test passes a locale through the options of a Device and reads the
 * same values from its getters.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/device/device.h"
#include "engine/device/locale_info.h"

using engine::parseLocale;

TEST(Locale, PosixNamesGiveLanguageAndCulture) {
    // One input followed by the four results expected from it.
    struct Case {
        const char* posix;
        const char* language;
        const char* language3;
        const char* culture;
        const char* name;
    };
    // Everything from a dot or @ on is ignored, dash and underscore both separate the region, and
    // letter case is put right: ZH-cn gives zh-CN. A known three-letter code is shortened, zho to
    // zh, while fil stays as it is. A well-formed but unknown language keeps its code with the
    // name Unknown; only an unusable one falls back to English.
    const Case cases[] = {
        {"zh_CN.UTF-8", "zh", "zho", "zh-CN", "Chinese"},
        {"zh_TW", "zh", "zho", "zh-TW", "Chinese"},
        {"en_US", "en", "eng", "en-US", "English"},
        {"en_GB.UTF-8", "en", "eng", "en-GB", "English"},
        {"de_DE@euro", "de", "deu", "de-DE", "German"},
        {"pt_BR.ISO-8859-1", "pt", "por", "pt-BR", "Portuguese"},
        {"fr", "fr", "fra", "fr", "French"},
        {"es_419", "es", "spa", "es-419", "Spanish"},
        {"ZH-cn", "zh", "zho", "zh-CN", "Chinese"},
        {"zho_CN", "zh", "zho", "zh-CN", "Chinese"},  // a three-letter code we know
        {"fil_PH", "fil", "fil", "fil-PH", "Unknown"},
        {"xx_YY", "xx", "", "xx-YY", "Unknown"},
        {"en_USA1", "en", "eng", "en", "English"},  // an unreadable region is dropped
        // No usable language: English.
        {"C", "en", "eng", "en", "English"},
        {"C.UTF-8", "en", "eng", "en", "English"},
        {"POSIX", "en", "eng", "en", "English"},
        {"", "en", "eng", "en", "English"},
        {"1234_56", "en", "eng", "en", "English"},
        {"toolong_XX", "en", "eng", "en", "English"},
    };
    for (const Case& c : cases) {
        // Names the failing input in the output, as all rows share the same checks.
        SCOPED_TRACE(c.posix);
        const engine::LocaleInfo info = parseLocale(c.posix);
        EXPECT_EQ(info.language, c.language);
        EXPECT_EQ(info.language3, c.language3);
        EXPECT_EQ(info.culture, c.culture);
        EXPECT_EQ(info.languageName, c.name);
    }
}

TEST(Locale, EnvironmentPrecedenceIsAllThenMessagesThenLang) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        const char* expected;
    };
    // An empty variable counts as unset: with LC_ALL empty, the second row moves on to
    // LC_MESSAGES. If nothing is left, the result is an empty string, which parseLocale turns into
    // English.
    const Case cases[] = {
        {{{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "zh_CN.UTF-8"}}, "de_DE"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "zh_CN.UTF-8"}}, "fr_FR"},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN.UTF-8"},
        {{{"LANG", ""}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // The lookup is passed in, so the test never touches the real environment. Like getenv, it
        // gives null for a missing name, and the pointers it returns stay valid because the map
        // outlives the call.
        const std::string got = engine::localeFromEnvironment([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Locale, DeviceUsesTheGivenLocale) {
    // Sets the locale alone and leaves the other options at their defaults.
    engine::Device device({.locale = "zh_CN.UTF-8"});
    EXPECT_EQ(device.language(), "zh");
    EXPECT_EQ(device.language3(), "zho");
    EXPECT_EQ(device.culture(), "zh-CN");
    EXPECT_EQ(device.systemLanguage(), "Chinese");
    EXPECT_EQ(device.platformName(), "Linux");
}
