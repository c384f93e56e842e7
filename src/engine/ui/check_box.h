#pragma once
// A box that a click (or the submit key, or a bound key) ticks and unticks. Its check mark
// widget shows while it is ticked; a change sends the change handler to the target with the
// new value (1 or 0).
#include <string>

#include "engine/ui/control.h"

namespace engine {

class CheckBox : public Control {
public:
    CheckBox() = default;
    explicit CheckBox(bool value) : m_value(value) {}

    bool value() const { return m_value; }
    // Nothing happens when the value is already this one; otherwise the mark follows and, if
    // notify, the change handler runs.
    void setValue(bool value, bool notify = true);
    void toggle() { setValue(!m_value); }

    void setCheckMark(Widget* mark);
    const std::string& changeMessage() const { return m_changeMessage; }
    void setChangeMessage(std::string handler) { m_changeMessage = std::move(handler); }

protected:
    void onClick() override { toggle(); }
    void start() override;

private:
    void showMark();

    bool m_value = false;
    Ref<Widget> m_mark;
    std::string m_changeMessage;
};

}  // namespace engine
