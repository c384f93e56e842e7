/*
 * Watches the text field on its own object and passes the text to the handler when an edit ends,
 * through the submit message or through the per-frame check that notices the focus has gone.
 */
#include "editor/script_text_input_helper.h"

#include "engine/core/game_object.h"
#include "engine/ui/text_field.h"

void scriptTextInputHelper::awake() {
    m_field = gameObject().getComponent<engine::TextField>();
    if (engine::TextField* field = m_field.get()) {
        // The field reports its submit to this object.
        field->setSubmitMessage(SUBMIT_MESSAGE);
        field->setTarget(&gameObject());
        m_textBeforeEditing = field->text();
    }
    // A set flag on an idle field means lost focus to update(), so a submit clears it before
    // reporting.
    addMessageHandler(SUBMIT_MESSAGE, [this](const engine::MessageArg& a) {
        m_editing = false;
        report(engine::messageText(a));
        if (const engine::TextField* field = m_field.get())
            m_textBeforeEditing = field->text();
    });
}

void scriptTextInputHelper::update() {
    const engine::TextField* field = m_field.get();
    if (!field)
        return;
    if (field->editing()) {
        m_editing = true;
        return;
    }
    if (m_editing) {  // the focus went elsewhere without a submit
        m_editing = false;
        report(ResetIfNotAccepted ? m_textBeforeEditing : field->text());
    }
    // Reached only while the field is idle, so during an edit the copy keeps the earlier text.
    m_textBeforeEditing = field->text();
}

void scriptTextInputHelper::report(const std::string& text) {
    if (engine::GameObject* handler = Handler.get())
        if (!HandlerFunction.empty())
            handler->sendMessage(HandlerFunction, text);
}
