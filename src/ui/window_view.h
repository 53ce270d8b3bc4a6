// The view half of a window: the root of a layout loaded from content/ui/, with the panel
// that sets its drawing depth. Windows find the parts of their view by name.
//
//   content/ui/DialogWin.json: {"name": "DialogView", "panel": {"depth": 40},
//                               "components": ["DialogView"], "children": [...]}
//   auto* yes = view->Part<eng::UIButton>("yesBt");   // null and an error when missing
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

class WindowView : public eng::Component {
public:
    // The panel depth of the view's root (higher draws on top). Without a panel the read is
    // the error "Can't find panel!" and 100, the write the same error and no change.
    virtual int depth() const;
    // Moves every panel of the view by the same step, so panels nested in the view (a
    // scrolled list, say) keep their places above the view's own.
    virtual void setDepth(int d);
    virtual void Show();
    virtual void Hide();
    void SetPanelDepth(int) {}
    // The opening pop of a pop-up: its part "Panel" grows from 0.85 to full size in 0.18 s,
    // on the real clock (the game clock may stand still under it). No "Panel": nothing.
    void PopPanel();

    // The descendant object of that name, nearest first (the view's own object for its own
    // name), or null with the error UI part "<name>" not found in "<view>". Names may be
    // paths ("Panel/okBt": the okBt inside Panel).
    eng::GameObject* FindPart(std::string_view name) const;
    // The part's component of kind T, or null with an error naming what is missing.
    template <class T>
    T* Part(std::string_view name) const {
        eng::GameObject* go = FindPart(name);
        if (!go) return nullptr;
        T* c = go->GetComponent<T>();
        if (!c) MissingComponent(name, typeid(T));
        return c;
    }
    // Like FindPart, for parts a view may leave out: no error.
    eng::GameObject* TryPart(std::string_view name) const;
    // Connects a named button's click; false (error logged) when there is no such button.
    bool OnClick(std::string_view name, std::function<void()> fn) const;
    // Sets a named label's text; false (error logged) when there is no such label.
    bool SetText(std::string_view name, std::string_view text) const;

    // Layouts name "WindowView" (or a registered view kind) in their components.
    static void RegisterComponents();

private:
    void MissingComponent(std::string_view name, const std::type_info& kind) const;
};

// Registers a view kind for layouts: "components": ["<name>"] adds a T.
template <class T>
void RegisterViewKind(const std::string& name) {
    eng::ui::RegisterComponent(name, [](eng::GameObject& go) { go.AddComponent<T>(); });
}
