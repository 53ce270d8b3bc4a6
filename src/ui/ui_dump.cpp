// Writing the UI dump: the window manager's view of the screen plus the toolkit's buttons.
#include "src/ui/ui_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "src/ui/ui_manager.h"

namespace {

// One decimal: enough to aim a finger, short enough to read.
double Round1(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }

std::string PathOf(const eng::GameObject& go) {
    std::string p = go.name();
    for (const eng::Transform* t = go.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

}  // namespace

UiDumpWriter::UiDumpWriter(eng::Engine& e, eng::UISystem& ui) : engine_(e), ui_(ui) { engine_.AddSystem(this); }

UiDumpWriter::~UiDumpWriter() {
    engine_.RemoveSystem(this);
    if (file_) std::fclose(file_);
}

bool UiDumpWriter::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

std::string UiDumpWriter::Line() {
    nlohmann::ordered_json j;
    j["frame"] = engine_.time().frameCount;
    int sw = eng::Screen::width(), sh = eng::Screen::height();
    j["screen"] = {sw, sh};
    UIManager* m = UIManager::instance();
    WindowBase* cur = m ? m->currentWin : nullptr;
    j["window"] = cur ? nlohmann::ordered_json(cur->gameObject().name()) : nlohmann::ordered_json(nullptr);
    auto chain = nlohmann::ordered_json::array();
    // Bounded: a caller link that loops back must not hang the game.
    int guard = 0;
    for (WindowBase* w = cur ? cur->callerWin : nullptr; w && w != cur && guard < 32; w = w->callerWin, ++guard)
        chain.push_back(w->gameObject().name());
    j["chain"] = std::move(chain);
    ui_.VisibleButtons(buttons_);
    auto list = nlohmann::ordered_json::array();
    for (const eng::UISystem::VisibleButton& b : buttons_) {
        const eng::GameObject& go = b.button->gameObject();
        nlohmann::ordered_json e;
        e["name"] = go.name();
        e["path"] = PathOf(go);
        // Window pixels from the top-left corner, y down, as screenshots count them.
        e["x"] = Round1(b.rect.x);
        e["y"] = Round1(static_cast<float>(sh) - b.rect.y - b.rect.h);
        e["w"] = Round1(b.rect.w);
        e["h"] = Round1(b.rect.h);
        e["enabled"] = b.enabled;
        list.push_back(std::move(e));
    }
    j["buttons"] = std::move(list);
    return j.dump();
}

void UiDumpWriter::AfterLate() {
    if (!file_) return;
    std::string line = Line();
    line += '\n';
    std::fputs(line.c_str(), file_);
    std::fflush(file_);
    ++lines_;
}
