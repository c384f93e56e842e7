#pragma once
// A one-line text input. A click or tap (or the submit key while it holds the focus) starts
// typing: the platform's text input is switched on, typed text is appended up to the maximum
// length in characters (not bytes), Backspace removes whole characters (held, it repeats),
// and the submit key (Return) sends the submit handler with the text to the target. Cancel
// (Escape) or losing the focus stops typing. The text is always valid UTF-8: broken
// sequences and control characters are dropped on the way in.
//
// The label shows the text (with a caret while typing) or, when empty and idle, the
// placeholder.
#include <string>

#include "engine/ui/control.h"

namespace engine {

class Label;

class TextField : public Control {
public:
    TextField() = default;
    explicit TextField(size_t maxLength) : m_maxLength(maxLength) {}
    ~TextField() override;

    const std::string& text() const { return m_text; }
    // Cleaned and cut to the maximum length like typed text; sends no message.
    void setText(std::string_view text);
    // Characters; 0: no limit.
    size_t maxLength() const { return m_maxLength; }
    void setMaxLength(size_t chars);

    void setLabel(Label* label);
    void setPlaceholder(std::string text) {
        m_placeholder = std::move(text);
        m_labelDirty = true;
    }
    const std::string& submitMessage() const { return m_submitMessage; }
    void setSubmitMessage(std::string handler) { m_submitMessage = std::move(handler); }
    // Sent with the new text whenever typing changes it.
    void setChangeMessage(std::string handler) { m_changeMessage = std::move(handler); }
    // Sent with the text when typing stops (submit key aside: Escape, the focus moving on,
    // stopEditing), so the owner can show its own value again instead of an unsent text.
    // Not sent when the field is disabled.
    void setEndMessage(std::string handler) { m_endMessage = std::move(handler); }

    bool editing() const { return m_editing; }
    void startEditing();
    void stopEditing();

    // Also in the frame typing stopped, so the key that stopped it does nothing more.
    bool capturesKeyboard() const override;

protected:
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onClick() override { startEditing(); }
    void onSelect(bool selected) override;

private:
    void endEditing(bool tell);
    void typed(std::string_view text);
    void backspace();

    std::string m_text;
    std::string m_placeholder;
    size_t m_maxLength = 0;
    Ref<Label> m_label;
    std::string m_submitMessage;
    std::string m_changeMessage;
    std::string m_endMessage;
    bool m_editing = false;
    long long m_editingSinceFrame = -1;
    long long m_stoppedFrame = -1;
    float m_backspaceRepeat = 0.0f;
    bool m_labelDirty = true;
};

}  // namespace engine
