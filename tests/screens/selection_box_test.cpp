// The slot window as the editor and the server screens use it: the "save" mode with names
// typed at the keyboard, the "load" mode chosen by the mouse, marks across windows, locked
// slots, and windows that are set up wrongly or opened in a mode they do not have.
#include "../engine/ui/ui_fixture.h"
#include "common/script_misc.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "scenes/selection_box_window.h"
#include "screens/script_selection_box_ui.h"

namespace engine::ui_test {
namespace {

using Box = scriptSelectionBoxUI;

// Keeps the texts of every message it hears, by handler name.
class Panel : public Component {
public:
    // The handler runs long after this call returns, so it holds its own copy of the name. It also
    // holds this panel's pointer, so the panel has to live as long as messages can reach it.
    void listen(const std::string& name) {
        addMessageHandler(name, [this, name](const MessageArg& arg) {
            heard.push_back({name, messageTexts(arg)});
        });
    }
    // Kept in order of arrival, so a test can check the sequence as well as the contents. A choice
    // in slot 2 named MY CAVE arrives as the texts "2" and "MY CAVE".
    std::vector<std::pair<std::string, MessageTexts>> heard;
};

class SelectionBox : public UiTest {
protected:
    // The panel listens before a window exists. These four names are the ones editorBox() puts in
    // its function lists, so a name changed in one place must change in the other.
    SelectionBox() {
        panel = &engine.createObject("editorPanel").addComponent<Panel>();
        for (const char* m : {"LoadLevel", "SaveLevel", "SaveNameEdited", "SelectionBoxClosed"})
            panel->listen(m);
    }
    // The log switch is static and would stay on for the tests that follow. Turning it off here
    // also covers a test that ends early on a failed assertion.
    ~SelectionBox() override { scriptMisc::sm_printDebugLog = false; }

    // The editor's two modes: "load" (names fixed) and "save" (names typed), closing after the choice.
    Box& editorBox(const std::string& name = "selectionBox", int slots = 10) {
        scenes::SelectionBoxLayout layout;
        layout.slots = slots;
        Box& b = scenes::selectionBoxWindow(engine, *ui.rootObject, name, layout);
        // The mode lists run in parallel: index 0 describes "load" and index 1 "save" in each of
        // them. The window checks their lengths in its first frame, so a new mode needs an entry
        // in every list.
        b.Modes = {"load", "save"};
        b.ModeTitles = {"LOAD A LEVEL", "SAVE THE LEVEL"};
        b.ModeSelectionButtonLabels = {"LOAD", "SAVE"};
        b.ModeInputHandlers = {Ref<GameObject>(&panel->gameObject()), Ref<GameObject>(&panel->gameObject())};
        b.ModeSelectionFunctions = {"LoadLevel", "SaveLevel"};
        b.ModeInputChangedFunctions = {"", "SaveNameEdited"};
        b.TextInputEnabledInMode = {false, true};
        // The closing lists are a pair of their own, handler and function by index, and must match
        // each other in length, not the number of modes.
        b.WhenClosingHandlers = {Ref<GameObject>(&panel->gameObject())};
        b.WhenClosingFunctions = {"SelectionBoxClosed"};
        b.CloseAfterSelection = true;
        b.DeselectAllOtherInScene = true;
        return b;
    }
    // Typed text reaches SDL programs as a text event, separate from key presses, so tap() cannot
    // stand in for it. The event has a small fixed buffer, and a longer text would be cut off.
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
        processEvent(input, e);
        frame();
    }
    // The parent's name is included because the controls of different slots share a name:
    // "slot_01/button" and "slot_09/button" differ only in the parent.
    std::string focus() const {
        Control* c = ui.camera->selected();
        return c ? c->gameObject().parent()->name() + "/" + c->gameObject().name() : "<none>";
    }
    static bool shown(GameObject* o) { return o && o->activeInHierarchy(); }
    // Relies on the mark being the last child of its slot. A child added after it would make the
    // mark checks look at the wrong object.
    static GameObject* mark(Box& b, int slot) {
        return b.Slots[static_cast<size_t>(slot)]->children().back();
    }
    static std::string title(Box& b) {
        GameObject* t = scriptMisc::FindChildRecursive(&b.gameObject(), "labelTitle", true);
        return t->getComponent<Label>()->text();
    }

