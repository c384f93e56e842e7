#pragma once
// The connection filter window of the host and join screens: two check boxes, "only players
// from my country" and "only players with my operating system", with the device's own values
// added to their labels. Shown, it takes the two saved settings; hidden again, the settings
// take what the check boxes say.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class CheckBox;
class Label;
}  // namespace engine

class scriptFilterWindow : public engine::Component {
public:
    engine::Ref<engine::CheckBox> m_countryCheckBox;
    engine::Ref<engine::CheckBox> m_osCheckBox;
    engine::Ref<engine::Label> m_countryLabel;
    engine::Ref<engine::Label> m_osLabel;

protected:
    void onEnable() override;
    void start() override;
    void onDisable() override;

private:
    void showSettings();
    bool m_started = false;
};
