/*
 * Turns mouse, touch, key and axis input into calls on controls, and keeps the interface's Camera
 * sized to the root's reference height. update() runs the stages in a fixed order: camera size,
 * focus upkeep, touches, mouse, keys, then navigation. Mouse and touches go through press, track
 * and release, while the submit key borrows only release; a Pointer remembers the pressed control
 * through a Ref. Hit tests and focus searches walk the controls listed in UIRegistry. Control
 * handlers may destroy objects or move the focus, so Refs are tested again after calls into them.
 */
#include "engine/ui/ui_camera.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/control.h"
#include "engine/ui/navigation.h"
#include "engine/ui/ui_registry.h"
#include "engine/ui/ui_root.h"

namespace engine {
namespace {

constexpr float kDefaultReferenceHeight = 720.0f;
constexpr float kInterfaceCameraDepth = 100.0f;  // after the play cameras
constexpr float kDepthRange = 1000.0f;           // widgets this far either side of the camera draw
// An axis below half deflection counts as let go, which also ends the repeat.
constexpr float kAxisThreshold = 0.5f;
// Seconds. A direction held from time 0 steps at once, at about 0.4, then at about 0.52, 0.64 and
// so on.
constexpr float kNavRepeatDelay = 0.4f;
constexpr float kNavRepeatInterval = 0.12f;

// Draws later: higher depth, then later creation.
bool drawsAfter(const Camera& a, const Camera& b) {
    if (a.depth() != b.depth())
        return a.depth() > b.depth();
    return a.creationOrder() > b.creationOrder();
}

}  // namespace

UICamera::UICamera()
    : m_submitKeys{KeyCode::Return, KeyCode::KeypadEnter, gamepadButton(0, pad::kA)},
      m_cancelKeys{KeyCode::Escape, gamepadButton(0, pad::kB)} {}

UIRoot* UICamera::root() const {
    return UIRoot::of(gameObject());
}

void UICamera::setNavigationAxes(std::string horizontal, std::string vertical) {
    m_horizontalAxis = std::move(horizontal);
    m_verticalAxis = std::move(vertical);
}

void UICamera::setCancelHandler(GameObject* target, std::string handler) {
    m_cancelTarget = Ref<GameObject>(target);
    m_cancelHandler = std::move(handler);
}

Camera* UICamera::camera() const {
    if (Camera* c = m_camera.get())
        return c;
    // Once made, a camera that has gone (its object being torn down) is not made again.
    if (m_cameraMade || !isAlive() || gameObject().isDestroyed())
        return nullptr;
    // Set before the component is looked up or added, so a nested call gets null instead of adding
    // a second Camera.
    m_cameraMade = true;
    Camera* cam = gameObject().getComponent<Camera>();
    // A Camera already on the object keeps its own depth, clear mode, mask and clip range;
    // syncCamera still sets its size.
    if (!cam) {
        cam = &gameObject().addComponent<Camera>();
        cam->setDepth(kInterfaceCameraDepth);
        cam->setClearMode(ClearMode::None);
        cam->setCullingMask(kUILayerMask);
        cam->setClipRange(-kDepthRange, kDepthRange);
    }
    m_camera = Ref<Camera>(cam);
    return cam;
}

void UICamera::awake() {
    camera();
    syncCamera();
}

void UICamera::onEnable() {
    UIRegistry::of(engine()).add(*this);
}

// Lets go of everything held without clicking, so no control stays pressed or hovered by a camera
// that is off. The selected control is kept.
void UICamera::onDisable() {
    for (Pointer& p : m_touches)
        if (p.active) {
            release(p, false);
            p.active = false;
        }
    if (m_mouse.active)
        release(m_mouse, false);
    m_mouse.active = false;
    if (m_submit.active)
        release(m_submit, false);
    m_submit.active = false;
    if (Control* h = m_hovered.get())
        h->setHovered(false);
    m_hovered.reset();
    // find() rather than of(), so switching off during teardown does not create a registry just to
    // leave it.
    if (UIRegistry* r = UIRegistry::find(engine()))
        r->remove(*this);
}

void UICamera::syncCamera() {
    Camera* cam = camera();
    if (!cam)
        return;
    const UIRoot* r = root();
    const float h = r ? static_cast<float>(r->referenceHeight()) : kDefaultReferenceHeight;
    // The orthographic size is half the view's height: a reference height of 720 gives 360. It is
    // written only when it differs.
    if (cam->orthographicSize() != h * 0.5f)
        cam->setOrthographicSize(h * 0.5f);
}

// --------------------------------------------------------------------------- geometry

Vec2 UICamera::areaSize() const {
    const UIRoot* r = root();
    const float h = r ? static_cast<float>(r->referenceHeight()) : kDefaultReferenceHeight;
    const Camera* cam = camera();
    if (!cam)
        return {h, h};
    const PixelRect px = cam->pixelRect();
    // A 1920x1080 viewport at reference height 720 gives 720 * 1920 / 1080 = 1280 units of width.
    // A viewport without height falls back to a square area instead of dividing by zero.
    return {px.h > 0 ? h * static_cast<float>(px.w) / static_cast<float>(px.h) : h, h};
}

// A viewport 1080 pixels tall showing 720 units gives 1.5. Without a camera or a height the answer
// is 1, so the result is not zero.
float UICamera::pixelsPerUnit() const {
    const Camera* cam = camera();
    const float h = areaSize().y;
    if (!cam || h <= 0.0f)
        return 1.0f;
    const int px = cam->pixelRect().h;
    return px > 0 ? static_cast<float>(px) / h : 1.0f;
}

// Applies this object's rotation, then its position; its scale takes no part. worldToInterface
// undoes the two in the opposite order, so the pair must change together.
Vec2 UICamera::interfaceToWorld(Vec2 local) const {
    const Transform& t = transform();
    return t.position().xy() + rotateDegrees(local, t.rotation());
}

Vec2 UICamera::worldToInterface(Vec2 world) const {
    const Transform& t = transform();
    return rotateDegrees(world - t.position().xy(), -t.rotation());
}

Vec2 UICamera::screenToWorld(Vec2 pixel) const {
    const Camera* cam = camera();
    return cam ? cam->screenToWorld(pixel).xy() : Vec2{};
}

Vec2 UICamera::worldToScreen(Vec2 world) const {
    const Camera* cam = camera();
    return cam ? cam->worldToScreen({world.x, world.y, 0.0f}) : Vec2{};
}

bool UICamera::containsPixel(Vec2 pixel) const {
    const Camera* cam = camera();
    if (!cam || !cam->isActiveAndEnabled())
        return false;
    const PixelRect r = cam->pixelRect();
    // The right and bottom edges are excluded: a view at x 0 and 960 wide owns pixel 959 but not
    // 960, so side-by-side views do not both claim the border.
    return pixel.x >= static_cast<float>(r.x) && pixel.x < static_cast<float>(r.x + r.w) &&
           pixel.y >= static_cast<float>(r.y) && pixel.y < static_cast<float>(r.y + r.h);
}

bool UICamera::shows(const Control& control) const {
    const Camera* cam = camera();
    if (!cam || !cam->drawsLayer(control.gameObject().layer()))
        return false;
    // The clip range is relative to the camera: at z 0 with the default range, controls from -1000
    // to 1000 pass, both ends included.
    const float camZ = cam->transform().position().z;
    const float z = control.transform().position().z;
    return z >= camZ + cam->nearClip() && z <= camZ + cam->farClip();
}

Control* UICamera::controlAt(Vec2 pixel) const {
    if (!containsPixel(pixel))
        return nullptr;
    const UIRegistry* registry = UIRegistry::find(engine());
    if (!registry)
        return nullptr;
    const Vec2 world = screenToWorld(pixel);
    Control* best = nullptr;
    int bestOrder = 0;
    float bestZ = 0.0f;
    for (Control* c : registry->controls()) {
        // usable() is not asked here, so a control that refuses presses still hides the ones
        // beneath it.
        if (!c->isActiveAndEnabled() || !shows(*c) || !c->containsWorldPoint(world))
            continue;
        // Order 5 at z 0 beats order 3 at z -10. With both at order 5, z -10 wins, and sequence()
        // settles only a full tie.
        const int order = c->drawOrder();
        const float z = c->transform().position().z;
        // Topmost: drawn last (higher order, then nearer, then made later).
        const bool better = !best || order > bestOrder || (order == bestOrder && z < bestZ) ||
                            (order == bestOrder && z == bestZ && c->sequence() > best->sequence());
        if (better) {
            best = c;
            bestOrder = order;
            bestZ = z;
        }
    }
    return best;
}

bool UICamera::coveredAt(Vec2 pixel) const {
    const UIRegistry* registry = UIRegistry::find(engine());
    const Camera* mine = camera();
    if (!registry || !mine)
        return false;
    // controlAt also checks the other camera's viewport, so a later camera with empty space under
    // the pixel lets the pointer through to this one.
    for (const UICamera* other : registry->cameras()) {
        if (other == this || !other->camera() || !drawsAfter(*other->camera(), *mine))
            continue;
        if (other->controlAt(pixel))
            return true;
    }
    return false;
}

// --------------------------------------------------------------------------- focus

void UICamera::setSelected(Control* control) {
    Control* old = m_selected.get();
    if (old == control)
        return;
    // Stored before either control is told, so a handler that asks for the selection sees the new
    // one, and one that changes it is not overwritten afterwards.
    m_selected = Ref<Control>(control);
    if (old)
        old->setSelectedState(false);
    // The old control's handler may already have moved the focus elsewhere.
    if (control && m_selected.get() == control)
        control->setSelectedState(true);
}

void UICamera::ignoreSubmitThisFrame() {
    // A frame number rather than a flag: the block lapses when the count moves on, with nothing to
    // clear.
    m_ignoreSubmitFrame = engine().clock().frameCount;
}

bool UICamera::navigable(const Control& c) const {
    if (!c.usable() || !c.selectable() || !shows(c))
        return false;
    // Controls moved out of view (hidden screens) are not reachable.
    const Vec2 p = worldToInterface(c.worldCenter().xy());
    // Only the control's centre is tested, against an area centred on zero. In a 1280x720 area a
    // centre at x 630 is reachable even if the control sticks out, and one at 650 is not.
    const Vec2 half = areaSize() * 0.5f;
    return std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y;
}

Control* UICamera::findNeighbour(const Control& from, NavDirection direction) {
    // A neighbour set on the control wins over distance, but one that is hidden or unusable falls
    // through to the search below.
    if (Control* n = from.neighbour(direction); n && navigable(*n))
        return n;
    const UIRegistry* registry = UIRegistry::find(engine());
    if (!registry)
        return nullptr;
    // The two lists are filled in step, so an index into the points is also an index into the
    // controls. Points are in interface units, so directions stay right when the camera is
    // rotated.
    m_candidates.clear();
    m_candidatePoints.clear();
    for (Control* c : registry->controls())
        if (c != &from && navigable(*c)) {
            m_candidates.push_back(c);
            m_candidatePoints.push_back(worldToInterface(c->worldCenter().xy()));
        }
    const int i = nearestInDirection(worldToInterface(from.worldCenter().xy()), direction, m_candidatePoints);
    return i >= 0 ? m_candidates[static_cast<size_t>(i)] : nullptr;
}

// Takes the first navigable control marked to start selected, or else the first navigable one in
// registry order. With none, the focus is left as it was.
void UICamera::selectFirst() {
    const UIRegistry* registry = UIRegistry::find(engine());
    if (!registry)
        return;
    Control* first = nullptr;
    for (Control* c : registry->controls()) {
        if (!navigable(*c))
            continue;
        if (c->startsSelected()) {
            first = c;
            break;
        }
        if (!first)
            first = c;
    }
    if (first)
        setSelected(first);
}

bool UICamera::navigate(NavDirection direction) {
    m_scheme = InputScheme::Controller;
    Control* sel = m_selected.get();
    if (!sel || !navigable(*sel)) {
        // Nothing focused: the first press only shows where the focus is.
        Control* before = sel;
        selectFirst();
        return m_selected.get() != before;
    }
    // The focused control is asked first. When it answers true it has used the direction itself,
    // so the focus stays and the result is false.
    if (sel->navigate(direction))
        return false;
    Control* next = findNeighbour(*sel, direction);
    if (!next)
        return false;
    setSelected(next);
    return true;
}

// --------------------------------------------------------------------------- pointers

void UICamera::press(Pointer& p, Vec2 pixel) {
    // Cleared first, so a press that hits nothing leaves track and release with nothing to do.
    p.pressed.reset();
    p.over = false;
    // A press outside this view or on a later camera's control keeps the focus here; only empty
    // space in this view clears it.
    if (!containsPixel(pixel) || coveredAt(pixel))
        return;
    Control* hit = controlAt(pixel);
    if (!hit) {
        // Pressing empty space takes the focus away (and ends typing).
        setSelected(nullptr);
        return;
    }
    // pointerDown may run a handler that destroys the control, so the raw pointer is used
    // afterwards only while this Ref still holds.
    const Ref<Control> ref(hit);
    if (!hit->pointerDown())
        return;  // a disabled control swallows the press
    p.pressed = ref;
    p.over = true;
    if (ref && hit->selectable())
        setSelected(hit);
    // The first drag comes with the press itself, so the control learns the position even if the
    // pointer never moves.
    if (ref)
        hit->pointerDrag(screenToWorld(pixel));
}

void UICamera::track(Pointer& p, Vec2 pixel) {
    Control* c = p.pressed.get();
    if (!c)
        return;
    const Vec2 world = screenToWorld(pixel);
    const bool over = containsPixel(pixel) && c->containsWorldPoint(world);
    // Enter and exit are sent only when the state changes, while drags go on outside the control's
    // bounds as long as it is held.
    if (over != p.over) {
        p.over = over;
        over ? c->pointerEnter() : c->pointerExit();
    }
    // Tested again because the enter or exit handler may have destroyed the control.
    if (p.pressed)
        c->pointerDrag(world);
}

void UICamera::release(Pointer& p, bool click) {
    Control* c = p.pressed.get();
    const bool over = p.over;
    // Emptied before pointerUp, so a handler that leads back here, for instance by disabling this
    // camera, finds nothing left to release twice.
    p.pressed.reset();
    p.over = false;
    if (c)
        c->pointerUp(over, click);
}

void UICamera::processTouches(const Input& input) {
    for (Pointer& p : m_touches)
        p.seen = false;
    auto find = [this](int64_t id) -> Pointer* {
        for (Pointer& p : m_touches)
            if (p.active && p.id == id)
                return &p;
        return nullptr;
    };
    const int count = input.touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch t = input.touch(i);
        Pointer* p = find(t.id);
        switch (t.phase) {
            case TouchPhase::Began:
                m_scheme = InputScheme::Touch;
                // A finger id that begins again while still held drops its old press without a
                // click and reuses the same slot.
                if (p)
                    release(*p, false);
                else
                    for (Pointer& free : m_touches)
                        if (!free.active) {
                            p = &free;
                            break;
                        }
                // With every slot taken the finger is ignored, and its later phases find no
                // pointer either.
                if (!p)
                    break;
                p->active = true;
                p->id = t.id;
                p->seen = true;
                press(*p, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (p) {
                    p->seen = true;
                    track(*p, t.position);
                }
                break;
            case TouchPhase::Ended:
                if (p) {
                    // One last track brings the over state up to the lifting point, so a finger
                    // that slid off is reported as no longer over the control.
                    track(*p, t.position);
                    release(*p, true);
                    p->active = false;
                }
                break;
            case TouchPhase::Canceled:
                if (p) {
                    release(*p, false);
                    p->active = false;
                }
                break;
        }
    }
    // A finger that vanished without an end (focus loss) lets go without clicking.
    for (Pointer& p : m_touches)
        if (p.active && !p.seen) {
            release(p, false);
            p.active = false;
        }
}

void UICamera::processMouse(const Input& input) {
    const Vec2 pos = input.mousePosition();
    const bool down = input.getMouseButtonDown(0);
    // Only movement or a press hands control back to the mouse, so a resting cursor does not hover
    // anything while keys or a gamepad are in use.
    if (input.mouseMovedThisFrame() || down)
        m_scheme = InputScheme::Mouse;

    Control* hover = m_scheme == InputScheme::Mouse && !coveredAt(pos) ? controlAt(pos) : nullptr;
    if (hover != m_hovered.get()) {
        if (Control* old = m_hovered.get())
            old->setHovered(false);
        m_hovered = Ref<Control>(hover);
        if (hover)
            hover->setHovered(true);
    }

    if (down) {
        // A second down without a release seen between them ends the earlier press without a
        // click.
        if (m_mouse.active)
            release(m_mouse, false);
        m_mouse.active = true;
        press(m_mouse, pos);
    } else if (m_mouse.active && input.getMouseButton(0)) {
        track(m_mouse, pos);
    }
    // Checked after the press rather than as its alternative, so a button that went down and up
    // within one frame still clicks.
    if (m_mouse.active && !input.getMouseButton(0)) {
        track(m_mouse, pos);
        release(m_mouse, true);
        m_mouse.active = false;
    }
}

void UICamera::processKeys(const Input& input) {
    const long long frame = engine().clock().frameCount;
    for (KeyCode k : m_cancelKeys)
        if (input.getKeyDown(k)) {
            m_cancelPressed = true;
            m_scheme = InputScheme::Controller;
        }
    for (KeyCode k : m_submitKeys)
        if (input.getKeyDown(k)) {
            // Set before the checks below, so submitPressed() reports the key even when the press
            // is ignored or another submit key is already held.
            m_submitPressed = true;
            m_scheme = InputScheme::Controller;
            if (frame == m_ignoreSubmitFrame || m_submit.active)
                continue;
            if (Control* sel = m_selected.get(); sel && sel->pointerDown()) {
                m_submit.active = true;
                // A key has no position, so the press counts as over the control until it is let
                // go.
                m_submit.over = true;
                m_submit.pressed = Ref<Control>(sel);
                m_submitKey = k;
            }
        }
    // The click comes when the same key goes up, and goes to the control that was pressed even if
    // the focus has moved since.
    if (m_submit.active && !input.getKey(m_submitKey)) {
        m_submit.active = false;
        release(m_submit, true);
    }
    if (m_cancelPressed && !m_cancelHandler.empty())
        if (GameObject* target = m_cancelTarget.get())
            target->sendMessage(m_cancelHandler, &gameObject());
}

void UICamera::processNavigation(const Input& input) {
    const float h = m_horizontalAxis.empty() ? 0.0f : input.getAxisRaw(m_horizontalAxis);
    const float v = m_verticalAxis.empty() ? 0.0f : input.getAxisRaw(m_verticalAxis);
    NavDirection dir = NavDirection::Up;
    bool active = true;
    // The stronger axis wins and vertical takes ties: h 0.8 with v 0.6 moves right, 0.7 on both
    // moves up.
    if (std::fabs(v) >= kAxisThreshold && std::fabs(v) >= std::fabs(h))
        dir = v > 0.0f ? NavDirection::Up : NavDirection::Down;
    else if (std::fabs(h) >= kAxisThreshold)
        dir = h > 0.0f ? NavDirection::Right : NavDirection::Left;
    else
        active = false;

    if (!active) {
        m_navHeld = false;
        return;
    }
    // A new direction steps at once and starts the longer delay again, even when the stick went
    // there without passing through the centre.
    if (!m_navHeld || dir != m_navDirection) {
        m_navHeld = true;
        m_navDirection = dir;
        m_navTimer = kNavRepeatDelay;
        navigate(dir);
        return;
    }
    // Held: repeat after a pause, as key repeat does.
    m_navTimer -= engine().clock().deltaTime;
    if (m_navTimer <= 0.0f) {
        // Set afresh rather than added to, so one long frame gives a single step instead of
        // several.
        m_navTimer = kNavRepeatInterval;
        navigate(dir);
    }
}

void UICamera::update() {
    // Cleared before the early returns, so a press from an earlier frame is not reported again.
    m_submitPressed = false;
    m_cancelPressed = false;
    if (!camera())
        return;
    // The view follows the root's height even where nothing reads input (tools drawing
    // split-screen interfaces), or those would draw at the height they were made with.
    syncCamera();
    const Input* input = engine().service<Input>();
    if (!input)
        return;
    if (Control* sel = m_selected.get(); sel && !sel->isActiveAndEnabled())
        setSelected(nullptr);  // switched off: a hidden control keeps no focus
    if (!m_initialSelectionDone) {
        // Used up on the first update that has an Input service, whether or not a control is
        // found. A focus set before then is kept.
        m_initialSelectionDone = true;
        const UIRegistry* registry = UIRegistry::find(engine());
        if (!m_selected && registry)
            for (Control* c : registry->controls())
                if (c->startsSelected() && navigable(*c)) {
                    setSelected(c);
                    break;
                }
    }

    // A handler may destroy this camera in the middle of the update; members may be touched after
    // each stage only while this Ref holds.
    const Ref<UICamera> self(this);
    processTouches(*input);
    // Touch screens also report the first finger as the mouse: while fingers are down the
    // mouse is left alone so one tap is not two presses.
    if (self && input->touchCount() == 0)
        processMouse(*input);
    if (!self)
        return;
    const Control* sel = m_selected.get();
    if (sel && sel->capturesKeyboard()) {
        // An axis still held when typing ends then counts as a new press rather than a repeat.
        m_navHeld = false;
        return;  // the text field takes the keys
    }
    processKeys(*input);
    if (self)
        processNavigation(*input);
}

}  // namespace engine
