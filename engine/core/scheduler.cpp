// Routine resumption and delayed calls.
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/object.h"

namespace eng {

namespace detail {
// Start() sets the scheduler in the promise before the first resume, so a wait reached inside the
// body can read the clocks.
double SchedulerGameTime(const Routine::promise_type& p) { return p.scheduler->time().time; }
double SchedulerRealTime(const Routine::promise_type& p) { return p.scheduler->time().realtime; }
}  // namespace detail

// Start() runs the child up to its first wait before returning. An empty handle means it has
// already ended, and returning false then resumes the parent in the same frame. Otherwise the
// parent stays suspended with the child's id as its wait, which also lets Kill() find the child if
// the parent was stopped meanwhile.
bool Routine::await_suspend(Handle parent) {
    RoutineScheduler* s = parent.promise().scheduler;
    RoutineHandle child = s->Start(parent.promise().owner, std::move(*this));
    // Finished at once: carry on without waiting, unless the child stopped this routine too.
    if (!child) return s->IsStopped(parent.promise().id);
    parent.promise().wait = {};
    parent.promise().wait.kind = RoutineWait::Kind::Routine;
    parent.promise().wait.routineId = child.id;
    return true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.h) e.h.destroy();
}

// Entries are only marked dead here, not erased, so this can run during a pass; Tick() removes
// them later.
void RoutineScheduler::Clear() {
    for (auto& e : entries_) Kill(e);
}

// Takes the frame over from the Routine, so from here on Kill() or the destructor destroys it. The
// body runs at once to its first wait, and a routine that ends in that run yields an empty handle.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    h.promise().scheduler = this;
    h.promise().owner = owner;
    uint64_t id = nextId_++;
    h.promise().id = id;
    entries_.push_back({h, Ref<Component>(owner), id, time_.frameCount, false, false});
    ++ticking_;  // no compaction while a caller may hold entry positions
    Resume(id);
    --ticking_;
    return IsRunning({id}) ? RoutineHandle{id} : RoutineHandle{};
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) {
    // Ids rise with position, so a binary search finds the entry.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, uint64_t v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}
const RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) const {
    return const_cast<RoutineScheduler*>(this)->FindEntry(id);
}

// Safe to repeat: a running routine is only marked on the first call, and Resume() calls again
// once it has suspended, when the frame can go. Children are killed recursively down the chain of
// waits.
void RoutineScheduler::Kill(Entry& e) {
    if (e.dead && !e.h) return;
    e.dead = true;
    // A routine stopped while it waits for a child takes the child with it.
    if (e.h && !e.h.done() && e.h.promise().wait.kind == RoutineWait::Kind::Routine)
        if (Entry* child = FindEntry(e.h.promise().wait.routineId); child && !child->dead) Kill(*child);
    // Destroying a frame that is running right now would pull the floor from under it;
    // such a routine is destroyed when it next suspends.
    if (e.running || !e.h) return;
    // The handle is cleared before the frame is destroyed, so a local's destructor that stops this
    // same routine finds nothing left to destroy.
    std::exchange(e.h, {}).destroy();
}

void RoutineScheduler::Resume(uint64_t id) {
    Entry* e = FindEntry(id);
    // The handle is copied out because the body may start routines, which can move the entries and
    // leave e dangling.
    Routine::Handle h = e->h;
    e->running = true;
    h.resume();
    e = FindEntry(id);  // the vector may have grown
    e->running = false;
    // A finished routine is held at its final suspend point, so its frame still exists and Kill()
    // has to free it. Any other gets the current frame number, from which frame waits are counted.
    if (e->dead || h.done())
        Kill(*e);
    else
        e->startFrame = time_.frameCount;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (Entry* e = FindEntry(h.id)) Kill(*e);
}

// May include the routine that makes the call: it is marked dead, runs on to its next suspension
// and is destroyed there.
void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (!e.dead && e.owner.get() == owner) Kill(e);
}

