// Check boxes, sliders and text fields, and the UTF-8 rules that keep typed text whole.
#include "engine/render/mesh_renderer.h"
#include "engine/ui/check_box.h"
#include "engine/ui/key_binding.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_field.h"
#include "engine/ui/utf8.h"
#include "engine/ui/widget.h"
#include "ui_fixture.h"

namespace engine::ui_test {
namespace {

TEST_F(UiTest, ACheckBoxTogglesOnClickAndReportsEachChange) {
    CheckBox& box = makeCheckBox(*ui.rootObject, "CheckBoxInFlightGUI", "Touch controls", false);
    box.setTarget(&receiver->gameObject());
    box.setChangeMessage("OnCheckboxControlsVisible");
    receiver->listen("OnCheckboxControlsVisible");
    Widget* mark = box.gameObject().children()[0]->getComponent<Widget>();
    frame();
    EXPECT_FALSE(mark->enabled());

    click({0, 0});
    EXPECT_TRUE(box.value());
    EXPECT_TRUE(mark->enabled());
    EXPECT_EQ(receiver->count("OnCheckboxControlsVisible"), 1);
    EXPECT_EQ(std::get<int>(receiver->last), 1);

    // A gamepad button bound to it toggles it like a tap.
    box.gameObject().addComponent<KeyBinding>(KeyCode::G);
    tap(SDL_SCANCODE_G);
    EXPECT_FALSE(box.value());
    EXPECT_EQ(std::get<int>(receiver->last), 0);
    EXPECT_EQ(receiver->count("OnCheckboxControlsVisible"), 2);

    // Writing the value it already has changes nothing; a silent write sends nothing.
    box.setValue(false);
    box.setValue(true, false);
    EXPECT_TRUE(box.value());
    EXPECT_TRUE(mark->enabled());
    EXPECT_EQ(receiver->count("OnCheckboxControlsVisible"), 2);
}

TEST(CheckBoxInAScene, AnUncheckedBoxBuiltWithItsSceneDrawsNoMark) {
    Engine e;
    Widget* mark = nullptr;
    e.registerScene("s", [&mark](Engine& engine) {
        Interface ui = makeInterface(engine, "UI");
        CheckBox& box = makeCheckBox(*ui.rootObject, "box", "AI", false);
        mark = box.gameObject().children()[0]->getComponent<Widget>();
    });
    e.loadScene("s");
    e.tick(1.0f / 60.0f);
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->enabled());
    EXPECT_FALSE(mark->renderer()->visible());
}

class SliderTest : public UiTest {
protected:
    // 400 wide, centred: its left end is at x = -200.
    Slider& make(int steps) {
        Slider& s = makeSlider(*ui.rootObject, "volume", {400, 20}, 0.5f, steps);
        s.setTarget(&receiver->gameObject());
        s.setChangeMessage("OnMessageVolume");
        receiver->listen("OnMessageVolume");
        return s;
    }
};

TEST_F(SliderTest, PressingJumpsToThePointerAndDraggingFollowsWithinZeroToOne) {
    Slider& s = make(0);
    mouseButton(true, {-100, 0});
    frame();
    EXPECT_NEAR(s.value(), 0.25f, 0.01f);
    mouseMove({100, 5});
    frame();
    EXPECT_NEAR(s.value(), 0.75f, 0.01f);
    EXPECT_NEAR(std::get<float>(receiver->last), s.value(), 1e-6f);
    mouseMove({900, 0});  // far past the end, and off the slider: it still follows, clamped
    frame();
    EXPECT_EQ(s.value(), 1.0f);
    mouseMove({-900, 0});
    frame();
    EXPECT_EQ(s.value(), 0.0f);
    mouseButton(false, {-900, 0});
    frame();
    mouseMove({100, 0});  // no longer held: moving does nothing
    frame();
    EXPECT_EQ(s.value(), 0.0f);
    // The thumb and the fill follow the value.
    s.setValue(0.5f);
    frame();
    EXPECT_NEAR(s.gameObject().children()[1]->transform().localPosition().x, 0.0f, 0.01f);
    EXPECT_NEAR(s.gameObject().children()[0]->getComponent<Widget>()->size().x, 200.0f, 0.01f);
}

TEST_F(SliderTest, StepsSnapAndArrowsMoveOneStepWhileFocused) {
    Slider& s = make(5);  // 0, 0.25, 0.5, 0.75, 1
    Button& below = makeButton(*ui.rootObject, "below", "", {100, 40}, {0, -150});
    mouseButton(true, {-130, 0});  // 0.175: nearest step 0.25
    frame();
    EXPECT_EQ(s.value(), 0.25f);
    mouseButton(false, {-130, 0});
    frame();
    ASSERT_EQ(ui.camera->selected(), &s);

    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(s.value(), 0.5f);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_LEFT);  // already at 0: stays
    EXPECT_EQ(s.value(), 0.0f);
    EXPECT_EQ(ui.camera->selected(), &s);  // left and right never leave the slider
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(ui.camera->selected(), &below);