    Panel* panel = nullptr;
};

TEST_F(SelectionBox, SaveModeTakesATypedNameAndTheChosenSlotByKeyboardThenCloses) {
    Box& box = editorBox();
    // The window sets itself up in its first frame, from the lists filled in by editorBox().
    // Opening it before that frame would find it not set up.
    frame();
    ASSERT_TRUE(box.IsSetUp());
    EXPECT_FALSE(box.IsOpen());
    EXPECT_FALSE(shown(box.SlotButton(0)->gameObject().parent())) << "closed until opened in a mode";
    box.UpdateSelectionNames({"CAVE", "", "OLD NAME"});

    box.gameObject().sendMessage("OnMessageOpenInMode", std::string("save"));
    frame();
    ASSERT_TRUE(box.IsOpen());
    EXPECT_EQ(title(box), "SAVE THE LEVEL");
    EXPECT_EQ(box.SlotButton(9)->gameObject().getComponentInChildren<Label>()->text(), "SAVE");
    EXPECT_EQ(focus(), "slot_00/button") << "the first slot's button takes the focus";

    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_LEFT);
    ASSERT_EQ(focus(), "root/input");
    // The field's parent does not carry the slot number, so the focus text alone cannot tell which
    // slot was reached. Comparing the control itself settles that it is slot 2.
    EXPECT_EQ(box.SlotInput(2), ui.camera->selected());
    tap(SDL_SCANCODE_RETURN);  // starts typing
    ASSERT_TRUE(box.SlotInput(2)->editing());
    // Eight presses, one for each character of OLD NAME, counting the space.
    for (int i = 0; i < 8; ++i)
        tap(SDL_SCANCODE_BACKSPACE);
    type("MY CAVE");
    tap(SDL_SCANCODE_RETURN);  // the name is taken and typing ends
    EXPECT_FALSE(box.SlotInput(2)->editing());
    // Typing itself sends nothing; the single message comes when Return takes the finished name.
    ASSERT_EQ(panel->heard.size(), 1u);
    EXPECT_EQ(panel->heard[0].first, "SaveNameEdited");
    EXPECT_EQ(panel->heard[0].second, (MessageTexts{"2", "MY CAVE"}));

    tap(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(focus(), "slot_02/button");
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(panel->heard.size(), 3u);
    EXPECT_EQ(panel->heard[1].first, "SaveLevel");
    EXPECT_EQ(panel->heard[1].second, (MessageTexts{"2", "MY CAVE"}));
    EXPECT_EQ(panel->heard[2].first, "SelectionBoxClosed") << "told after the choice, when it closes";
    EXPECT_FALSE(box.IsOpen());
    EXPECT_EQ(box.CurrentSelection(), 2);

    // Opened again it keeps its mode's contents, and the chosen slot is marked.
    box.OnMessageOpenInMode("save");
    // No names are handed over again before this opening, so the typed name must have been kept by
    // the window itself.
    EXPECT_EQ(box.GetInputValue(2), "MY CAVE");
    EXPECT_EQ(box.GetInputValue(0), "CAVE");
    EXPECT_TRUE(shown(mark(box, 2)));
    EXPECT_FALSE(shown(mark(box, 0)));
}

TEST_F(SelectionBox, LoadModeHasFixedNamesAndReportsTheClickedSlotWithItsText) {
    Box& box = editorBox();
    frame();
    box.UpdateSelectionNames({"A", "B"});
    box.OnMessageOpenInMode("load");
    frame();
    EXPECT_EQ(title(box), "LOAD A LEVEL");
    EXPECT_FALSE(box.SlotInput(1)->interactable());
    EXPECT_FALSE(box.SlotInput(1)->gameObject().getComponent<Sprite>()->enabled()) << "no field background";
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(focus(), "slot_01/button") << "no field to go to";

    // Down past the last slot reaches CANCEL, and up comes back.
    for (int i = 0; i < 10; ++i)
        tap(SDL_SCANCODE_DOWN);
    // From slot 1, eight presses reach slot 9 and the ninth reaches CANCEL; the tenth must leave
    // the focus there rather than wrap round.
    EXPECT_EQ(focus(), "window/buttonCancel");
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(focus(), "slot_09/button");

    const Vec3 at = box.SlotButton(3)->worldCenter();
    // The click takes interface coordinates, so the button's centre in the world is converted
    // through the camera first.
    click(ui.camera->worldToInterface(at.xy()));
    // At least one rather than exactly one, because the closing message follows the choice.
    ASSERT_GE(panel->heard.size(), 1u);
    EXPECT_EQ(panel->heard[0].first, "LoadLevel");
    EXPECT_EQ(panel->heard[0].second, (MessageTexts{"3", ""})) << "slot 3 has no name: the list was shorter";
}

TEST_F(SelectionBox, ChoosingASlotClearsTheMarksOfTheOtherWindows) {
    Box& first = editorBox("first", 3);
    Box& second = editorBox("second", 3);
    frame();
    first.OnMessageOpenInMode("load");
    first.DoSelection(1);
    second.OnMessageOpenInMode("load");
    // Opening the second window leaves the first one's choice alone; it is the choice made in the
    // second that clears it.
    EXPECT_EQ(first.CurrentSelection(), 1);
    second.DoSelection(0);
    EXPECT_EQ(first.CurrentSelection(), -1);
    EXPECT_EQ(second.CurrentSelection(), 0);
    // The first window closed after its choice, and a mark in a closed window counts as not shown.
    // It has to be open again for the next check to mean anything.
    first.OnMessageOpenInMode("load");
    EXPECT_FALSE(shown(mark(first, 1)));
}

TEST_F(SelectionBox, SlotsBelowTheGivenIndexAreLockedAndAnUnreadableIndexChangesNothing) {
    Box& box = editorBox("box", 5);
    frame();
    box.OnMessageOpenInMode("save");
    // Read before any slot is locked, to have the normal colour for comparison. The path, first
    // child and then its second child, depends on the order in which the slot's parts are built.
    const Color original = box.Slots[0]->children()[0]->children()[1]->getComponent<Label>()->color();
    auto nameColor = [&](int slot) {
        return box.Slots[static_cast<size_t>(slot)]
            ->children()[0]
            ->children()[1]
            ->getComponent<Label>()
            ->color();
    };
    // The index arrives as text. With 3, slots 0 to 2 are locked and slots 3 and 4 stay open.
    box.gameObject().sendMessage("SetInputEnabledFromSlotIndex", std::string("3"));
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(box.SlotInput(slot)->interactable(), slot >= 3) << slot;
        const Color c = nameColor(slot);
        const Color want = slot >= 3 ? original : box.InputDisabledColor;
        EXPECT_EQ(c.r, want.r) << slot;
    }
    // Had this text been taken as 0, slot 0 would be open again.
    box.SetInputEnabledFromSlotIndex("x1");
    EXPECT_FALSE(box.SlotInput(0)->interactable());
    box.SetValue(4, "SHOWN");
    EXPECT_EQ(box.GetInputValue(4), "SHOWN");
    // Five slots make 4 the last valid index, so 5 and -1 are the nearest values outside.
    EXPECT_EQ(box.GetInputValue(5), "") << "out of range";
    EXPECT_EQ(box.GetInputValue(-1), "");
}

