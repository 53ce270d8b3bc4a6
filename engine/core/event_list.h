// A list of handlers that can be added and removed by id, also while the list is running.
//
//   eng::EventId id = button->onClick.Add([this] { Close(); });
//   button->onClick.push_back([] { ... });   // the same, when the handler is never removed
//   button->onClick.Remove(id);
//   onClick.Invoke();                        // in the order they were added
//
// A handler added while the list runs is called from the next run on; one removed while the
// list runs is not called any more, not even later in that run. Running allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

struct EventId {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventId&) const = default;
};

namespace detail {
inline uint64_t NextEventId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace detail

template <class... A>
class EventList {
public:
    using Fn = std::function<void(A...)>;

    // Adds a handler; the id removes it again. An empty function is not added (id 0).
    EventId Add(Fn f) {
        if (!f) return {};
        EventId id{detail::NextEventId()};
        entries_.push_back({id.id, std::make_shared<const Fn>(std::move(f))});
        return id;
    }
    // Adds a handler that stays (the container-style spellings older code uses).
    void push_back(Fn f) { Add(std::move(f)); }
    void emplace_back(Fn f) { Add(std::move(f)); }
    // Removes a handler; false when the id is not (or no longer) in this list.
    bool Remove(EventId id) {
        if (!id) return false;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].id == id.id) {
                if (running_ > 0) {
                    entries_[i].id = 0;  // swept when the outermost run ends
                    dirty_ = true;
                } else {
                    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return true;
            }
        return false;
    }
    bool Contains(EventId id) const {
        for (const Entry& e : entries_)
            if (id && e.id == id.id) return true;
        return false;
    }
    // Removes every handler.
    void Clear() {
        if (running_ > 0) {
            for (Entry& e : entries_) e.id = 0;
            dirty_ = true;
        } else {
            entries_.clear();
        }
    }
    void clear() { Clear(); }
    // Handlers now in the list.
    size_t size() const {
        size_t n = 0;
        for (const Entry& e : entries_) n += e.id != 0;
        return n;
    }
    bool empty() const { return size() == 0; }

    // Calls every handler with the arguments.
    void Invoke(A... args) {
        ++running_;
        const size_t n = entries_.size();  // handlers added meanwhile wait for the next run
        for (size_t i = 0; i < n && i < entries_.size(); ++i) {
            if (entries_[i].id == 0) continue;
            auto fn = entries_[i].fn;  // keeps the closure alive if the handler removes itself
            (*fn)(args...);
        }
        if (--running_ == 0 && dirty_) {
            dirty_ = false;
            std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        }
    }
    void operator()(A... args) { Invoke(args...); }

private:
    struct Entry {
        uint64_t id;
        std::shared_ptr<const Fn> fn;
    };
    std::vector<Entry> entries_;
    int running_ = 0;
    bool dirty_ = false;
};

}  // namespace eng
