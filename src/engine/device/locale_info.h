#pragma once
// The user's language and culture, read from a POSIX locale name such as "zh_CN.UTF-8".
#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct LocaleInfo {
    std::string language = "en";           // ISO 639-1 ("zh"); the three-letter code when it has none
    std::string language3 = "eng";         // ISO 639-2/T ("zho"); empty for a language we do not know
    std::string region;                    // ISO 3166 ("CN"), or a UN M.49 number; empty when not named
    std::string culture = "en";            // "zh-CN", or the language alone
    std::string languageName = "English";  // English name ("Chinese"), "Unknown" when not known
};

// "C", "POSIX", empty and anything unreadable give English with no region.
LocaleInfo parseLocale(std::string_view posixLocale);

// The locale that names the language of messages: LC_ALL, else LC_MESSAGES, else LANG (the
// order the C library uses); empty values are skipped. lookup is getenv or a test's table.
std::string localeFromEnvironment(const std::function<const char*(const char*)>& lookup);

}  // namespace engine
