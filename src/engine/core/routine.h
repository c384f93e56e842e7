#pragma once
// Routines that wait across frames, written as C++20 coroutines:
//
//   engine::Routine blink(Lamp& lamp) {
//       for (;;) { lamp.toggle(); co_await engine::WaitSeconds{0.5f}; }
//   }
//   component.startRoutine(blink(*this));
//
// A routine runs at once up to its first wait. It ends with its owner component, and when
// the owner's object is switched off. A routine may co_await another routine, which then
// runs to its end before the outer one goes on.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind {
    NextFrame,   // resume in the next frame, after the updates
    Seconds,     // resume in the first frame whose game time reaches the target
    Until,       // resume in the first frame where the condition holds
    FixedStep,   // resume after the next physics step
    EndOfFrame,  // resume at the end of this frame, after the late updates
};

struct WaitCondition {
    WaitKind kind = WaitKind::NextFrame;
    double untilTime = 0.0;  // Seconds: the absolute game time; set when the wait begins
    float seconds = 0.0f;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        WaitCondition wait;
        bool waitPending = false;  // a fresh wait whose absolute time is not yet known
        std::coroutine_handle<promise_type> parent;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = {};
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    Handle handle() const { return m_handle; }

    // The innermost routine now waiting (this one, or a routine it awaits).
    Handle leaf() const {
        Handle h = m_handle;
        while (h && h.promise().child)
            h = h.promise().child;
        return h;
    }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        m_handle.promise().parent = awaiting;
        awaiting.promise().child = m_handle;
        return m_handle;
    }
    void await_resume() const noexcept {}

private:
    void destroy() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

namespace detail {
struct WaitAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = std::move(condition);
        h.promise().waitPending = true;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame {
    detail::WaitAwaiter operator co_await() const {
        return {WaitCondition{WaitKind::NextFrame, 0.0, 0.0f, {}}};
    }
};
struct WaitSeconds {
    float seconds = 0.0f;
    detail::WaitAwaiter operator co_await() const {
        return {WaitCondition{WaitKind::Seconds, 0.0, seconds, {}}};
    }
};
struct WaitUntil {
    std::function<bool()> condition;
    detail::WaitAwaiter operator co_await() const {
        return {WaitCondition{WaitKind::Until, 0.0, 0.0f, condition}};
    }
};
struct WaitFixedStep {
    detail::WaitAwaiter operator co_await() const {
        return {WaitCondition{WaitKind::FixedStep, 0.0, 0.0f, {}}};
    }
};
struct WaitEndOfFrame {
    detail::WaitAwaiter operator co_await() const {
        return {WaitCondition{WaitKind::EndOfFrame, 0.0, 0.0f, {}}};
    }
};

}  // namespace engine
