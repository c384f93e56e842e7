#pragma once
// A short notice: a box with a title and a text, shown for a few seconds, then hidden.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class Label;
}

class scriptQuickResultBox : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_root;
    engine::Ref<engine::Label> m_labelTitle;
    engine::Ref<engine::Label> m_labelText;
    float m_showTimeS = 3.0f;
    float m_timerS = 0.0f;

    // Sets both labels, then shows the box.
    void Show(const std::string& title, const std::string& text, float timeS);
    // Shows the box for timeS, or for m_showTimeS when timeS <= 0.
    void Show(float timeS);
    bool IsShowing() const { return m_timerS > 0.0f; }

protected:
    void start() override;
    void update() override;

private:
    void setShown(bool shown);
};
