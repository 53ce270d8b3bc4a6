// JSON layouts: a tree of named objects with widgets, buttons, panels and tweens, built under
// a parent; "UI/Name" resources resolve to "ui/Name.json" under the content folder.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/atlas.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_scroll.h"

namespace eng::ui {
namespace {

using nlohmann::json;

// A static inside a function is created on first use, so components can be registered during
// static initialisation whatever the order of the source files.
std::map<std::string, std::function<void(GameObject&)>>& Factories() {
    static std::map<std::string, std::function<void(GameObject&)>> f;
    return f;
}

// Reads fields of one JSON object; a field of the wrong kind is logged and left at default.
struct Reader {
    // Both members are references: the JSON node and the source name must outlive the reader.
    const json& j;
    const std::string& where;

    void Bad(const char* key, const char* want) const {
        Log::Error("UI layout {}: \"{}\" should be {}", where, key, want);
    }
    template <class T>
    void Num(const char* key, T& out) const {
        // An absent key is not an error; `out` keeps the value the caller put there, which is how
        // defaults work throughout the readers.
        if (!j.contains(key)) return;
        if (j[key].is_number()) out = j[key].get<T>();
        else Bad(key, "a number");
    }
    void Bool(const char* key, bool& out) const {
        if (!j.contains(key)) return;
        if (j[key].is_boolean()) out = j[key].get<bool>();
        else Bad(key, "true or false");
    }
    void Str(const char* key, std::string& out) const {
        if (!j.contains(key)) return;
        if (j[key].is_string()) out = j[key].get<std::string>();
        else Bad(key, "a string");
    }
    // [x, y] or [x, y, z]; a single number fills every component (scales).
    void Vec(const char* key, float* out, int n) const {
        if (!j.contains(key)) return;
        const json& v = j[key];
        // One number sets all n components, so "scale": 2 becomes (2, 2, 2).
        if (v.is_number()) {
            for (int i = 0; i < n; ++i) out[i] = v.get<float>();
            return;
        }
        // A list may be shorter than n, down to two entries, and the rest keep their defaults:
        // "pos": [10, 20] leaves z at 0.
        if (!v.is_array() || v.size() < 2 || v.size() > static_cast<size_t>(n)) return Bad(key, "a list of numbers");
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return Bad(key, "a list of numbers");
            out[i] = v[i].get<float>();
        }
    }
    void Color(const char* key, Vec4& out) const {
        if (!j.contains(key)) return;
        if (j[key].is_string()) out = HexColor(j[key].get<std::string>());
        else Bad(key, "a colour like \"#ffcc00\"");
    }
    // One of the listed words; the index is written to `out`.
    template <class E>
    void Word(const char* key, std::initializer_list<const char*> words, E& out) const {
        std::string w;
        Str(key, w);
        // This covers an absent key and also a value of the wrong kind, which Str has already
        // logged.
        if (w.empty()) return;
        int i = 0;
        for (const char* word : words) {
            if (w == word) {
                // The position in the list becomes the enum value, so each caller must list its
                // words in the enum's order: "right" in {"left", "center", "right"} gives 2.
                out = static_cast<E>(i);
                return;
            }
            ++i;
        }
        Bad(key, "a known word");
    }
};

void ReadWidget(const Reader& r, UIWidget& w) {
    r.Num("width", w.width);
    r.Num("height", w.height);
    r.Num("depth", w.depth);
    r.Num("alpha", w.alpha);
    r.Color("color", w.color);
    r.Word("pivot", {"topleft", "top", "topright", "left", "center", "right", "bottomleft", "bottom", "bottomright"},
           w.pivot);
}

void AddSprite(const Reader& r, GameObject& go) {
    auto* s = go.AddComponent<UISprite>();
    r.Str("name", s->spriteName);
    // Noted from the JSON because the widget's own fields cannot tell a size that was given from a
    // default one.
    bool sized = r.j.contains("width") || r.j.contains("height");
    ReadWidget(r, *s);
    r.Word("type", {"simple", "sliced", "filled"}, s->type);
    r.Word("fill", {"horizontal", "vertical", "radial"}, s->fillDirection);
    r.Num("amount", s->fillAmount);
    r.Bool("invert", s->invert);
    // Comes after the sprite name and type have been read. Giving either width or height is enough
    // to skip it.
    if (!sized) s->MakePixelPerfect();
}

void AddLabel(const Reader& r, GameObject& go) {
    auto* l = go.AddComponent<UILabel>();
    ReadWidget(r, *l);
    r.Str("text", l->text);
    r.Num("size", l->fontSize);
    // Labels are bold unless the layout says "bold": false.
    bool bold = true;
    r.Bool("bold", bold);
    l->fontStyle = bold ? UIFontStyle::Bold : UIFontStyle::Normal;
    r.Word("align", {"left", "center", "right"}, l->alignment);
    r.Word("overflow", {"resize", "shrink", "wrap"}, l->overflow);
    r.Word("effect", {"none", "shadow", "outline"}, l->effectStyle);
    r.Color("effectColor", l->effectColor);
    // Vec writes through a pointer to the first component and relies on the others following it in
    // memory.
    r.Vec("effectDistance", &l->effectDistance.x, 2);
    r.Num("spacingY", l->spacingY);
}

void AddPanel(const Reader& r, GameObject& go) {
    auto* p = go.AddComponent<UIPanel>();
    r.Num("depth", p->depth);
    r.Num("alpha", p->alpha);
    // The key's presence is what switches clipping on; a panel without it leaves the field as the
    // component set it.
    if (r.j.contains("clip")) {
        p->clipping = true;
        r.Vec("clip", &p->clipRegion.x, 4);
    }
    r.Vec("offset", &p->clipOffset.x, 2);
}

void AddTween(const Reader& r, GameObject& go) {
    std::string type;
    r.Str("type", type);
    UITweener* tw = nullptr;
    if (type == "position") {
        auto* t = go.AddComponent<TweenPosition>();
        // Both ends start at the object's own place, so the layout may name just one. With "pos":
        // [10, 20] and "to": [10, 50] the tween runs from (10, 20, 0) to (10, 50, 0).
        // ReadTransform must therefore run before this.
        t->from = t->to = go.transform().localPosition();
        r.Vec("from", &t->from.x, 3);
        r.Vec("to", &t->to.x, 3);
        tw = t;
    } else if (type == "scale") {
        auto* t = go.AddComponent<TweenScale>();
        r.Vec("from", &t->from.x, 3);
        r.Vec("to", &t->to.x, 3);
        tw = t;
    } else if (type == "alpha") {
        auto* t = go.AddComponent<TweenAlpha>();
        r.Num("from", t->from);
        r.Num("to", t->to);
        tw = t;
    } else {
        // An unknown or absent type adds no component, and the other tweens in the list are still
        // read.
        return r.Bad("type", "\"position\", \"scale\" or \"alpha\"");
    }
    r.Num("duration", tw->duration);
    r.Num("delay", tw->delay);
    r.Word("style", {"once", "loop", "pingpong"}, tw->style);
    r.Word("method", {"linear", "easein", "easeout", "easeinout", "bouncein", "bounceout"}, tw->method);
    r.Bool("ignoreTimeScale", tw->ignoreTimeScale);
    // A tween is enabled unless the layout turns it off, for instance to have code start it later.
    bool enabled = true;
    r.Bool("enabled", enabled);
    tw->SetEnabled(enabled);
}

void AddEvents(const Reader& r, GameObject& go) {
    // "button" takes precedence over "target". The value need not be an object: "button": true
    // adds a button with default settings.
    if (r.j.contains("button")) {
        auto* b = go.AddComponent<UIButton>();
        if (r.j["button"].is_object()) {
            Reader br{r.j["button"], r.where};
            br.Bool("enabled", b->isEnabled);
            br.Bool("tint", b->tintOnPress);
            if (br.j.contains("pressScale")) {
                // Starting at 1 leaves z unscaled for a two-number list, while a single 0.9 fills
                // all three components.
                Vec3 sc(1.0f);
                br.Vec("pressScale", &sc.x, 3);
                if (br.j["pressScale"].is_array() && br.j["pressScale"].size() == 2) sc.z = 1.0f;
                auto* e = go.AddComponent<UIButtonScale>();
                e->pressed = sc;
                // Read only along with "pressScale", since the duration belongs to the component
                // added for it.
                br.Num("pressDuration", e->duration);
            }
        }
    } else if (r.j.contains("target")) {
        auto* t = go.AddComponent<UIEventTarget>();
        if (r.j["target"].is_object()) {
            Reader tr{r.j["target"], r.where};
            tr.Vec("size", &t->size.x, 2);
            tr.Vec("center", &t->center.x, 2);
        }
    }
}

void AddScroll(const Reader& r, GameObject& go) {
    // The missing panel is reported, but the scroll view is added all the same.
    if (!go.GetComponent<UIPanel>()) Log::Error("UI layout {}: \"scroll\" needs a \"panel\" with a clip", r.where);
    auto* sv = go.AddComponent<UIScrollView>();
    r.Word("movement", {"horizontal", "vertical", "both"}, sv->movement);
    r.Bool("momentum", sv->momentum);
    r.Bool("spring", sv->restrictWithinPanel);
}

void ReadTransform(const Reader& r, Transform& t) {
    // Absent keys give position 0, scale 1 and no rotation, and all three are then set on the
    // object.
    Vec3 pos(0.0f), scale(1.0f);
    float rot = 0.0f;
    r.Vec("pos", &pos.x, 3);
    r.Vec("scale", &scale.x, 3);
    r.Num("rotation", rot);
    t.SetLocalPosition(pos);
    t.SetLocalScale(scale);
    t.SetLocalEulerAngles(Vec3(0, 0, rot));
}

GameObject* Build(const json& j, Transform* parent, const std::string& where) {
    if (!j.is_object()) {
        Log::Error("UI layout {}: every node should be an object", where);
        return nullptr;
    }
    Reader r{j, where};
    std::string name = "Widget";
    r.Str("name", name);
    // Built inactive, so components wake up only once the whole tree is in place.
    GameObject* go = GameObject::Create(name, parent, false);
    ReadTransform(r, go->transform());
    // A node takes its parent's layer unless it names its own. As the layer is set before the
    // children are built, it passes down the whole subtree.
    int layer = parent ? parent->gameObject().layer() : 0;
    r.Num("layer", layer);
    go->SetLayer(layer);
    // The panel comes before the scroll view because AddScroll looks for it on the same object.
    if (j.contains("panel") && j["panel"].is_object()) AddPanel(Reader{j["panel"], where}, *go);
    if (j.contains("scroll") && j["scroll"].is_object()) AddScroll(Reader{j["scroll"], where}, *go);
    // An object gets at most one of these four, the first in this order whose value is a JSON
    // object.
    if (j.contains("sprite") && j["sprite"].is_object()) AddSprite(Reader{j["sprite"], where}, *go);
    else if (j.contains("label") && j["label"].is_object()) AddLabel(Reader{j["label"], where}, *go);
    else if (j.contains("texture") && j["texture"].is_object()) ReadWidget(Reader{j["texture"], where}, *go->AddComponent<UITexture>());
    else if (j.contains("widget") && j["widget"].is_object()) ReadWidget(Reader{j["widget"], where}, *go->AddComponent<UIWidget>());
    AddEvents(r, *go);
    if (j.contains("tweens") && j["tweens"].is_array())
        for (const json& t : j["tweens"]) AddTween(Reader{t, where}, *go);
    if (j.contains("components") && j["components"].is_array())
        for (const json& c : j["components"]) {
            // An entry that is not a string is sent to `end()` as well, so it is reported like an
            // unknown name and the rest of the list goes on.
            auto it = c.is_string() ? Factories().find(c.get<std::string>()) : Factories().end();
            if (it == Factories().end()) Log::Error("UI layout {}: unknown component {}", where, c.dump());
            else it->second(*go);
        }
    if (j.contains("children") && j["children"].is_array())
        for (const json& c : j["children"]) {
            // The child's whole subtree is finished when this returns. A child that is not an
            // object gives null and is skipped, without stopping its siblings.
            GameObject* child = Build(c, &go->transform(), where);
            bool on = true;
            if (child && c.contains("active") && c["active"].is_boolean()) on = c["active"].get<bool>();
            // Build leaves the node it returns inactive; switching it on is the caller's part,
            // done here for children and in BuildLayout for the root.
            if (child) child->SetActive(on);
        }
    return go;
}

}  // namespace

