#pragma once
// The lobby's chat: the last CHAT_ROWS lines, shown as one text of exactly that many rows, and
// the cleaning every line gets before it is shown or sent on.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class ChatLog {
public:
    static constexpr int CHAT_ROWS = 15;

    // Into the next free row; with every row used the oldest line goes and the rest move up.
    void AddLine(std::string line);
    void Clear();
    // The rows in order joined by line breaks; rows not yet written are empty lines.
    std::string Text() const;
    int RowsUsed() const { return m_chatRowNext; }
    const std::string& Row(int i) const { return m_chatRows[static_cast<size_t>(i)]; }

private:
    std::array<std::string, CHAT_ROWS> m_chatRows{};
    int m_chatRowNext = 0;
};

// A chat line as it may be shown: at most MAX_CHAT_LINE_CHARS characters, no control
// characters or broken UTF-8, and colour markup only as the lobby writes it: "[RRGGBB]" (six
// upper-case digits) closed by its own "[-]" within the line, never nested. Any other code is
// removed, so that no line can hide or restyle the lines after it.
inline constexpr size_t MAX_CHAT_LINE_CHARS = 200;
std::string SanitizeChatLine(std::string_view text);
