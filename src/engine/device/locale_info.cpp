/*
 * Turns a POSIX locale name into language, region and culture codes. The environment lookup picks
 * the name; the parser cuts off codeset and modifier, splits language from region and looks the
 * language up in a fixed table. A language part that is not two or three letters leaves the
 * LocaleInfo defaults, English without a region, while a well-formed code outside the table is
 * kept as it is.
 */
#include "engine/device/locale_info.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

struct Language {
    const char* two;
    const char* three;
    const char* name;
};

// Languages a desktop may report; anything else keeps its code and is "Unknown".
constexpr std::array kLanguages{
    Language{"af", "afr", "Afrikaans"},  Language{"ar", "ara", "Arabic"},
    Language{"be", "bel", "Belarusian"}, Language{"bg", "bul", "Bulgarian"},
    Language{"ca", "cat", "Catalan"},    Language{"cs", "ces", "Czech"},
    Language{"da", "dan", "Danish"},     Language{"de", "deu", "German"},
    Language{"el", "ell", "Greek"},      Language{"en", "eng", "English"},
    Language{"es", "spa", "Spanish"},    Language{"et", "est", "Estonian"},
    Language{"eu", "eus", "Basque"},     Language{"fa", "fas", "Persian"},
    Language{"fi", "fin", "Finnish"},    Language{"fo", "fao", "Faroese"},
    Language{"fr", "fra", "French"},     Language{"he", "heb", "Hebrew"},
    Language{"hi", "hin", "Hindi"},      Language{"hr", "hrv", "Croatian"},
    Language{"hu", "hun", "Hungarian"},  Language{"id", "ind", "Indonesian"},
    Language{"is", "isl", "Icelandic"},  Language{"it", "ita", "Italian"},
    Language{"ja", "jpn", "Japanese"},   Language{"ko", "kor", "Korean"},
    Language{"lt", "lit", "Lithuanian"}, Language{"lv", "lav", "Latvian"},
    Language{"ms", "msa", "Malay"},      Language{"nb", "nob", "Norwegian"},
    Language{"nl", "nld", "Dutch"},      Language{"nn", "nno", "Norwegian"},
    Language{"no", "nor", "Norwegian"},  Language{"pl", "pol", "Polish"},
    Language{"pt", "por", "Portuguese"}, Language{"ro", "ron", "Romanian"},
    Language{"ru", "rus", "Russian"},    Language{"sk", "slk", "Slovak"},
    Language{"sl", "slv", "Slovenian"},  Language{"sr", "srp", "Serbian"},
    Language{"sv", "swe", "Swedish"},    Language{"th", "tha", "Thai"},
    Language{"tr", "tur", "Turkish"},    Language{"uk", "ukr", "Ukrainian"},
    Language{"vi", "vie", "Vietnamese"}, Language{"zh", "zho", "Chinese"},
};

// True for an empty view as well, so the callers check the length too. The cast is needed because
// isalpha is undefined for negative char values.
bool allAlpha(std::string_view s) {
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool allDigits(std::string_view s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

LocaleInfo parseLocale(std::string_view posixLocale) {
    // "language[_territory][.codeset][@modifier]"; a dash is taken as well as an underscore.
    std::string_view s = posixLocale.substr(0, posixLocale.find_first_of(".@"));
    const size_t sep = s.find_first_of("_-");
    // Without a separator sep is npos, and substr then takes the whole string as the language.
    const std::string_view lang = s.substr(0, sep);
    const std::string_view region = sep == std::string_view::npos ? std::string_view{} : s.substr(sep + 1);

    LocaleInfo info;
    if (lang.size() < 2 || lang.size() > 3 || !allAlpha(lang))
        return info;  // "C", "POSIX", empty, garbage

    const std::string code = lower(lang);
    info.language = code;
    // The defaults describe English, so without this reset an unlisted language would keep "eng"
    // and "English".
    info.language3.clear();
    info.languageName = "Unknown";
    // Either code matches, so "zho_CN" ends with language "zh", language3 "zho" and culture
    // "zh-CN".
    for (const Language& l : kLanguages)
        if (code == l.two || code == l.three) {
            info.language = l.two;
            info.language3 = l.three;
            info.languageName = l.name;
            break;
        }
    // An unlisted three-letter code stands in as its own language3: "yue" fills both fields, while
    // an unlisted two-letter code leaves language3 empty.
    if (info.language3.empty() && code.size() == 3)
        info.language3 = code;

    // The split was at the first separator only, so "zh_Hans_CN" has "Hans_CN" here, which fits
    // neither form, and the culture is just "zh". "pt_br" gives "pt-BR" and "es_419" gives
    // "es-419".
    if ((region.size() == 2 && allAlpha(region)) || (region.size() == 3 && allDigits(region)))
        info.region = upper(region);
    info.culture = info.region.empty() ? info.language : info.language + "-" + info.region;
    return info;
}

std::string localeFromEnvironment(const std::function<const char*(const char*)>& lookup) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = lookup(name); value && *value)
            return value;
    return {};
}

}  // namespace engine
