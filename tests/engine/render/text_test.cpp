// Colour markup, text layout and the text cache.
#include <gtest/gtest.h>

#include "engine/render/color_markup.h"
#include "engine/render/text_mesh.h"
#include "engine/render/text_renderer.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

TEST(ColorMarkup, RunsNestAndMalformedCodesStayText) {
    // Alpha is 0.5 in all three colours although the codes hold only red, green and blue: a run
    // takes its alpha from the base colour.
    const Color base{1, 1, 1, 0.5f};
    const Color red{1, 0, 0, 0.5f};
    const Color green{0, 1, 0, 0.5f};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Codes behave as a stack. In the third case FF0000 is pushed for b and 00FF00 for c, the
    // first [-] returns to red for d and the second to the base for e. A pop with nothing to undo
    // vanishes without splitting the run, and a colour change with no text produces no run.
    const Case cases[] = {
        {"plain", {{"plain", base}}},
        {"[FF0000]red[-] white", {{"red", red}, {" white", base}}},
        {"a[FF0000]b[00FF00]c[-]d[-]e", {{"a", base}, {"b", red}, {"c", green}, {"d", red}, {"e", base}}},
        {"[ff0000]lower case", {{"lower case", red}}},
        {"[FF00]short", {{"[FF00]short", base}}},
        {"[GGGGGG]bad digits", {{"[GGGGGG]bad digits", base}}},
        {"cut [FF0000", {{"cut [FF0000", base}}},
        {"[-]extra pops[-] are dropped", {{"extra pops are dropped", base}}},
        {"[FF0000][-]", {}},
        {"[FF0000]unclosed", {{"unclosed", red}}},
        {"[[FF0000]x]", {{"[", base}, {"x]", red}}},
    };
    for (const Case& c : cases) {
        std::vector<TextRun> runs;
        parseColorMarkup(c.text, base, runs);
        // Stops the test on a mismatch, since the loop below indexes both lists with the same i.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
            EXPECT_EQ(runs[i].color, c.runs[i].color) << c.text << " run " << i;
        }
    }
    EXPECT_EQ(stripColorMarkup("[00FF00]Pilot[-]: 3"), "Pilot: 3");
}

TEST(TextRenderer, SameLabelMakesOneTextureAndAnyKeyChangeMakesAnother) {
    TextRenderer text;
    ASSERT_TRUE(text.render("Score 10", {}) != nullptr);
    // Checked after a render, and fatal, because the cache counts below mean nothing without a
    // font.
    ASSERT_TRUE(text.fontsAvailable());
    const auto first = text.render("Score 10", {});
    EXPECT_EQ(text.render("Score 10", {}), first);
    EXPECT_EQ(text.texturesCreated(), 1);

    TextStyle other;
    other.color = {1, 0, 0};
    text.render("Score 10", other);
    // Resetting between steps leaves one difference from the default style each time. The five
    // textures are the first one plus a new colour, size, width and text.
    other = {};
    other.size = 30;
    text.render("Score 10", other);
    other = {};
    other.maxWidth = 40;
    text.render("Score 10", other);
    text.render("Score 11", {});
    EXPECT_EQ(text.texturesCreated(), 5);
    EXPECT_EQ(text.render("", {}), nullptr);
}

TEST(TextRenderer, CacheDropsTheLeastRecentlyUsedWhenFull) {
    TextSettings settings;
    settings.cacheLimit = 2;
    TextRenderer text(settings);
    text.render("a", {});
    text.render("b", {});
    text.render("a", {});  // b is now the oldest
    text.render("c", {});
    EXPECT_EQ(text.cacheSize(), 2u);
    // Looking up a must come before b: the cache now holds a and c with a the older, so rendering
    // b first would push a out and spoil this check.
    text.render("a", {});
    EXPECT_EQ(text.texturesCreated(), 3) << "a stayed cached";
    text.render("b", {});
    EXPECT_EQ(text.texturesCreated(), 4) << "b was dropped";
}

