// A fixed ring of pre-made, inactive copies of one template. Pools never grow.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
struct Template;
}

class ItemPool {
public:
    // Makes `size` (at least 1) inactive copies of the template.
    ItemPool(const eng::Template* t, int size);

    // An activated copy, or null when the pool is exhausted.
    eng::GameObject* GetOne();
    // Takes a copy back, deactivated. A pool that is already full ignores it (a second return
    // of the same copy would hand it out twice).
    void Destory(eng::GameObject* obj);
    // Copies currently available.
    int Count() const { return count_; }
    int Size() const { return size_; }
    // Times GetOne found the pool empty.
    int misses() const { return misses_; }

private:
    std::vector<eng::Ref<eng::GameObject>> pool_;
    int head_ = 0;
    int end_ = 0;
    int size_ = 0;
    int count_ = 0;
    int misses_ = 0;
    std::string name_;
    bool warned_ = false;
};