TEST_F(SelectionBox, AnUnknownModeOrAMissingHandlerIsLoggedAndSendsNothing) {
    scriptMisc::sm_printDebugLog = true;
    Box& box = editorBox();
    // The list keeps its length, so setup still accepts the window. The empty handler is noticed
    // only when a slot is chosen.
    box.ModeInputHandlers[0] = nullptr;
    frame();
    ::testing::internal::CaptureStderr();
    box.OnMessageOpenInMode("edit");
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(box.IsOpen());
    EXPECT_NE(log.find("tried to switch to invalid mode: edit"), std::string::npos) << log;

    box.OnMessageOpenInMode("load");
    ::testing::internal::CaptureStderr();
    box.DoSelection(4);
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("DoSelection - error, handler==null=>True, func:\"LoadLevel\""), std::string::npos)
        << log;
    // The choice has no receiver, but the window closes all the same, and closing has a handler of
    // its own.
    ASSERT_EQ(panel->heard.size(), 1u) << "only the closing message";
    EXPECT_EQ(panel->heard[0].first, "SelectionBoxClosed");
    EXPECT_EQ(box.CurrentSelection(), 4) << "the slot is still marked";
}

TEST_F(SelectionBox, AWindowSetUpWrongIsLoggedAndStaysShut) {
    scriptMisc::sm_printDebugLog = true;
    // Each case breaks one rule in an otherwise valid window and names the counts that the log
    // must report.
    const struct {
        const char* what;
        std::function<void(Box&)> spoil;
        const char* logged;
    } kCases[] = {
        {"more slots in use than it has", [](Box& b) { b.ElementEnabledCount = 11; },
         "maximum=10, slots=10, ElementEnabledCount=11"},
        {"a mode list too short", [](Box& b) { b.ModeSelectionFunctions.pop_back(); },
         "Modes=2, ModeSelectionButtonLabels=2, ModeInputHandlers=2, ModeSelectionFunctions=1"},
        {"closing lists of two lengths", [](Box& b) { b.WhenClosingFunctions.push_back("Again"); },
         "WhenClosingHandlers=1, WhenClosingFunctions=2"},
    };
    int n = 0;
    for (const auto& c : kCases) {
        Box& box = editorBox("box" + std::to_string(n++));
        // Must come before the first frame, since that is when the window checks its lists.
        c.spoil(box);
        ::testing::internal::CaptureStderr();
        frame();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(box.IsSetUp()) << c.what;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        box.OnMessageOpenInMode("load");
        EXPECT_FALSE(box.IsOpen()) << c.what;
        // The windows of earlier cases remain in the scene, so this one is switched off before the
        // next case runs its frame and captures the log.
        box.gameObject().setActive(false);
    }
}

}  // namespace
}  // namespace engine::ui_test
