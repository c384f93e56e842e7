// The text field reporter: a submit reports the submitted text at once; losing the focus
// reports the field's text, or with ResetIfNotAccepted the text it had before editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/script_text_input_helper.h"
#include "engine/core/engine.h"
#include "engine/ui/text_field.h"

namespace {

class Listener : public engine::Component {
public:
    std::vector<std::string> heard;

protected:
    void awake() override {
        addMessageHandler("OnName",
                          [this](const engine::MessageArg& a) { heard.push_back(engine::messageText(a)); });
    }
};

TEST(TextInputHelper, ReportsWhenEditingEnds) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        engine::Engine e;
        auto& listener = e.createObject("listener").addComponent<Listener>();
        engine::GameObject& o = e.createObject("field");
        auto& field = o.addComponent<engine::TextField>(20);
        field.setText("old");
        auto& helper = o.addComponent<scriptTextInputHelper>();
        helper.Handler = &listener.gameObject();
        helper.HandlerFunction = "OnName";
        helper.ResetIfNotAccepted = reset;
        e.runFrames(2);

        field.startEditing();
        e.runFrames(1);
        field.setText("typed");
        field.stopEditing();  // the focus went elsewhere
        e.runFrames(2);
        ASSERT_EQ(listener.heard.size(), 1u);
        EXPECT_EQ(listener.heard[0], reset ? "old" : "typed");

        o.sendMessage(scriptTextInputHelper::SUBMIT_MESSAGE, std::string("sent"));
        ASSERT_EQ(listener.heard.size(), 2u);
        EXPECT_EQ(listener.heard[1], "sent");
    }
}

}  // namespace
