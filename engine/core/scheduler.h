// The engine's routine scheduler and delayed-call queue (used through Component).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace eng {

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& t) : time_(t) { entries_.reserve(256); }
    ~RoutineScheduler();

    // Runs the routine up to its first wait; returns an empty handle if it finished already.
    RoutineHandle Start(Component* owner, Routine r);
    void Stop(RoutineHandle h);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle h) const;
    // True when the routine was stopped (it may still be running up to its next wait).
    bool IsStopped(uint64_t id) const;
    // Resumes every routine whose wait is over (once per frame).
    void Tick();
    size_t count() const;
    // Ends every routine (scene teardown).
    void Clear();
    const TimeState& time() const { return time_; }

private:
    struct Entry {
        Routine::Handle h;
        Ref<Component> owner;
        uint64_t id;
        uint64_t startFrame;
        bool dead;
        bool running;
    };
    void Resume(uint64_t id);
    bool Due(Entry& e) const;
    bool OwnerLive(const Entry& e) const;
    void Kill(Entry& e);
    Entry* FindEntry(uint64_t id);
    const Entry* FindEntry(uint64_t id) const;

    const TimeState& time_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int ticking_ = 0;
};

class InvokeQueue {
public:
    explicit InvokeQueue(const TimeState& t) : time_(t) { calls_.reserve(64); }

    // `realtime`: the delay and the rate count real seconds, which run on while the game
    // clock stands still; otherwise game seconds.
    void Add(Component* owner, std::string_view name, float delay, float rate, std::function<void()> fn,
             bool realtime = false);
    void Cancel(const Component* owner, std::string_view name);
    void CancelAll(const Component* owner);
    bool IsInvoking(const Component* owner, std::string_view name) const;
    // Calls every due entry (once per frame).
    void Tick();

private:
    struct Call {
        Ref<Component> owner;
        std::string name;
        double at;
        float rate;  // > 0 repeats
        std::shared_ptr<const std::function<void()>> fn;  // shared: calling copies no closure
        bool dead;
        bool realtime;
    };
    const TimeState& time_;
    std::vector<Call> calls_;
};

}  // namespace eng
