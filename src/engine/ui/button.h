#pragma once
// A push button. On press, release and click it sends its handlers by name to its target
// (for a touch button: press "OnButtonMessageThrust", release "OnButtonMessageThrustRelease";
// for a menu button: click "OnButtonMessagePlay"), each with the button's object as argument.
// Its own object also gets "OnPress" (1 down, 0 up) and "OnClick", so a component on the
// button (a screen's button class with its identifier) can answer without a target.
#include <functional>
#include <string>

#include "engine/ui/control.h"

namespace engine {

inline constexpr const char* kOnPressMessage = "OnPress";
inline constexpr const char* kOnClickMessage = "OnClick";

class Button : public Control {
public:
    Button() = default;
    explicit Button(std::string clickMessage) : m_clickMessage(std::move(clickMessage)) {}

    const std::string& pressMessage() const { return m_pressMessage; }
    const std::string& releaseMessage() const { return m_releaseMessage; }
    const std::string& clickMessage() const { return m_clickMessage; }
    void setPressMessage(std::string handler) { m_pressMessage = std::move(handler); }
    void setReleaseMessage(std::string handler) { m_releaseMessage = std::move(handler); }
    void setClickMessage(std::string handler) { m_clickMessage = std::move(handler); }

    // For engine-side code that wants a call instead of a message.
    void setOnClick(std::function<void(Button&)> fn) { m_onClick = std::move(fn); }

protected:
    void onPress(bool down) override;
    void onClick() override;

private:
    std::string m_pressMessage;
    std::string m_releaseMessage;
    std::string m_clickMessage;
    std::function<void(Button&)> m_onClick;
};

}  // namespace engine