bool RoutineScheduler::IsStopped(uint64_t id) const {
    const Entry* e = FindEntry(id);
    return !e || e->dead;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    const Entry* e = FindEntry(h.id);
    return e && !e->dead;
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

// Deactivating the object ends its routines at the next Tick() rather than pausing them.
bool RoutineScheduler::OwnerLive(const Entry& e) const {
    Component* c = e.owner.get();
    return c && c->gameObject().activeInHierarchy() && !c->gameObject().destroyed();
}

bool RoutineScheduler::Due(Entry& e) const {
    const RoutineWait& w = e.h.promise().wait;
    if (time_.frameCount <= e.startFrame) return false;  // never twice in the frame it waited
    switch (w.kind) {
        case RoutineWait::Kind::None: return true;
        // WaitFrames(3) reached in frame 10 is due in frame 13.
        case RoutineWait::Kind::Frames: return time_.frameCount - e.startFrame >= static_cast<uint64_t>(w.frames);
        case RoutineWait::Kind::GameTime: return time_.time >= w.until;
        case RoutineWait::Kind::RealTime: return time_.realtime >= w.until;
        // The context points at the predicate inside the awaitable, which lives in the suspended
        // frame, so it is valid as long as the frame is.
        case RoutineWait::Kind::Condition: return w.test(w.testCtx);
        // An awaited child sits after its parent in the list. If it ends during the pass of frame
        // 20, the parent has already been checked and resumes in frame 21.
        case RoutineWait::Kind::Routine: return !IsRunning(RoutineHandle{w.routineId});
    }
    return true;
}

void RoutineScheduler::Tick() {
    ++ticking_;
    // Entries started during this pass are appended; they already ran to their first wait.
    const size_t n = entries_.size();
    // Entries are reached by index, since Resume() may grow the vector and invalidate references.
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        // Checked before Due(), so a predicate that uses the owner is not called after the owner
        // has gone.
        if (!OwnerLive(entries_[i])) {
            Kill(entries_[i]);
            continue;
        }
        if (!Due(entries_[i])) continue;
        Resume(entries_[i].id);
    }
    --ticking_;
    // A nested Tick() leaves the erasing to the outermost one, whose positions must stay put.
    // remove_if keeps the remaining order, which FindEntry() needs for its binary search.
    if (ticking_ == 0)
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                       entries_.end());
}

// ---- delayed calls ----

void InvokeQueue::Add(Component* owner, std::string_view name, float delay, float rate, std::function<void()> fn,
                      bool realtime) {
    // The due time is absolute on the chosen clock, and Tick() must compare it with that same
    // clock. A negative delay counts as zero.
    double now = realtime ? time_.realtime : time_.time;
    calls_.push_back({Ref<Component>(owner), std::string(name), now + std::max(0.0f, delay), rate,
                      std::make_shared<const std::function<void()>>(std::move(fn)), false, realtime});
}

// Only marks the calls, so a call may cancel itself or others while Tick() is walking the queue.
void InvokeQueue::Cancel(const Component* owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.owner.get() == owner && c.name == name) c.dead = true;
}

void InvokeQueue::CancelAll(const Component* owner) {
    for (auto& c : calls_)
        if (c.owner.get() == owner) c.dead = true;
}

bool InvokeQueue::IsInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.dead && c.owner.get() == owner && c.name == name; });
}

void InvokeQueue::Tick() {
    // Calls added during the pass lie beyond n and wait for the next Tick(), even with no delay.
    const size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        if (calls_[i].dead) continue;
        if (!calls_[i].owner) {
            calls_[i].dead = true;
            continue;
        }
        if ((calls_[i].realtime ? time_.realtime : time_.time) < calls_[i].at) continue;
        // Settled before the function runs, so a Cancel() from inside it sticks. A late repeating
        // call fires once per Tick(): due at 1.0 with rate 0.5 and the clock at 2.2, it runs now,
        // moves to 1.5 and runs again next time.
        if (calls_[i].rate > 0.0f)
            calls_[i].at += calls_[i].rate;
        else
            calls_[i].dead = true;
        auto fn = calls_[i].fn;  // the call may add to (and grow) the queue
        (*fn)();
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.dead; }), calls_.end());
}

}  // namespace eng
