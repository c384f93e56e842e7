/*
 * Counts a notice's remaining time down in m_timerS and hides the root object when it runs out;
 * Show sets that time and may be called again to restart it.
 */
#include "screens/script_quick_result_box.h"

#include "engine/core/engine.h"
#include "engine/ui/label.h"

void scriptQuickResultBox::Show(const std::string& title, const std::string& text, float timeS) {
    if (engine::Label* l = m_labelTitle.get())
        l->setText(title);
    if (engine::Label* l = m_labelText.get())
        l->setText(text);
    Show(timeS);
}

void scriptQuickResultBox::Show(float timeS) {
    m_timerS = timeS > 0.0f ? timeS : m_showTimeS;
    setShown(true);
}

void scriptQuickResultBox::start() {
    // Show may have run before start; the box then stays up.
    if (!IsShowing())
        setShown(false);
}

void scriptQuickResultBox::update() {
    if (m_timerS <= 0.0f)
        return;
    m_timerS -= engine().clock().deltaTime;
    if (m_timerS <= 0.0f) {
        m_timerS = 0.0f;
        setShown(false);
    }
}

void scriptQuickResultBox::setShown(bool shown) {
    if (engine::GameObject* root = m_root.get(); root && root->activeSelf() != shown)
        root->setActive(shown);
}
