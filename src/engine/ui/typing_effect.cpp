/*
 * Reveals a label's text one character at a time by giving the label a growing prefix of it.
 * m_full holds the whole text, m_shown the number of bytes revealed and m_onLabel the prefix last
 * written. update() spends the elapsed time on characters, writes the new prefix and destroys the
 * component once everything is shown.
 */
#include "engine/ui/typing_effect.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/color_markup.h"
#include "engine/ui/label.h"

namespace engine {
namespace {

bool pausesAfter(char c) {
    return c == '.' || c == '!' || c == '?' || c == '\n';
}

// Bytes of the UTF-8 character whose first byte is `lead` (1 for a stray byte).
size_t characterBytes(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

Label* TypingEffect::label() const {
    return gameObject().getComponent<Label>();
}

void TypingEffect::start() {
    if (!m_started)
        if (Label* l = label())
            restart(l->text());
}

void TypingEffect::restart(std::string text) {
    m_full = std::move(text);
    m_shown = 0;
    m_timer = 0.0f;
    m_wait = 1.0f / CHARACTERS_PER_SECOND;
    m_started = true;
    skipCodes();
    show();
}

void TypingEffect::skipCodes() {
    while (m_shown < m_full.size()) {
        const size_t code = colorCodeLengthAt(m_full, m_shown);
        if (code == 0)
            return;
        // Colour codes are passed over whole and take no time, so a half-written code never shows
        // up as text.
        m_shown += code;
    }
}

void TypingEffect::revealOne() {
    const char c = m_full[m_shown];
    // The min keeps a character cut off at the end of the string from running past it.
    m_shown = std::min(m_full.size(), m_shown + characterBytes(static_cast<unsigned char>(c)));
    skipCodes();
    // This is the wait before the next character, so the pause falls after the punctuation.
    m_wait = (pausesAfter(c) ? PAUSE_MULTIPLIER : 1.0f) / CHARACTERS_PER_SECOND;
}

void TypingEffect::show() {
    Label* l = label();
    if (!l)
        return;
    m_onLabel.assign(m_full, 0, m_shown);
    l->setText(m_onLabel);
}

void TypingEffect::update() {
    Label* l = label();
    if (!l)
        return;
    // Text that differs from the last prefix written was set by someone else.
    if (!m_started || l->text() != m_onLabel)
        restart(l->text());  // new text for the label: type that one
    m_timer += engine().clock().deltaTime;
    const size_t before = m_shown;
    // Leftover time carries over, and a long frame can reveal several characters.
    while (m_shown < m_full.size() && m_timer >= m_wait) {
        m_timer -= m_wait;
        revealOne();
    }
    if (m_shown != before)
        show();
    if (m_shown >= m_full.size())
        engine().destroy(this);
}

}  // namespace engine
