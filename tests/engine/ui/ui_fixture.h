#pragma once
// An engine with the input service and one interface (reference height 720) on a 1280 x 720
// screen, with no renderer; events are fed to the input service as the window would.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../input/sdl_event_makers.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"

namespace engine::ui_test {

using namespace input_test;
using detail::processEvent;

// Counts the messages that reach its object, by handler name.
class Recorder : public Component {
public:
    void listen(const std::string& name) {
        addMessageHandler(name, [this, name](const MessageArg& arg) {
            ++m_counts[name];
            last = arg;
        });
    }
    int count(const std::string& name) const {
        auto it = m_counts.find(name);
        return it == m_counts.end() ? 0 : it->second;
    }
    MessageArg last;

private:
    std::map<std::string, int> m_counts;
};

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine.provideService(input);
        ui = makeInterface(engine, "ui");
        resize(1280, 720);
        input.beginFrame();
        receiver = &engine.createObject("screenManager").addComponent<Recorder>();
    }

    void resize(int w, int h) {
        ui.camera->camera()->setScreenSize(w, h);
        processEvent(input, windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, w, h));
    }
    // Runs the frame that the events pushed so far belong to, then opens the next one.
    void frame() {
        engine.tick(1.0f / 60.0f);
        input.beginFrame();
    }
    // Screen pixel of a point given in interface units from the centre.
    Vec2 pixel(Vec2 units) const { return ui.camera->worldToScreen(ui.camera->interfaceToWorld(units)); }

    void mouseMove(Vec2 units) {
        const Vec2 p = pixel(units);
        processEvent(input, mouseMotionEvent(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    void mouseButton(bool down, Vec2 units) {
        const Vec2 p = pixel(units);
        processEvent(input,
                     mouseButtonEvent(SDL_BUTTON_LEFT, down, static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    // One whole click at a point: down in one frame, up in the next.
    void click(Vec2 units) {
        mouseButton(true, units);
        frame();
        mouseButton(false, units);
        frame();
    }
    void finger(Uint32 type, SDL_FingerID id, Vec2 units) {
        const Vec2 p = pixel(units);
        processEvent(input, fingerEvent(type, id, p.x / 1280.0f, p.y / 720.0f));
    }
    void key(SDL_Scancode s, bool down) { processEvent(input, keyEvent(s, down)); }
    void tap(SDL_Scancode s) {
        key(s, true);
        frame();
        key(s, false);
        frame();
    }

    // A menu button whose handlers go to the receiver.
    Button& menuButton(const std::string& name, Vec2 position, Vec2 size = {200, 60}) {
        Button& b = makeButton(*ui.rootObject, name, name, size, position);
        b.setTarget(&receiver->gameObject());
        b.setPressMessage("OnButtonMessage" + name + "Press");
        b.setReleaseMessage("OnButtonMessage" + name + "Release");
        b.setClickMessage("OnButtonMessage" + name);
        receiver->listen(b.pressMessage());
        receiver->listen(b.releaseMessage());
        receiver->listen(b.clickMessage());
        return b;
    }
    int clicks(const std::string& name) const { return receiver->count("OnButtonMessage" + name); }
    int presses(const std::string& name) const { return receiver->count("OnButtonMessage" + name + "Press"); }
    int releases(const std::string& name) const {
        return receiver->count("OnButtonMessage" + name + "Release");
    }

    Input input;  // outlives the engine, whose components read it
    Engine engine;
    Interface ui;
    Recorder* receiver = nullptr;
};

}  // namespace engine::ui_test
