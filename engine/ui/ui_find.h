// Parts of a layout found by name, so that code binds to the names a layout gives its objects.
//
//   auto* close = eng::ui::FindPart<eng::UIButton>(view, "closeBt");       // null when absent
//   auto* coins = eng::ui::FindPart<eng::UILabel>(view, "TopBar/coinLabel");
//   eng::ui::PartFinder parts(view);                                        // logs what is missing
//   playBt = parts.Get<eng::UIButton>("playBt");
//   auto* t = eng::ui::RequirePart<eng::UILabel>(view, "title");            // the same, one part
//
// A path is one name or several separated by "/". Each name is looked for at any depth below
// the object the previous name found (nearest first: breadth-first, children in order), so
// "TopBar/closeBt" is the closeBt inside TopBar when the layout has more than one. Inactive
// objects are found too: a view may keep parts hidden until it needs them.
//
// PartFinder::Get logs one error for a part that is missing, naming it and the view:
//   UI part "closeBt" not found in "SettingView"
//   UI part "title" in "SettingView" has no UILabel
// and returns null; the caller goes on without the part.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/object.h"

namespace eng::ui {

// The object at `path` below `root` (root itself is not matched), or null.
GameObject* FindPartObject(GameObject* root, std::string_view path);

// The component T on the object at `path` (GameObject: the object itself), or null.
template <class T>
T* FindPart(GameObject* root, std::string_view path) {
    GameObject* go = FindPartObject(root, path);
    if constexpr (std::is_same_v<T, GameObject>) return go;
    else return go ? go->GetComponent<T>() : nullptr;
}

// The readable name of a component type ("UILabel", "UIButton") for error lines.
std::string TypeName(const std::type_info& t);

// Finds the parts of one view and logs each one that is missing.
class PartFinder {
public:
    // `owner` names the view in error lines (default: the root's object name).
    explicit PartFinder(GameObject* root, std::string owner = {});

    template <class T>
    T* Get(std::string_view path) {
        GameObject* go = Find(path, true);
        if constexpr (std::is_same_v<T, GameObject>) {
            return go;
        } else {
            if (!go) return nullptr;
            T* c = go->GetComponent<T>();
            if (!c) Lacks(path, TypeName(typeid(T)));
            return c;
        }
    }
    // The same without an error line, for parts a layout may leave out.
    template <class T>
    T* Optional(std::string_view path) {
        return FindPart<T>(root_, path);
    }
    // Parts asked for with Get that were missing so far.
    int missing() const { return missing_; }
    GameObject* root() const { return root_; }

private:
    GameObject* Find(std::string_view path, bool log);
    void Lacks(std::string_view path, const std::string& type);
    GameObject* root_;
    std::string owner_;
    int missing_ = 0;
};

// One part, with the error line when it is missing (a PartFinder for a single lookup).
template <class T>
T* RequirePart(GameObject* root, std::string_view path, std::string owner = {}) {
    return PartFinder(root, std::move(owner)).Get<T>(path);
}

}  // namespace eng::ui
