// Layout parts by name and path.
#include "engine/ui/ui_find.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <typeinfo>

#include "engine/core/log.h"

namespace eng::ui {
namespace {

// Nearest descendant of `from` with that name: breadth-first, children in order.
GameObject* Nearest(GameObject* from, std::string_view name) {
    // The queue starts with the children of `from`, so `from` itself can never be the result.
    std::deque<Transform*> queue(from->transform().children().begin(), from->transform().children().end());
    while (!queue.empty()) {
        Transform* t = queue.front();
        queue.pop_front();
        // A destroyed object is passed over, but its children still join the queue below.
        if (t->gameObject().name() == name && !t->gameObject().destroyed()) return &t->gameObject();
        queue.insert(queue.end(), t->children().begin(), t->children().end());
    }
    return nullptr;
}

}  // namespace

GameObject* FindPartObject(GameObject* root, std::string_view path) {
    if (!root || path.empty()) return nullptr;
    GameObject* at = root;
    size_t start = 0;
    // For "TopBar/closeBt" the first pass finds the slash at 6 and moves `start` to 7; the second
    // finds none and stops. The `<=` gives "a/" one more pass, where the empty name returns null.
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view name = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (name.empty()) return nullptr;  // "a//b", a leading or a trailing slash
        // Each step follows only the nearest match and never goes back: when the nearest "TopBar"
        // lacks the next name, a second "TopBar" is not tried.
        at = Nearest(at, name);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return at;
}

std::string TypeName(const std::type_info& t) {
    int status = 0;
    // The demangler allocates its result with malloc, hence `std::free` as the deleter; on failure
    // the raw name is used.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string n = status == 0 && d ? d.get() : t.name();
    if (n.starts_with("eng::")) n.erase(0, 5);
    return n;
}

PartFinder::PartFinder(GameObject* root, std::string owner) : root_(root), owner_(std::move(owner)) {
    if (owner_.empty()) owner_ = root ? root->name() : "(no view)";
}

GameObject* PartFinder::Find(std::string_view path, bool log) {
    GameObject* go = FindPartObject(root_, path);
    if (!go && log) {
        // This counts failed calls, so asking twice for one absent part adds two.
        ++missing_;
        Log::Error("UI part \"{}\" not found in \"{}\"", path, owner_);
    }
    return go;
}

void PartFinder::Lacks(std::string_view path, const std::string& type) {
    ++missing_;
    Log::Error("UI part \"{}\" in \"{}\" has no {}", path, owner_, type);
}

}  // namespace eng::ui
