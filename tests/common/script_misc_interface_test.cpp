/*
 * Exercises the small scriptMisc helpers that screens use to write labels, read and set check
 * boxes, and fade sprites. Each test builds bare engine objects, calls a helper, and reads the
 * result back from the component itself. Missing labels and check boxes must be tolerated.
 */
#include <gtest/gtest.h>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

using engine::Engine;
using engine::GameObject;

TEST(InterfaceHelpers, LabelTextAndCheckBoxes) {
    Engine e;
    GameObject& title = e.createObject("LabelTitle");
    auto& label = title.addComponent<engine::Label>("old");
    scriptMisc::SetLabelText(&title, "new");
    EXPECT_EQ(label.text(), "new");
    // Lookup by name has to reach inactive objects too, since the label is switched off when the
    // next call writes to it.
    title.setActive(false);
    scriptMisc::SetLabelText(e, "LabelTitle", "found while hidden");
    EXPECT_EQ(label.text(), "found while hidden");
    scriptMisc::SetLabelText(e, "NoSuchLabel", "x");  // nothing, no error

    // Counts the messages sent by the check box. The name registered here must equal the one given
    // to setChangeMessage, or the count stays at 0.
    struct ChangeCounter : engine::Component {
        int changes = 0;
        void awake() override {
            addMessageHandler("OnMessageChanged", [this](const engine::MessageArg&) { ++changes; });
        }
    };
    GameObject& boxObject = e.createObject("CheckBoxNames");
    auto& counter = boxObject.addComponent<ChangeCounter>();
    auto& box = boxObject.addComponent<engine::CheckBox>(false);
    box.setTarget(&boxObject);
    box.setChangeMessage("OnMessageChanged");
    e.tick(0.02f);
    EXPECT_FALSE(scriptMisc::ReadCheckBox(&boxObject));
    scriptMisc::WriteCheckBox(&boxObject, true);
    scriptMisc::WriteCheckBox(&boxObject, true);  // the same value: no second change message
    EXPECT_TRUE(scriptMisc::ReadCheckBox(&boxObject));
    EXPECT_EQ(counter.changes, 1);
    EXPECT_FALSE(scriptMisc::ReadCheckBox(&title));  // no check box there
}

TEST(InterfaceHelpers, SpriteAlphaSwitchesTheSpriteOffWhenClearAndBackOn) {
    Engine e;
    GameObject& bar = e.createObject("SpriteWarning");
    auto& sprite = bar.addComponent<engine::Sprite>(engine::Vec2{10, 10});
    struct Row {
        float min, max, v, alpha;
        bool shown;
    };
    // Alpha is (v - min) / max, limited to 0 to 1: the fourth row gives (3 - 1) / 4 = 0.5, so the
    // divisor is max and not max - min. With max at 0, v equal to min gives 1 and v below min
    // gives 0. Order matters as well: row three hides the shared sprite and row four must bring it
    // back.
    for (const Row& r : {Row{0, 2, 1, 0.5f, true}, Row{0, 2, 5, 1, true}, Row{1, 2, 1, 0, false},
                         Row{1, 4, 3, 0.5f, true}, Row{0, 0, 0, 1, true}, Row{1, 0, 0, 0, false}}) {
        EXPECT_FLOAT_EQ(scriptMisc::SetUISpriteAlpha(bar.transform(), r.min, r.max, r.v), r.alpha)
            << r.min << " " << r.max << " " << r.v;
        EXPECT_EQ(bar.activeSelf(), r.shown);
        EXPECT_FLOAT_EQ(sprite.alpha(), r.alpha);
    }
}
