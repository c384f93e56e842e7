// The typing effect: its pace, the longer pauses after sentence ends and line breaks, colour
// codes and multi-byte characters that never show half typed, new text, and the effect leaving
// once everything shows.
#include "engine/ui/typing_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_factory.h"

namespace engine {
namespace {

constexpr float kFrame = 0.01f;  // one frame of 10 ms: every character is due 5 ms off a frame

class Typing : public ::testing::Test {
protected:
    Label& typed(const std::string& text) {
        Interface ui = makeInterface(engine, "ui");
        Label& label = makeLabel(*ui.rootObject, "label", text, 24.0f);
        label.gameObject().addComponent<TypingEffect>();
        return label;
    }
    // The label's text after `frames` more frames.
    std::string after(Label& label, int frames) {
        engine.runFrames(frames, kFrame);
        return label.text();
    }
    Engine engine;
};

TEST_F(Typing, FortyCharactersASecondAndFourTimesLongerAfterSentenceEndsAndLineBreaks) {
    const struct {
        char after;
        bool pauses;
    } cases[] = {{'.', true}, {'!', true}, {'?', true}, {'\n', true}, {',', false}, {' ', false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("after '") + c.after + "'");
        const std::string text = std::string("A") + c.after + "B";
        Label& label = typed(text);
        EXPECT_EQ(after(label, 1), "");                 // 10 ms: nothing yet
        EXPECT_EQ(after(label, 2), "A");                // 30 ms: the first is due at 25
        EXPECT_EQ(after(label, 3), text.substr(0, 2));  // 60 ms: the second at 50
        // The third comes 25 ms later, or 100 ms after a pause.
        EXPECT_EQ(after(label, 2), c.pauses ? text.substr(0, 2) : text);  // 80 ms
        EXPECT_EQ(after(label, 6), c.pauses ? text.substr(0, 2) : text);  // 140 ms
        EXPECT_EQ(after(label, 2), text);                                 // 160 ms
        EXPECT_EQ(label.gameObject().getComponent<TypingEffect>(), nullptr) << "removes itself when done";
        engine.destroyImmediate(&label.gameObject());
    }
}

TEST_F(Typing, ColourCodesAndMultiByteCharactersNeverShowHalfTyped) {
    const std::string text = "[FF0000]\xC3\xA9[-]x\xE2\x82\xAC";  // red e-acute, x, euro sign
    Label& label = typed(text);
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string now = after(label, 1);
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
    }
    const std::vector<std::string> expected = {"[FF0000]", "[FF0000]\xC3\xA9[-]", "[FF0000]\xC3\xA9[-]x",
                                               text};
    EXPECT_EQ(seen, expected);
}

TEST_F(Typing, NewTextWhileTypingIsTypedFromTheStartAndALongFrameTypesSeveral) {
    Label& label = typed("ABCDEFGH");
    EXPECT_EQ(after(label, 6), "AB");
    label.setText("xyz");
    EXPECT_EQ(after(label, 1), "");
    EXPECT_EQ(after(label, 2), "x");
    engine.runFrames(1, 0.5f);  // a hitch: everything that fell due shows at once
    EXPECT_EQ(label.text(), "xyz");
    EXPECT_EQ(label.gameObject().getComponent<TypingEffect>(), nullptr);
    // Empty text leaves at once.
    Label& empty = typed("");
    EXPECT_EQ(after(empty, 1), "");
    EXPECT_EQ(empty.gameObject().getComponent<TypingEffect>(), nullptr);
}

}  // namespace
}  // namespace engine