    s.setValue(0.6f);
    EXPECT_EQ(s.value(), 0.5f);
    s.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.value(), 0.0f);
}

class TextFieldTest : public UiTest {
protected:
    TextFieldTest() {
        field = &makeTextField(*ui.rootObject, "chat", {400, 40}, "Say something", 5);
        field->setTarget(&receiver->gameObject());
        field->setSubmitMessage("OnMessageNewChatLine");
        receiver->listen("OnMessageNewChatLine");
        label = field->gameObject().children()[0]->getComponent<Label>();
    }
    void type(const char* utf8Text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8Text, sizeof(e.text.text));
        processEvent(input, e);
        frame();
    }
    TextField* field = nullptr;
    Label* label = nullptr;
};

TEST_F(TextFieldTest, TypingNeedsAClickAndStopsAtTheMaximumLengthInCharacters) {
    frame();
    EXPECT_EQ(label->text(), "Say something");
    type("ignored");
    EXPECT_EQ(field->text(), "");

    click({0, 0});
    ASSERT_TRUE(field->editing());
    type("a\xC3\xB1");                     // a ñ: 3 bytes, 2 characters
    type("\xE2\x82\xAC\xF0\x9F\x98\x80");  // € 😀: 7 bytes, 2 characters
    EXPECT_EQ(utf8::length(field->text()), 4u);
    type("bcd");  // only one more fits
    EXPECT_EQ(field->text(),
              "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80"
              "b");
    EXPECT_EQ(label->text(), field->text() + "|");  // caret while typing

    // Backspace takes whole characters, never half of one.
    tap(SDL_SCANCODE_BACKSPACE);
    tap(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field->text(), "a\xC3\xB1\xE2\x82\xAC");
    tap(SDL_SCANCODE_BACKSPACE);
    tap(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field->text(), "a");
    tap(SDL_SCANCODE_BACKSPACE);
    tap(SDL_SCANCODE_BACKSPACE);  // empty: nothing to remove
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, HeldBackspaceRepeats) {
    click({0, 0});
    type("abcde");
    key(SDL_SCANCODE_BACKSPACE, true);
    frame();
    EXPECT_EQ(field->text(), "abcd");
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_EQ(field->text(), "");
    key(SDL_SCANCODE_BACKSPACE, false);
    frame();
}

TEST_F(TextFieldTest, BrokenAndControlBytesNeverReachTheText) {
    click({0, 0});
    type("\xC3");               // half a character
    type("\x01x\xF0\x9F\x98");  // a control byte, x, three quarters of an emoji
    type("\xED\xA0\x80y");      // an encoded surrogate, y
    EXPECT_EQ(field->text(), "xy");
    field->setText("\xFFok\xC0\xAFgo!!");  // set by code: cleaned and cut the same way
    EXPECT_EQ(field->text(), "okgo!");
}

TEST_F(TextFieldTest, ReturnSubmitsTheTextAndKeepsTyping) {
    click({0, 0});
    type("hi");
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(receiver->count("OnMessageNewChatLine"), 1);
    EXPECT_EQ(std::get<std::string>(receiver->last), "hi");
    EXPECT_TRUE(field->editing());
    // Clicking elsewhere ends typing and shows the placeholder again once empty.
    field->setText("");
    click({0, 300});
    EXPECT_FALSE(field->editing());
    EXPECT_EQ(ui.camera->selected(), nullptr);
    EXPECT_EQ(label->text(), "Say something");
}

TEST_F(TextFieldTest, FocusedByNavigationItWaitsForSubmitToStartTyping) {
    ui.camera->setSelected(field);
    type("x");
    EXPECT_EQ(field->text(), "");
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(field->editing());
    EXPECT_EQ(receiver->count("OnMessageNewChatLine"), 0);  // the press that opened it is not a submit
    type("x");
    EXPECT_EQ(field->text(), "x");
}

TEST(Utf8, LengthPopAndLimitWorkOnCodePoints) {
    struct Case {
        const char* text;
        size_t length;
        const char* withoutLast;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 3, "ab"},
        {"a\xC3\xB1", 2, "a"},
        {"\xE2\x82\xAC", 1, ""},
        {"x\xF0\x9F\x98\x80", 2, "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::length(c.text), c.length) << c.text;
        std::string s = c.text;
        utf8::popBack(s);
        EXPECT_EQ(s, c.withoutLast) << c.text;
    }
    std::string out = "\xC3\xB1";
    EXPECT_EQ(utf8::appendLimited(out, "\xE2\x82\xAC\xF0\x9F\x98\x80z", 3), 2u);
    EXPECT_EQ(out, "\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8::sanitize("\xC0\x80\xF4\x90\x80\x80ok\x7F"), "ok");  // overlong, past U+10FFFF, DEL
}

}  // namespace
}  // namespace engine::ui_test
