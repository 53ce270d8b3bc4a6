// Window views: depth through the root panel, parts by name.
#include "src/ui/window_view.h"

#include "engine/core/log.h"
#include "engine/ui/ui_find.h"

int WindowView::depth() const {
    if (const auto* p = gameObject().GetComponent<eng::UIPanel>()) return p->depth;
    eng::Log::Error("Can't find panel!");
    // Callers still get a usable number to stack on, at the price of a logged error.
    return 100;
}

void WindowView::setDepth(int d) {
    auto* root = gameObject().GetComponent<eng::UIPanel>();
    if (!root) {
        eng::Log::Error("Can't find panel!");
        return;
    }
    // Works on the difference, not the value: with the root at 40 and a nested list at 45, a depth
    // of 60 gives a step of 20 and moves them to 60 and 65.
    int step = d - root->depth;
    if (step == 0) return;
    for (eng::UIPanel* p : gameObject().GetComponentsInChildren<eng::UIPanel>(true)) p->depth += step;
}

void WindowView::Show() { gameObject().SetActive(true); }

void WindowView::PopPanel() {
    eng::GameObject* panel = TryPart("Panel");
    if (!panel) return;
    auto* pop = panel->GetComponent<eng::TweenScale>();
    // The tween is kept on the panel and reused, so showing the window again does not pile up
    // several of them.
    if (!pop) pop = panel->AddComponent<eng::TweenScale>();
    pop->from = eng::Vec3(0.85f, 0.85f, 1.0f);
    pop->to = eng::Vec3(1.0f);
    pop->duration = 0.18f;
    pop->method = eng::UITweenMethod::EaseOut;
    pop->ignoreTimeScale = true;
    // A reused tween may stand at its end from the last pop; it has to go back to 0.85 before it
    // plays.
    pop->ResetToBeginning();
    pop->PlayForward();
}

void WindowView::Hide() { gameObject().SetActive(false); }

eng::GameObject* WindowView::TryPart(std::string_view name) const {
    // The view's own name is matched first, so a child with the same name cannot be reached by it.
    if (name == gameObject().name()) return &gameObject();
    return eng::ui::FindPartObject(&gameObject(), name);
}

eng::GameObject* WindowView::FindPart(std::string_view name) const {
    eng::GameObject* go = TryPart(name);
    if (!go) eng::Log::Error("UI part \"{}\" not found in \"{}\"", name, gameObject().name());
    return go;
}

void WindowView::MissingComponent(std::string_view name, const std::type_info& kind) const {
    eng::Log::Error("UI part \"{}\" in \"{}\" has no {}", name, gameObject().name(), eng::ui::TypeName(kind));
}

bool WindowView::OnClick(std::string_view name, std::function<void()> fn) const {
    // Part has already logged a missing object or component, so false needs no further message.
    auto* bt = Part<eng::UIEventTarget>(name);
    if (!bt) return false;
    // Handlers add up: connecting the same button twice runs both on one click.
    bt->onClick.push_back(std::move(fn));
    return true;
}

bool WindowView::SetText(std::string_view name, std::string_view text) const {
    auto* label = Part<eng::UILabel>(name);
    if (!label) return false;
    label->text = std::string(text);
    return true;
}

void WindowView::RegisterComponents() { RegisterViewKind<WindowView>("WindowView"); }