GameObject* BuildLayout(const std::string& text, Transform* parent, const std::string& source) {
    // The `false` turns exceptions off, so bad text comes back as a discarded value to test for.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("UI layout {}: not valid JSON", source);
        return nullptr;
    }
    GameObject* root = Build(j, parent, source);
    // The root is activated last, after all its descendants exist. Only a literal false keeps it
    // inactive; a value of another kind counts as true.
    if (root) root->SetActive(!j.contains("active") || !j["active"].is_boolean() || j["active"].get<bool>());
    return root;
}

GameObject* LoadLayout(const std::string& path, Transform* parent) {
    std::string text;
    if (!Resources::LoadText(path, text)) return nullptr;
    return BuildLayout(text, parent, path);
}

void RegisterComponent(const std::string& name, std::function<void(GameObject&)> add) {
    // Registering a name again replaces the earlier function. A component must be registered
    // before a layout that names it is built, as the lookup happens in Build.
    Factories()[name] = std::move(add);
}

void RegisterLayoutLoader() {
    Resources::RegisterTemplateLoader("UI/", [](const std::string& path) -> Resources::Builder {
        // Dropping the three characters of "UI/" turns "UI/Shop" into "ui/Shop.json".
        std::string file = "ui/" + path.substr(3) + ".json", text;
        // An unreadable file gives an empty builder rather than one that fails later.
        if (!Application::ReadFile(Application::ContentFile(file), text)) return {};
        // The builder owns the file's text, so the file is read once, while each call parses it
        // again and makes a separate tree.
        return [text = std::move(text), file](Transform* parent) { return BuildLayout(text, parent, file); };
    });
}

}  // namespace eng::ui
