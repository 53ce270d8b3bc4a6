// The UI dump: one JSON line per frame with the current window, its callers and the visible
// buttons in window pixels (y down), as tools read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/ui/atlas.h"
#include "engine/ui/ui.h"
#include "src/ui/ui_dump.h"
#include "src/ui/ui_manager.h"

using namespace eng;

namespace {

// Builds a small UI scene and checks the lines that the dump writer makes from it. SetUp supplies
// what the button rectangles depend on: a sprite named "white" in the atlas, a pushed screen size,
// and a root object with the camera and the window manager. The test hangs windows and buttons
// below that root, links the windows through callerWin, and steps the engine with a writer open.
// The engine is declared first because the input and UI systems are constructed from it and must
// be destroyed before it.
struct DumpFixture : ::testing::Test {
    Engine e;
    InputSystem input{e};
    UISystem ui{e};
    UIManager* manager = nullptr;
    void SetUp() override {
        auto atlas = std::make_shared<Atlas>();
        Image img(8, 8);
        Painter(img).FillRect({0, 0}, {8, 8}, Paint::Solid(Vec4(1.0f)));
        atlas->Add("white", std::move(img), Vec4(2.0f));
        atlas->Build();
        ui.SetAtlas(atlas);
        input.Push({InputEvent::Kind::Screen, 0, 540, 960, 160});  // 0.75 pixels per unit
        GameObject* root = GameObject::Create("UI Root");
        root->AddComponent<UICamera>();
        manager = root->AddComponent<UIManager>();
    }
    // Windows become children of the manager's object, which is why the dumped button paths begin
    // with "UI Root".
    WindowBase* Window(const char* name) {
        return GameObject::Create(name, &manager->transform())->AddComponent<WindowBase>();
    }
    // The position is the button's centre with y pointing up, and the size is in UI units, not in
    // pixels.
    UIButton* Button(const char* name, Transform* parent, Vec2 pos, int w, int h) {
        auto* go = GameObject::Create(name, parent);
        go->transform().SetLocalPosition(Vec3(pos, 0.0f));
        auto* s = go->AddComponent<UISprite>();
        s->spriteName = "white";
        s->width = w;
        s->height = h;
        return go->AddComponent<UIButton>();
    }
};

}  // namespace

TEST_F(DumpFixture, LinesNameTheWindowItsCallersAndTheButtonsInWindowPixels) {
    WindowBase* mainWin = Window("MainWin");
    WindowBase* setting = Window("SettingWin");
    WindowBase* dialog = Window("DialogWin");
    Button("closeBt", &dialog->transform(), {100, 200}, 80, 40);  // pixels 315..375 across, 315..345 down from the top
    Button("okBt", &dialog->transform(), {-100, -200}, 120, 60)->isEnabled = false;
    // An inactive object is left out of the dump, while the disabled okBt stays in it with
    // "enabled" false, so two buttons are expected from three.
    Button("gone", &dialog->transform(), {0, 0}, 50, 50)->gameObject().SetActive(false);
    manager->currentWin = dialog;
    dialog->callerWin = setting;
    setting->callerWin = mainWin;
    auto path = std::filesystem::temp_directory_path() / "runner_ui_dump_test.jsonl";
    {
        // The writer lives in its own block, so it is destroyed before the file is read back and
        // removed.
        UiDumpWriter dump(e, ui);
        ASSERT_TRUE(dump.Open(path.string()));
        e.Step();
        e.Step();
        mainWin->callerWin = dialog;  // a caller loop must not hang the dump
        e.Step();
        EXPECT_EQ(dump.lines(), 3u);
    }
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    std::filesystem::remove(path);
    ASSERT_EQ(lines.size(), 3u);
    const nlohmann::json& j = lines[1];
    EXPECT_EQ(j["frame"], 2);
    EXPECT_EQ(j["screen"], nlohmann::json::array({540, 960}));
    EXPECT_EQ(j["window"], "DialogWin");
    EXPECT_EQ(j["chain"], nlohmann::json::array({"SettingWin", "MainWin"}));
    ASSERT_EQ(j["buttons"].size(), 2u);
    const nlohmann::json& close = j["buttons"][0];  // created first: below okBt
    EXPECT_EQ(close["name"], "closeBt");
    EXPECT_EQ(close["path"], "UI Root/DialogWin/closeBt");
    // The centre (100, 200) lies at 270 + 75 = 345 pixels across and 480 - 150 = 330 down. Half of
    // the 60 by 30 pixel size is taken off to give the top left corner, (315, 315).
    EXPECT_DOUBLE_EQ(close["x"].get<double>(), 315.0);
    EXPECT_DOUBLE_EQ(close["y"].get<double>(), 315.0);
    EXPECT_DOUBLE_EQ(close["w"].get<double>(), 60.0);
    EXPECT_DOUBLE_EQ(close["h"].get<double>(), 30.0);
    EXPECT_EQ(close["enabled"], true);
    EXPECT_EQ(j["buttons"][1]["name"], "okBt");
    EXPECT_EQ(j["buttons"][1]["enabled"], false);
    EXPECT_EQ(lines[2]["chain"], nlohmann::json::array({"SettingWin", "MainWin"}));  // stops at the loop
    // No current window: null, and an empty chain.
    manager->currentWin = nullptr;
    // Line() gives the current frame's text without a file having been opened.
    UiDumpWriter again(e, ui);
    e.Step();
    nlohmann::json none = nlohmann::json::parse(again.Line());
    EXPECT_TRUE(none["window"].is_null());
    EXPECT_TRUE(none["chain"].empty());
}
