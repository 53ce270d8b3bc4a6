// Window views: depth through the root panel, parts by name.
#include "src/ui/window_view.h"

#include "engine/core/log.h"

namespace {

eng::Transform* FindByName(eng::Transform& t, std::string_view name) {
    for (int i = 0; i < t.childCount(); ++i) {
        eng::Transform* c = t.GetChild(i);
        if (c->gameObject().name() == name) return c;
    }
    for (int i = 0; i < t.childCount(); ++i)
        if (eng::Transform* hit = FindByName(*t.GetChild(i), name)) return hit;
    return nullptr;
}

}  // namespace

int WindowView::depth() const {
    if (const auto* p = gameObject().GetComponent<eng::UIPanel>()) return p->depth;
    eng::Log::Error("Can't find panel!");
    return 100;
}

void WindowView::setDepth(int d) {
    auto* root = gameObject().GetComponent<eng::UIPanel>();
    if (!root) {
        eng::Log::Error("Can't find panel!");
        return;
    }
    int step = d - root->depth;
    if (step == 0) return;
    for (eng::UIPanel* p : gameObject().GetComponentsInChildren<eng::UIPanel>(true)) p->depth += step;
}

void WindowView::Show() { gameObject().SetActive(true); }

void WindowView::Hide() { gameObject().SetActive(false); }

eng::GameObject* WindowView::TryPart(std::string_view name) const {
    if (name == gameObject().name()) return &gameObject();
    eng::Transform& t = transform();
    eng::Transform* hit = name.find('/') != std::string_view::npos ? t.Find(name) : FindByName(t, name);
    return hit ? &hit->gameObject() : nullptr;
}

eng::GameObject* WindowView::FindPart(std::string_view name) const {
    eng::GameObject* go = TryPart(name);
    if (!go) eng::Log::Error("{}: no part \"{}\"", gameObject().name(), name);
    return go;
}

void WindowView::MissingComponent(std::string_view name) const {
    eng::Log::Error("{}: part \"{}\" is not of the kind its window needs", gameObject().name(), name);
}

bool WindowView::OnClick(std::string_view name, std::function<void()> fn) const {
    auto* bt = Part<eng::UIEventTarget>(name);
    if (!bt) return false;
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