TEST(TextRenderer, WrapsAtWordsAndCutsWordsLongerThanTheLine) {
    TextRenderer text;
    TextStyle style;
    style.size = 20;
    const Vec2 oneLine = text.measure("alpha beta gamma", style);
    ASSERT_GT(oneLine.x, 0.0f);
    // Derived from the measured width, so the test does not depend on the font's metrics. At 60%
    // of the full line the three words cannot fit on one line.
    style.maxWidth = static_cast<int>(oneLine.x * 0.6f);
    const Vec2 wrapped = text.measure("alpha beta gamma", style);
    EXPECT_LE(wrapped.x, static_cast<float>(style.maxWidth));
    // One and a half line heights separates one line from two without assuming the exact line
    // spacing.
    EXPECT_GT(wrapped.y, oneLine.y * 1.5f) << "two lines or more";

    const Vec2 longWord = text.measure("Supercalifragilistic", style);
    EXPECT_LE(longWord.x, static_cast<float>(style.maxWidth));
    EXPECT_GT(longWord.y, oneLine.y * 1.5f);

    // Zero means no width limit, so the newline is the only thing that can break the text here.
    style.maxWidth = 0;
    const Vec2 twoParagraphs = text.measure("one\ntwo", style);
    EXPECT_GT(twoParagraphs.y, oneLine.y * 1.5f);
    EXPECT_EQ(text.measure("[FF0000]alpha beta gamma[-]", style).x, oneLine.x) << "codes take no room";
}

TEST(TextRenderer, MissingFontDrawsNothingAndNeverCrashes) {
    TextSettings settings;
    settings.regularFont = "/nonexistent/font.ttf";
    settings.boldFont = "/nonexistent/font-bold.ttf";
    TextRenderer text(settings);
    EXPECT_EQ(text.render("hello", {}), nullptr);
    EXPECT_FALSE(text.fontsAvailable());
    EXPECT_EQ(text.measure("hello", {}).x, 0.0f);
    // Failed attempts are not counted as created textures.
    EXPECT_EQ(text.texturesCreated(), 0);
}

class TextDrawTest : public RenderTest {};

TEST_F(TextDrawTest, MarkupColoursReachThePixels) {
    TextStyle style;
    style.size = 40;
    renderer->render(engine);
    // Solid blocks give large areas of pure colour, and two per colour put the change at half the
    // measured width.
    renderer->drawText({0, 0, kWidth, kHeight}, "[FF0000]\u2588\u2588[-][0000FF]\u2588\u2588[-]", style);
    // Count strongly red and strongly blue pixels on each side of the text's middle.
    const Vec2 size = renderer->text().measure("[FF0000]\u2588\u2588[-][0000FF]\u2588\u2588[-]", style);
    const int middle = static_cast<int>(size.x / 2);
    int redLeft = 0, blueRight = 0, wrongSide = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < static_cast<int>(size.x); ++x) {
            const Rgba p = pixel(x, y);
            // The gap between 200 and 50 leaves out blended edge pixels, which count as neither
            // colour.
            const bool red = p.r > 200 && p.b < 50;
            const bool blue = p.b > 200 && p.r < 50;
            // The five columns around the middle are skipped, where rounding or smoothing may mix
            // the colours. With a width of 100, columns 48 to 52 are ignored.
            if (x < middle - 2) {
                redLeft += red;
                wrongSide += blue;
            } else if (x > middle + 2) {
                blueRight += blue;
                wrongSide += red;
            }
        }
    EXPECT_GT(redLeft, 100);
    EXPECT_GT(blueRight, 100);
    EXPECT_EQ(wrongSide, 0);
}

TEST_F(TextDrawTest, UnchangedTextMeshMakesNoNewTextureFromFrameToFrame) {
    camera({}, {0, 0}, 50.0f);
    GameObject& label = engine.createObject("label");
    TextStyle style;
    style.color = {1, 1, 0};
    TextMesh& mesh = label.addComponent<TextMesh>("Lap 1", style);
    mesh.setUnitsPerPixel(0.5f);
    EXPECT_GT(mesh.size().x, 0.0f);
    for (int i = 0; i < 5; ++i) {
        engine.tick(1.0f / 60.0f);
        // Setting the same string each frame must not cost a new texture or upload; both counts
        // below stay at 1 after five frames.
        mesh.setText("Lap 1");
        renderer->render(engine);
    }
    EXPECT_EQ(renderer->text().texturesCreated(), 1);
    EXPECT_EQ(renderer->textureUploads(), 1);
    int yellow = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            yellow += pixel(x, y).near({1, 1, 0}, 30);
    EXPECT_GT(yellow, 20) << "the label is drawn through its mesh renderer";

    mesh.setText("Lap 2");
    // No frame is rendered in between, so the changed text gets its texture by the time setText
    // returns.
    EXPECT_EQ(renderer->text().texturesCreated(), 2);
}

}  // namespace
}  // namespace engine::test
