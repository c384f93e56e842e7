#include "screens/chat_log.h"

#include "engine/ui/utf8.h"

void ChatLog::AddLine(std::string line) {
    if (m_chatRowNext >= CHAT_ROWS) {
        for (int i = 1; i < CHAT_ROWS; ++i)
            m_chatRows[static_cast<size_t>(i - 1)] = std::move(m_chatRows[static_cast<size_t>(i)]);
        m_chatRowNext = CHAT_ROWS - 1;
    }
    m_chatRows[static_cast<size_t>(m_chatRowNext++)] = std::move(line);
}

void ChatLog::Clear() {
    for (std::string& row : m_chatRows)
        row.clear();
    m_chatRowNext = 0;
}

std::string ChatLog::Text() const {
    std::string text;
    for (int i = 0; i < CHAT_ROWS; ++i) {
        if (i > 0)
            text += '\n';
        text += m_chatRows[static_cast<size_t>(i)];
    }
    return text;
}

namespace {

bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
bool isAnyHex(char c) {
    return isUpperHex(c) || (c >= 'a' && c <= 'f');
}

// "[" + six hex digits + "]" at i, in any letter case (what the renderer reads as a colour).
bool colorCodeAt(std::string_view s, size_t i) {
    if (i + 8 > s.size() || s[i] != '[' || s[i + 7] != ']')
        return false;
    for (size_t k = 1; k <= 6; ++k)
        if (!isAnyHex(s[i + k]))
            return false;
    return true;
}
bool lobbyColorCodeAt(std::string_view s, size_t i) {
    if (!colorCodeAt(s, i))
        return false;
    for (size_t k = 1; k <= 6; ++k)
        if (!isUpperHex(s[i + k]))
            return false;
    return true;
}
bool popCodeAt(std::string_view s, size_t i) {
    return s.substr(i, 3) == "[-]";
}

// One pass over the markup: codes that are not the lobby's, or not closed, or nested, go.
std::string filterMarkup(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool open = false;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '[') {
            if (colorCodeAt(s, i)) {
                // Kept only when it is the lobby's form, nothing is open, and it closes in this line.
                const bool keep =
                    !open && lobbyColorCodeAt(s, i) && s.find("[-]", i + 8) != std::string_view::npos;
                if (keep) {
                    out.append(s.substr(i, 8));
                    open = true;
                }
                i += 8;
                continue;
            }
            if (popCodeAt(s, i)) {
                if (open)
                    out.append("[-]");
                open = false;
                i += 3;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

}  // namespace

std::string SanitizeChatLine(std::string_view text) {
    const std::string clean = engine::utf8::sanitize(text);
    std::string line;
    engine::utf8::appendLimited(line, clean, MAX_CHAT_LINE_CHARS);
    // A removed code can bring the pieces round it together into a new one ("[[FF0000]FF0000]"):
    // filter again until nothing changes. Each pass that changes something makes the line shorter.
    for (std::string next = filterMarkup(line); next != line; next = filterMarkup(line))
        line = std::move(next);
    return line;
}
