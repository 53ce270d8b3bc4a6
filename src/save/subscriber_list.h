// A list of subscribers to one notification; they may add or remove themselves while it runs.
//
//   SubscriberList<int32_t> onCoinChange;
//   auto token = onCoinChange.Add([](int32_t coins) { label.SetText(coins); });
//   onCoinChange.Invoke(120);
//   onCoinChange.Remove(token);
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

template <class... Args>
class SubscriberList {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    // Adds a subscriber; the token removes it again. Empty handlers are not added (token 0).
    Token Add(Handler handler) {
        if (!handler) return 0;
        entries_.push_back({++lastToken_, std::move(handler), true});
        return lastToken_;
    }

    // Removes the subscriber of `token`; unknown tokens are ignored.
    void Remove(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->token != token || !it->live) continue;
            // During a call the entry is only marked: the handler may be the one running.
            if (depth_ > 0)
                it->live = false;
            else
                entries_.erase(it);
            return;
        }
    }

    // Calls every subscriber in the order they were added. Subscribers added during the call
    // are first called next time; removed ones are not called any more.
    void Invoke(Args... args) {
        ++depth_;
        size_t count = entries_.size();
        // A deque keeps the entries in place when subscribers are added during the walk.
        for (size_t i = 0; i < count; ++i)
            if (entries_[i].live) entries_[i].handler(args...);
        if (--depth_ == 0) Compact();
    }

    // Number of live subscribers.
    size_t Count() const {
        size_t n = 0;
        for (const Entry& e : entries_) n += e.live ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Token token;
        Handler handler;
        bool live;
    };

    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }

    std::deque<Entry> entries_;
    Token lastToken_ = 0;
    int depth_ = 0;
};
