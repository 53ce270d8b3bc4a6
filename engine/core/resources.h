// Resources by path. A path names a template: a builder that makes a fresh object hierarchy
// (registered by code, or made from a data file under content/), or a typed asset (audio
// clip, text, mesh...) served by a per-type registry. A missing path is a logged error and a
// null result, never a crash.
//
//   eng::Resources::RegisterTemplate("Model/Man", [](eng::Transform* parent) { ... return root; });
//   const eng::Template* t = eng::Resources::Load("Model/Man");
//   eng::GameObject* man = eng::Instantiate(t);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace eng {

class GameObject;
class Transform;

struct Template {
    std::string path;
    std::function<GameObject*(Transform* parent)> build;
};

namespace Resources {
using Builder = std::function<GameObject*(Transform* parent)>;
// Registers (or replaces) the template at `path`.
void RegisterTemplate(const std::string& path, Builder build);
// Lets a folder prefix ("UI/") resolve paths not registered one by one, e.g. from data files.
void RegisterTemplateLoader(const std::string& prefix, std::function<Builder(const std::string& path)> loader);
// The template at `path`; null, with an error logged, when there is none.
const Template* Load(const std::string& path);
// Like Load, without the error (for optional content).
const Template* TryLoad(const std::string& path);
// Reads a text file under the content folder; false, with an error logged, when it is missing.
bool LoadText(const std::string& path, std::string& out);
// Forgets every template (tests).
void Clear();
}  // namespace Resources

// Builds a new copy of the template, under `parent` when given. Null for a null template.
GameObject* Instantiate(const Template* t, Transform* parent = nullptr);

// A cache of typed assets by path, with factories that make them on first use.
template <class T>
class AssetRegistry {
public:
    using Factory = std::function<std::shared_ptr<T>(const std::string& path)>;
    static AssetRegistry& Get() {
        static AssetRegistry r;
        return r;
    }
    void Register(const std::string& path, std::shared_ptr<T> asset) { assets_[path] = std::move(asset); }
    void RegisterFactory(const std::string& prefix, Factory f) { factories_[prefix] = std::move(f); }
    // The asset, or null when no registration or factory supplies it.
    std::shared_ptr<T> Find(const std::string& path) {
        if (auto it = assets_.find(path); it != assets_.end()) return it->second;
        for (auto& [prefix, f] : factories_)
            if (path.compare(0, prefix.size(), prefix) == 0)
                if (auto a = f(path)) return assets_[path] = a;
        return nullptr;
    }
    void Clear() {
        assets_.clear();
        factories_.clear();
    }

private:
    std::map<std::string, std::shared_ptr<T>> assets_;
    std::map<std::string, Factory> factories_;
};

}  // namespace eng
