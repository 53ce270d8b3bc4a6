// The live instances of a per-engine service, newest last: the newest is the current one,
// whatever order they are destroyed in (tests make and drop several).
#pragma once

#include <algorithm>
#include <vector>

namespace eng {

template <class T>
class Instances {
public:
    static void Add(T* t) { List().push_back(t); }
    static void Remove(T* t) {
        auto& l = List();
        l.erase(std::remove(l.begin(), l.end(), t), l.end());
    }
    // The newest live instance, or null.
    static T* Current() { return List().empty() ? nullptr : List().back(); }

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace eng
