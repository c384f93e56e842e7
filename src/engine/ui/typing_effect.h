#pragma once
// Types a label's text out: one character at a time at CHARACTERS_PER_SECOND, waiting
// PAUSE_MULTIPLIER times longer after a sentence end (".", "!", "?") or a line break, and
// removes itself once the whole text shows. Colour codes appear with the character after
// them, so a half-typed code never shows; a character of several UTF-8 bytes appears whole.
// Text the label is given while typing starts the typing again from the beginning.
#include <cstddef>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {

class Label;

class TypingEffect : public Component {
public:
    static constexpr float CHARACTERS_PER_SECOND = 40.0f;
    static constexpr float PAUSE_MULTIPLIER = 4.0f;

    // Types `text` on the label from the start.
    void restart(std::string text);
    const std::string& fullText() const { return m_full; }
    // Bytes of the full text on show.
    size_t shownBytes() const { return m_shown; }
    bool finished() const { return m_started && m_shown >= m_full.size(); }

protected:
    void start() override;
    void update() override;

private:
    Label* label() const;
    // Moves m_shown past the next character (and the colour codes around it).
    void revealOne();
    void skipCodes();
    void show();

    std::string m_full;
    std::string m_onLabel;  // what this effect last gave the label
    size_t m_shown = 0;
    float m_timer = 0.0f;
    float m_wait = 1.0f / CHARACTERS_PER_SECOND;
    bool m_started = false;
};

}  // namespace engine
