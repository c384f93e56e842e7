/*
 * Keeps a ticked state and its mark widget in step: a changed value, a new mark and the start all
 * go through showMark.
 */
#include "engine/ui/check_box.h"

#include "engine/ui/widget.h"

namespace engine {

void CheckBox::setValue(bool value, bool notify) {
    if (value == m_value)
        return;
    // Stored before sending, so a handler that reads value() sees the new state.
    m_value = value;
    showMark();
    if (notify)
        send(m_changeMessage, m_value ? 1 : 0);
}

void CheckBox::setCheckMark(Widget* mark) {
    m_mark = Ref<Widget>(mark);
    showMark();
}

void CheckBox::start() {
    Control::start();
    showMark();
}

void CheckBox::showMark() {
    if (Widget* w = m_mark.get())
        w->setEnabled(m_value);
}

}  // namespace engine
