// Pools of track items and models.
#include "src/items/item_pool.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/resources.h"

// Hands out pre-made copies from a ring: GetOne empties the slot at head_, Destory fills the one
// at end_, and both indices wrap at size_. When the two are equal the ring may be full or empty,
// so count_ tells Destory whether there is room.
ItemPool::ItemPool(const eng::Template* t, int size) : size_(std::max(1, size)) {
    name_ = t ? t->path : std::string("(none)");
    pool_.resize(static_cast<size_t>(size_));
    for (int i = 0; i < size_; ++i) {
        eng::GameObject* go = eng::Instantiate(t);
        if (!go) continue;
        go->SetActive(false);
        pool_[static_cast<size_t>(i)] = eng::Ref<eng::GameObject>(go);
    }
    count_ = size_;
}

eng::GameObject* ItemPool::GetOne() {
    eng::GameObject* go = pool_[static_cast<size_t>(head_)].get();
    if (!go) {
        ++misses_;
        if (!warned_) {
            // Once per pool: a dry pool is a content fault (pool too small), not a reason to spin.
            eng::Log::Warning("Pool {} ran dry ({} copies)", name_, size_);
            warned_ = true;
        }
        return nullptr;
    }
    // The emptied slot is what GetOne later reads as exhaustion; with size 3, head_ runs 0, 1, 2,
    // 0.
    pool_[static_cast<size_t>(head_)] = {};
    head_ = (head_ + 1) % size_;
    --count_;
    go->SetActive(true);
    return go;
}

void ItemPool::Destory(eng::GameObject* obj) {
    if (!obj) return;
    obj->SetActive(false);
    if (count_ >= size_) {
        eng::Log::Error("Pool {} is full: a copy came back twice", name_);
        return;
    }
    pool_[static_cast<size_t>(end_)] = eng::Ref<eng::GameObject>(obj);
    end_ = (end_ + 1) % size_;
    ++count_;
}
