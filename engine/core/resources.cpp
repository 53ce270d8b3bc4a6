// Template registry and instantiation.
#include "engine/core/resources.h"

#include <map>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {
namespace {
// std::map keeps its nodes in place, so a Template pointer handed out stays valid while other
// paths are added, until Clear().
struct Registry {
    std::map<std::string, Template> templates;
    std::map<std::string, std::function<Resources::Builder(const std::string&)>> loaders;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

void Resources::RegisterTemplate(const std::string& path, Builder build) {
    R().templates[path] = Template{path, std::move(build)};
}

void Resources::RegisterTemplateLoader(const std::string& prefix,
                                       std::function<Builder(const std::string& path)> loader) {
    R().loaders[prefix] = std::move(loader);
}

// An exact path wins over the loaders. Those are tried in prefix order, so "UI/" comes before
// "UI/Menu/", and one that returns an empty builder passes the path on to the next match. A built
// template is stored, so its loader is not asked again; a miss is not remembered, so a later call
// tries again.
const Template* Resources::TryLoad(const std::string& path) {
    auto& r = R();
    if (auto it = r.templates.find(path); it != r.templates.end()) return &it->second;
    for (auto& [prefix, loader] : r.loaders)
        if (path.compare(0, prefix.size(), prefix) == 0)
            if (Builder b = loader(path)) return &(r.templates[path] = Template{path, std::move(b)});
    return nullptr;
}

const Template* Resources::Load(const std::string& path) {
    const Template* t = TryLoad(path);
    if (!t) Log::Error("Resources.Load: no resource at path \"{}\"", path);
    return t;
}

bool Resources::LoadText(const std::string& path, std::string& out) {
    if (Application::ReadFile(Application::ContentFile(path), out)) return true;
    Log::Error("Resources.Load: no resource at path \"{}\"", path);
    return false;
}

void Resources::Clear() {
    R().templates.clear();
    R().loaders.clear();
}

// A template can be registered with an empty builder. Load() still returns it, but here it gives
// null.
GameObject* Instantiate(const Template* t, Transform* parent) {
    if (!t || !t->build) return nullptr;
    return t->build(parent);
}

}  // namespace eng
