#pragma once
// Reports a text field's text to a handler when editing ends: the submitted text at once, or
// on losing the focus the field's text (or, with ResetIfNotAccepted, the text it had before).
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class TextField;
}

class scriptTextInputHelper : public engine::Component {
public:
    static constexpr const char* SUBMIT_MESSAGE = "OnTextInputHelperSubmit";

    engine::Ref<engine::GameObject> Handler;
    std::string HandlerFunction;
    bool ResetIfNotAccepted = false;

protected:
    void awake() override;
    void update() override;

private:
    void report(const std::string& text);
    engine::Ref<engine::TextField> m_field;
    std::string m_textBeforeEditing;
    bool m_editing = false;
};
