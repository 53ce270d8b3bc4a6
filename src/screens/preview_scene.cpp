// Developer scene 103: a window with a 3D preview, and optionally a pop-up over it.
#include "src/screens/preview_scene.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "src/ui/ui3d_loader.h"

namespace {
// Reads RUNNER_PREVIEW into a Choice, then builds a sky, a light, the preview loader and a window
// showing the chosen subject. Chosen does the parsing, and BuildPreviewScene loads the subject's
// model and labels before telling the preview part to show it. The loader has to exist before the
// switch that uses its instance.
struct Choice {
    UI3DPreview::Subject subject = UI3DPreview::Subject::Player;
    int index = 0;
    bool popup = false;
};

Choice Chosen() {
    Choice c;
    const char* v = std::getenv("RUNNER_PREVIEW");
    std::string s = v ? v : "";
    // "board3,popup" sets popup and leaves "board3" in s. Any other word after the comma is
    // dropped.
    if (auto comma = s.find(','); comma != std::string::npos) {
        c.popup = s.substr(comma + 1) == "popup";
        s = s.substr(0, comma);
    }
    using S = UI3DPreview::Subject;
    // An empty or unknown word matches no branch and keeps the default, player 0.
    if (s == "man") c.index = 1;
    else if (s == "uav") c.subject = S::UAV;
    else if (s == "superpower") c.subject = S::SuperPower;
    else if (s.rfind("board", 0) == 0) {
        // Skips the five letters of "board": "board3" gives n = 3 and index 2, while "board" or
        // "board11" falls back to index 0.
        int n = std::atoi(s.c_str() + 5);
        c.subject = S::Skate;
        c.index = n >= 1 && n <= 10 ? n - 1 : 0;
    }
    return c;
}

// A missing part or label is skipped silently.
void SetText(eng::GameObject* root, const char* part, const std::string& text) {
    if (eng::Transform* t = root->transform().Find(part))
        if (auto* l = t->gameObject().GetComponent<eng::UILabel>()) l->text = text;
}
}  // namespace

void BuildPreviewScene(eng::Engine&) {
    eng::SceneLook look;
    look.settings.skyTopColor = {0.16f, 0.35f, 0.72f};
    look.settings.skyHorizonColor = {0.47f, 0.72f, 0.96f};
    look.settings.ambientLight = {0.66f, 0.68f, 0.76f};
    look.Apply();
    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>()->cullingMask = 0;  // the sky behind the windows only
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform().SetLocalEulerAngles({35.0f, 30.0f, 0.0f});
    sun->AddComponent<eng::Light>()->intensity = 0.75f;

    eng::GameObject* loaderGo = eng::GameObject::Create("UI3DLoader", nullptr, false);
    auto* loader = loaderGo->AddComponent<UI3DLoader>();
    loader->UseGamePreviews();
    // Switched on only after UseGamePreviews has set the loader up.
    loaderGo->SetActive(true);

    eng::GameObject* root = eng::GameObject::Create("UI Root");
    root->AddComponent<eng::UICamera>();
    eng::GameObject* win = eng::ui::LoadLayout("ui/PreviewDemo.json", &root->transform());
    // Without the layout or the loader the scene stays as bare sky, as everything below needs
    // both.
    if (!win || !UI3DLoader::instance) return;
    Choice c = Chosen();
    using S = UI3DPreview::Subject;
    // Indexed by the board index, so the ten names must match the 1 to 10 range that Chosen
    // accepts.
    static const char* const kBoardNames[] = {"Comet", "Street King", "Nova", "Graffiti", "Aurora",
                                              "Lava Rush", "Neon", "Old School", "Polar", "Gold Rider"};
    switch (c.subject) {
        case S::Player:
            UI3DLoader::instance->LoadPlayer(c.index);
            SetText(win, "Name", c.index == 0 ? "Lily" : "Jack");
            break;
        case S::Skate:
            UI3DLoader::instance->LoadSkate(c.index);
            SetText(win, "Title", "BOARDS");
            SetText(win, "Name", kBoardNames[c.index]);
            break;
        case S::UAV:
            UI3DLoader::instance->LoadUAV();
            SetText(win, "Title", "DRONE");
            SetText(win, "Name", "Drone");
            break;
        case S::SuperPower:
            UI3DLoader::instance->LoadSuperPower();
            SetText(win, "Title", "SUPER POWER");
            SetText(win, "Name", "Jetpack");
            break;
        // Chosen never returns Box or None, so neither case loads anything.
        case S::Box:  // the opening window shows the chests
            break;
        case S::None: break;
    }
    // Runs after the switch so that the subject has been requested from the loader first.
    if (eng::Transform* p = win->transform().Find("Preview"))
        if (auto* preview = p->gameObject().GetComponent<UI3DPreview>()) preview->Show(c.subject, c.index);
    if (c.popup) eng::ui::LoadLayout("ui/PreviewPopup.json", &root->transform());
}
