#pragma once
// Timed routines: C++20 coroutines that wait seconds or one frame and are resumed by the frame loop.
//
//   Routine Blink() { for (;;) { show(); co_await wait(0.5f); hide(); co_await nextFrame(); } }
//   startRoutine(Blink());
//
// A routine runs synchronously up to its first wait. A wait of w seconds resumes in the first
// later frame whose game time has advanced by at least w.

#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

struct RoutineWait {
    float seconds = 0; ///< [Units: s] ignored when nextFrame
    bool nextFrame = false;
};

class Routine {
public:
    struct promise_type {
        RoutineWait pending;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failed = true; }

        auto await_transform(RoutineWait w) {
            pending = w;
            return std::suspend_always{};
        }
        bool failed = false;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !m_handle || m_handle.done(); }
    Handle release() { return std::exchange(m_handle, {}); }

private:
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

/// Suspends the routine for `seconds` of game time.
inline RoutineWait wait(float seconds) { return {seconds, false}; }
/// Suspends the routine until the next frame.
inline RoutineWait nextFrame() { return {0, true}; }

} // namespace platform
