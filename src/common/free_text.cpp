/*
 * Each separator is overwritten in a copy, one byte for one, so the length never changes.
 */
#include "common/free_text.h"

std::string CleanFreeText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '^' || c == ';' || c == ':' || c == ',')
            c = FREE_TEXT_REPLACEMENT;
    return out;
}
