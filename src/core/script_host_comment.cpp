/*
 * Writes the host comment from typed fields and reads it back by position. The order in which
 * ROVOD_MakeHostComment appends its fields is the order the readers index after SplitFields, so
 * both sides must change together. The filter check tests country and system twice, first under
 * the host's flags and then under ours, and the first mismatch logs a line and refuses the match.
 */
#include "core/script_host_comment.h"

#include "common/free_text.h"
#include "common/script_misc.h"

namespace {

// The comment also travels in the LAN datagram (";") and the list answer (":" and ","), so a
// typed name loses every one of those separators, not only "^".
std::string withoutSeparators(std::string_view text) {
    return CleanFreeText(text);
}

std::string_view yesNo(bool b) {
    return b ? "Y" : "N";
}

}  // namespace

// Ann with score 12, country FI, own country only, system Linux gives "Ann (12)^FI^Y^Linux^N". The
// score is added after the name is cleaned, so its brackets never pass through the cleaning.
std::string scriptHostComment::ROVOD_MakeHostComment(const HostCommentFields& fields) {
    const char sep = FIELD_SEPARATOR;
    std::string comment = withoutSeparators(fields.playerName);
    comment += " (" + std::to_string(fields.profileScore) + ")";
    comment += sep;
    comment += withoutSeparators(fields.countryCode);
    comment += sep;
    comment += yesNo(fields.onlyMyCountry);
    comment += sep;
    comment += withoutSeparators(fields.osName);
    comment += sep;
    comment += yesNo(fields.onlyMyOS);
    return comment;
}

// front() needs no check because SplitFields returns at least one field, an empty one for an empty
// comment.
std::string scriptHostComment::ROVOD_GetCleanPlayerName(std::string_view comment) {
    return std::string(SplitFields(comment).front());
}

bool scriptHostComment::ROVOD_AreMatchFilterOptionsOk(std::string_view comment,
                                                      const MatchFilterOptions& ours) {
    const std::vector<std::string_view> f = SplitFields(comment);
    // Guards the reads up to f[4] below. Extra fields pass and are ignored.
    if (f.size() < FIELD_COUNT) {
        scriptMisc::DebugLog("MALFORMED MATCH DATA PACKET");
        return false;
    }
    const std::string_view theirCc = f[1];
    const std::string_view theirOs = f[3];
    const std::string& cc = ours.countryCode;
    const std::string& os = ours.osName;
    // Only an exact "Y" switches a host filter on; other text counts as "N".
    if (f[2] == "Y" && theirCc != cc) {
        scriptMisc::DebugLog("SERVER DOESN'T ALLOW US - CC - m" + cc + " s" + std::string(theirCc));
        return false;
    }
    if (f[4] == "Y" && theirOs != os) {
        scriptMisc::DebugLog("SERVER DOESN'T ALLOW US - OS - m" + os + " s" + std::string(theirOs));
        return false;
    }
    if (ours.acceptOnlyFromMyCountry && theirCc != cc) {
        scriptMisc::DebugLog("WE DON'T ALLOW SERVER - CC - m" + cc + " s" + std::string(theirCc));
        return false;
    }
    if (ours.acceptOnlyFromMyOS && theirOs != os) {
        scriptMisc::DebugLog("WE DON'T ALLOW SERVER - OS - m" + os + " s" + std::string(theirOs));
        return false;
    }
    return true;
}

// The views point into the caller's text and must not outlive it. "a^^b" gives "a", "" and "b",
// and a trailing "^" gives a last empty field.
std::vector<std::string_view> scriptHostComment::SplitFields(std::string_view comment) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = comment.find(FIELD_SEPARATOR, start);
        if (end == std::string_view::npos) {
            fields.push_back(comment.substr(start));
            return fields;
        }
        fields.push_back(comment.substr(start, end - start));
        start = end + 1;
    }
}
