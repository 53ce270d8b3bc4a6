// Routines: C++20 coroutines that wait across frames.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);            // game time (stops while the clock is 0)
//       co_await WaitForSecondsRealtime(2.0f);    // real time
//       co_await WaitFrames(1);                   // the next frame
//       co_await WaitUntil([&] { return ready; }); // checked once per frame
//       co_await Child();                         // runs another routine to its end
//   }
//   StartCoroutine(Blink());
//
// A routine belongs to a component: stopping it, or deactivating or destroying the object,
// ends it (its frame and locals are destroyed at once).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

class Component;
class RoutineScheduler;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Frames, GameTime, RealTime, Condition, Routine } kind = Kind::None;
    int frames = 0;
    double until = 0.0;
    bool (*test)(const void*) = nullptr;
    const void* testCtx = nullptr;
    uint64_t routineId = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineScheduler* scheduler = nullptr;
        Component* owner = nullptr;
        uint64_t id = 0;  // this routine's entry in the scheduler
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it as a child (same owner) and resumes when it has finished.
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

namespace detail {
// Common body of the awaitables: record the wait in the suspending routine's promise.
template <class Self>
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { static_cast<Self*>(this)->Fill(h.promise().wait, h.promise()); }
    void await_resume() const noexcept {}
};
double SchedulerGameTime(const Routine::promise_type& p);
double SchedulerRealTime(const Routine::promise_type& p);
}  // namespace detail

// Waits `n` frames (1 = resume next frame).
struct WaitFrames : detail::WaitBase<WaitFrames> {
    explicit WaitFrames(int n = 1) : n(n < 1 ? 1 : n) {}
    void Fill(RoutineWait& w, Routine::promise_type&) const {
        w = {};
        w.kind = RoutineWait::Kind::Frames;
        w.frames = n;
    }
    int n;
};
// Resumes on the next frame.
inline WaitFrames NextFrame() { return WaitFrames(1); }

// Waits `seconds` of scaled game time.
struct WaitForSeconds : detail::WaitBase<WaitForSeconds> {
    explicit WaitForSeconds(float s) : s(s) {}
    void Fill(RoutineWait& w, Routine::promise_type& p) const {
        w = {};
        w.kind = RoutineWait::Kind::GameTime;
        w.until = detail::SchedulerGameTime(p) + s;
    }
    float s;
};

// Waits `seconds` of real time, which runs on while the game clock stands still.
struct WaitForSecondsRealtime : detail::WaitBase<WaitForSecondsRealtime> {
    explicit WaitForSecondsRealtime(float s) : s(s) {}
    void Fill(RoutineWait& w, Routine::promise_type& p) const {
        w = {};
        w.kind = RoutineWait::Kind::RealTime;
        w.until = detail::SchedulerRealTime(p) + s;
    }
    float s;
};

// Waits until the predicate holds; it is tested once per frame, from the next frame on.
template <class F>
struct WaitUntil : detail::WaitBase<WaitUntil<F>> {
    explicit WaitUntil(F f) : f(std::move(f)) {}
    void Fill(RoutineWait& w, Routine::promise_type&) const {
        w = {};
        w.kind = RoutineWait::Kind::Condition;
        w.test = [](const void* ctx) { return static_cast<bool>((*static_cast<const F*>(ctx))()); };
        w.testCtx = &f;
    }
    F f;
};

// Waits while the predicate holds.
template <class F>
auto WaitWhile(F f) {
    return WaitUntil([f = std::move(f)] { return !f(); });
}

// Waits for a routine started elsewhere (by handle) to finish.
struct WaitForRoutine : detail::WaitBase<WaitForRoutine> {
    explicit WaitForRoutine(RoutineHandle h) : h(h) {}
    void Fill(RoutineWait& w, Routine::promise_type&) const {
        w = {};
        w.kind = RoutineWait::Kind::Routine;
        w.routineId = h.id;
    }
    RoutineHandle h;
};

}  // namespace eng
