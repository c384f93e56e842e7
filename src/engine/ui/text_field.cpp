/*
 * Edits one line of text from the keyboard while m_editing is set, and mirrors it into a label.
 * update() handles a frame's keys in a fixed order: Backspace, typed text, cancel, then submit.
 * Changes to the text or the editing state set m_labelDirty, and lateUpdate() rewrites the label
 * once however many there were. startEditing() and endEditing() tell the UI registry when typing
 * begins and ends, and must stay paired.
 */
#include "engine/ui/text_field.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_registry.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

// Seconds: a held Backspace deletes at once, again after 0.45, then about every 0.05.
constexpr float kRepeatDelay = 0.45f;
constexpr float kRepeatInterval = 0.05f;
constexpr const char* kCaret = "|";

bool anyKeyDown(const Input& input, const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys)
        if (input.getKeyDown(k))
            return true;
    return false;
}

}  // namespace

TextField::~TextField() {
    // Destroyed while typing: the platform's text input must not stay on.
    if (m_editing)
        if (UIRegistry* r = UIRegistry::find(engine()))
            r->textEditingEnded();
}

void TextField::setText(std::string_view text) {
    m_text.clear();
    utf8::appendLimited(m_text, utf8::sanitize(text), m_maxLength);
    m_labelDirty = true;
}

void TextField::setMaxLength(size_t chars) {
    m_maxLength = chars;
    // A limit of 0 means none, so nothing is cut. A shortened text sends no change message.
    if (m_maxLength > 0 && utf8::length(m_text) > m_maxLength) {
        std::string cut;
        utf8::appendLimited(cut, m_text, m_maxLength);
        m_text = std::move(cut);
        m_labelDirty = true;
    }
}

void TextField::setLabel(Label* label) {
    m_label = Ref<Label>(label);
    m_labelDirty = true;
}

void TextField::startEditing() {
    if (m_editing || !usable())
        return;
    m_editing = true;
    m_labelDirty = true;
    // Keys of the frame that started typing (the click, the submit press) are not typing.
    m_editingSinceFrame = engine().clock().frameCount;
    m_backspaceRepeat = 0.0f;
    UIRegistry::of(engine()).textEditingBegan();
    // Selecting the field lets a later loss of focus end the typing through onSelect().
    if (UICamera* cam = uiCamera(); cam && cam->selected() != this)
        cam->setSelected(this);
}

void TextField::stopEditing() {
    endEditing(true);
}

void TextField::endEditing(bool tell) {
    if (!m_editing)
        return;
    // Cleared before the message goes out, so a handler that calls stopEditing() returns early and
    // the end message isn't sent twice.
    m_editing = false;
    m_stoppedFrame = engine().clock().frameCount;
    m_labelDirty = true;
    if (UIRegistry* r = UIRegistry::find(engine()))
        r->textEditingEnded();
    if (tell)
        send(m_endMessage, m_text);
}

bool TextField::capturesKeyboard() const {
    return m_editing || m_stoppedFrame == engine().clock().frameCount;
}

void TextField::onSelect(bool selected) {
    if (!selected)
        stopEditing();
}

void TextField::onDisable() {
    // A hiding or closing screen is not asked to answer.
    endEditing(false);
    Control::onDisable();
}

void TextField::typed(std::string_view text) {
    if (text.empty())
        return;
    const size_t added = utf8::appendLimited(m_text, utf8::sanitize(text), m_maxLength);
    // Text that is dropped entirely, as when the field is full, sends no change message.
    if (added == 0)
        return;
    m_labelDirty = true;
    send(m_changeMessage, m_text);
}

void TextField::backspace() {
    if (m_text.empty())
        return;
    utf8::popBack(m_text);
    m_labelDirty = true;
    send(m_changeMessage, m_text);
}

void TextField::update() {
    if (!m_editing)
        return;
    if (!usable()) {
        stopEditing();
        return;
    }
    const Input* input = engine().service<Input>();
    if (!input || engine().clock().frameCount == m_editingSinceFrame)
        return;
    // A message handler may destroy this field, so self is tested after the steps that can send
    // and before members are used again.
    const Ref<Control> self(this);

    if (input->getKeyDown(KeyCode::Backspace)) {
        backspace();
        m_backspaceRepeat = kRepeatDelay;
    } else if (input->getKey(KeyCode::Backspace)) {
        m_backspaceRepeat -= engine().clock().deltaTime;
        if (m_backspaceRepeat <= 0.0f) {
            backspace();
            // Set afresh, not added to, so a long frame removes one character and doesn't catch up
            // with several.
            m_backspaceRepeat = kRepeatInterval;
        }
    }
    if (!self)
        return;
    typed(input->textInputThisFrame());
    if (!self)
        return;

    const UICamera* cam = uiCamera();
    static const std::vector<KeyCode> kDefaultSubmit{KeyCode::Return, KeyCode::KeypadEnter};
    static const std::vector<KeyCode> kDefaultCancel{KeyCode::Escape};
    // Cancel is tested first: if both keys go down in one frame, the text isn't submitted.
    if (anyKeyDown(*input, cam ? cam->cancelKeys() : kDefaultCancel)) {
        stopEditing();
        return;
    }
    // Submitting neither clears the text nor ends typing here; that is left to the handler.
    if (anyKeyDown(*input, cam ? cam->submitKeys() : kDefaultSubmit))
        send(m_submitMessage, m_text);
}

void TextField::lateUpdate() {
    Control::lateUpdate();
    Label* label = m_label.get();
    // Without a label the flag stays set, so the text is written once a label is there.
    if (!label || !m_labelDirty)
        return;
    m_labelDirty = false;
    if (m_text.empty() && !m_editing)
        label->setText(m_placeholder);
    else
        label->setText(m_editing ? m_text + kCaret : m_text);
}

}  // namespace engine
