// The 3D preview loader headless: first-creation places, re-showing without moving, the camera
// following Load and Hide, Low quality destroying on hide, and the widget part that shows the
// loader's picture.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "src/run/quality_manager.h"
#include "src/ui/ui3d_loader.h"

using eng::Vec3;

namespace {

// Registers a template that builds one small box, so the loader can be tested without the game's
// models. The factory gets the parent to build under.
void RegisterBox(const std::string& path) {
    eng::Resources::RegisterTemplate(path, [](eng::Transform* parent) {
        eng::GameObject* go = eng::GameObject::Create("Box", parent);
        go->AddComponent<eng::MeshRenderer>(eng::Mesh::Box({0.4f, 0.8f, 0.2f}), eng::Material::Make("M", eng::Vec4(1.0f)));
        return go;
    });
}

eng::Quat Turn(const Vec3& euler) { return eng::EulerToQuat(euler); }

// q and -q are the same turn, hence the absolute value. A dot of 0.99999 allows about half a
// degree of difference.
bool SameTurn(const eng::Quat& a, const eng::Quat& b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

struct LoaderFixture : ::testing::Test {
    eng::Engine e;
    eng::InputSystem input{e};
    eng::UISystem ui{e};
    UI3DLoader* loader = nullptr;

    void SetUp() override {
        QualityManager::Reset();
        QualityManager::hasInit = true;
        // High keeps hidden previews for re-showing; the Low test changes this after SetUp, as the
        // quality is read when a preview is loaded or hidden.
        QualityManager::currentQuality = Quality::High;
        for (const char* p : {"T/P0", "T/P1", "T/S0", "T/S1", "T/S2", "T/UAV", "T/Power", "T/Up", "T/UI"}) RegisterBox(p);
        // Created inactive so that the paths are in place before the loader wakes: once active it
        // has claimed instance and sized its slot lists from the path lists, here 2 and 3.
        eng::GameObject* go = eng::GameObject::Create("UI3DLoader", nullptr, false);
        loader = go->AddComponent<UI3DLoader>();
        loader->playerTemplatePath = {"T/P0", "T/P1"};
        loader->skateTemplatePath = {"T/S0", "T/S1", "T/S2"};
        loader->uavTemplatePath = "T/UAV";
        loader->superPowerPath = "T/Power";
        loader->characterUpgrade = "T/Up";
        loader->uiUpdatePath = "T/UI";
        go->SetActive(true);
        ASSERT_EQ(UI3DLoader::instance, loader);
    }
    void TearDown() override {
        e.Shutdown();
        QualityManager::Reset();
    }
    bool cameraOn() const { return loader->objCam->enabled() && loader->uiCam->enabled(); }
};

}  // namespace

TEST_F(LoaderFixture, FirstCreationPlacesEachPreview) {
    // The slots exist from the start but are empty. A Load fills just its own slot, as players[0]
    // still being empty after LoadPlayer(1) shows.
    EXPECT_EQ(loader->players.size(), 2u);
    EXPECT_EQ(loader->skates.size(), 3u);
    EXPECT_FALSE(cameraOn());
    EXPECT_EQ(loader->objCam->targetTexture, loader->picture);
    EXPECT_EQ(loader->pictureView.renderTarget, loader->picture->uid);

    loader->LoadPlayer(1);
    EXPECT_TRUE(cameraOn());
    ASSERT_TRUE(loader->players[1]);
    EXPECT_FALSE(loader->players[0]);
    EXPECT_EQ(loader->players[1]->transform().parent(), &loader->transform());
    EXPECT_EQ(loader->players[1]->transform().localPosition(), Vec3(0.0f, -0.64f, 0.94f));
    EXPECT_EQ(loader->players[1]->layer(), UI3DLoader::kPreviewLayer);
    ASSERT_TRUE(loader->upgrade);  // made with the first character, hidden until asked for
    EXPECT_FALSE(loader->upgrade->activeSelf());
    EXPECT_EQ(loader->upgrade->transform().localPosition(), Vec3(0.0f, -0.64f, 0.94f));
    loader->ShowUpgrade(true);
    EXPECT_TRUE(loader->upgrade->activeSelf());
    eng::GameObject* effect = loader->upgrade.get();
    loader->LoadPlayer(0);
    EXPECT_EQ(loader->upgrade.get(), effect);  // one effect for both

    // Boards 0 and 2 share a turn and board 1 has its own, so the turn depends on the index; the
    // place is the same for all three.
    struct Board {
        int index;
        Vec3 turn;
    } boards[] = {{0, {14.962f, 171.141f, 341.591f}}, {1, {316.167f, 93.378f, 50.322f}}, {2, {14.962f, 171.141f, 341.591f}}};
    for (const Board& b : boards) {
        loader->LoadSkate(b.index);
        eng::GameObject* s = loader->skates[static_cast<size_t>(b.index)].get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->transform().localPosition(), Vec3(-0.23f, 0.39f, 1.39f));
        EXPECT_TRUE(SameTurn(s->transform().localRotation(), Turn(b.turn))) << "board " << b.index;
    }
    loader->LoadUAV();
    loader->LoadSuperPower();
    EXPECT_EQ(loader->uav->transform().localPosition(), Vec3(0.0f));
    EXPECT_EQ(loader->superPower->transform().localPosition(), Vec3(0.0f));
    // Hiding the UAV turns the cameras off even though the super power has not been hidden: this
    // Hide does not look at what else is shown.
    loader->HideUAV();
    EXPECT_FALSE(cameraOn());
    loader->LoadUIUpdate();  // the window effect leaves the camera alone
    EXPECT_FALSE(cameraOn());
    EXPECT_EQ(loader->uiUpdate->transform().localPosition(), Vec3(-15.44f, 0.15f, 0.0f));
    // Switched on by hand so that HideUIUpdate is checked against cameras that are on, as
    // LoadUIUpdate was against cameras that are off.
    loader->SetCamera(true);
    loader->HideUIUpdate();
    EXPECT_TRUE(cameraOn());
    EXPECT_FALSE(loader->uiUpdate->activeSelf());

    loader->LoadSkate(7);  // out of range: the camera comes on, nothing else happens
    loader->LoadPlayer(-1);
    EXPECT_EQ(loader->skates.size(), 3u);
}

TEST_F(LoaderFixture, ShowingAgainKeepsWhereTheWindowPutIt) {
    loader->LoadSkate(2);
    eng::GameObject* board = loader->skates[2].get();
    // Stands for a window moving its preview. The values differ from the first-creation ones, so a
    // re-show that placed the board again would be caught.
    board->transform().SetLocalPosition({0.5f, 0.1f, 2.0f});
    board->transform().SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
    loader->HideSkate(2);
    EXPECT_FALSE(board->activeSelf());
    EXPECT_FALSE(cameraOn());
    e.Step();
    loader->LoadSkate(2);
    EXPECT_EQ(loader->skates[2].get(), board);
    EXPECT_TRUE(board->activeSelf());
    EXPECT_EQ(board->transform().localPosition(), Vec3(0.5f, 0.1f, 2.0f));
    EXPECT_TRUE(SameTurn(board->transform().localRotation(), Turn({0.0f, 45.0f, 0.0f})));
}

TEST_F(LoaderFixture, LowQualityDestroysOnHideAndCreatesAfresh) {
    QualityManager::currentQuality = Quality::Low;
    loader->LoadPlayer(0);
    EXPECT_FALSE(loader->upgrade);  // no effect on weak devices
    eng::GameObject* first = loader->players[0].get();
    ASSERT_NE(first, nullptr);
    // Moved away so that a fresh object can be told by its place: the new one is back at (0,
    // -0.64, 0.94).
    first->transform().SetLocalPosition({1.0f, 1.0f, 1.0f});
    loader->HidePlayer(0);
    EXPECT_FALSE(loader->players[0]);
    // The slot is empty at once, but the object is out of the hierarchy only after a step. No
    // children at all also means that no upgrade effect was made.
    e.Step();
    EXPECT_EQ(loader->transform().childCount(), 0);
    loader->LoadPlayer(0);
    ASSERT_TRUE(loader->players[0]);
    EXPECT_EQ(loader->players[0]->transform().localPosition(), Vec3(0.0f, -0.64f, 0.94f));
    loader->LoadSkate(1);
    loader->HideSkate(1);
    EXPECT_FALSE(loader->skates[1]);
    loader->HideSkate(1);  // hiding what is gone is harmless
}

TEST_F(LoaderFixture, ASecondLoaderStaysOut) {
    eng::LogCapture cap;
    auto* second = eng::GameObject::Create("Second")->AddComponent<UI3DLoader>();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "UI3DLoader !"));
    EXPECT_EQ(UI3DLoader::instance, loader);
    // The refused loader stays a bare component: it has no object camera, and its destruction must
    // not clear instance, which belongs to the first.
    EXPECT_EQ(second->objCam, nullptr);
    eng::GameObject::Destroy(&second->gameObject());
    e.Step();
    EXPECT_EQ(UI3DLoader::instance, loader);
}

TEST_F(LoaderFixture, ThePreviewPartShowsThePictureOnlyWhileItsModelIsShown) {
    eng::GameObject* root = eng::GameObject::Create("UI Root");
    root->AddComponent<eng::UICamera>();
    eng::GameObject* part = eng::GameObject::Create("Preview", &root->transform());
    auto* tex = part->AddComponent<eng::UITexture>();
    tex->width = 400;
    tex->height = 500;
    auto* preview = part->AddComponent<UI3DPreview>();
    // Show only names the subject; the part looks for the model again in later steps, so it may be
    // called before anything is loaded.
    preview->Show(UI3DPreview::Subject::Skate, 1);
    e.Step();
    EXPECT_EQ(tex->mainTexture, nullptr);  // nothing loaded yet
    // With no model the part also sets alpha to 0, so the widget is invisible rather than blank.
    EXPECT_EQ(tex->color.w, 0.0f);

    loader->LoadSkate(1);
    e.Step();
    ASSERT_EQ(tex->mainTexture, &loader->pictureView);
    EXPECT_EQ(tex->color.w, 1.0f);
    // Drawn by a camera from the bottom-left: the widget's top takes the larger v.
    EXPECT_GT(tex->uvRect.y, tex->uvRect.w);
    EXPECT_LT(tex->uvRect.x, tex->uvRect.z);
    // The crop keeps the widget's shape in picture pixels, so nothing is stretched.
    float cropW = (tex->uvRect.z - tex->uvRect.x) * static_cast<float>(loader->picture->width);
    float cropH = (tex->uvRect.y - tex->uvRect.w) * static_cast<float>(loader->picture->height);
    // A 400 by 500 widget needs a ratio of 0.8: a crop 400 pixels high has to be 320 wide.
    EXPECT_NEAR(cropW / cropH, 400.0f / 500.0f, 0.01f);
    // The model's middle is in the middle of the crop.
    Vec3 mid = loader->objCam->WorldToScreenPoint(loader->skates[1]->transform().position(), 1, 1);
    // mid is in picture pixels, since objCam draws into the picture, so dividing by the picture's
    // size gives the same 0 to 1 range as uvRect.
    EXPECT_NEAR((tex->uvRect.x + tex->uvRect.z) * 0.5f, mid.x / static_cast<float>(loader->picture->width), 0.01f);
    EXPECT_NEAR((tex->uvRect.y + tex->uvRect.w) * 0.5f, mid.y / static_cast<float>(loader->picture->height), 0.01f);

    loader->HideSkate(1);
    e.Step();
    EXPECT_EQ(tex->mainTexture, nullptr);
    preview->Show(UI3DPreview::Subject::Player, 0);
    loader->LoadSkate(1);  // camera on, but the part frames a character that is not there
    e.Step();
    EXPECT_EQ(tex->mainTexture, nullptr);
}

TEST(PreviewModelsTest, EveryGamePreviewBuilds) {
    eng::Engine e;
    QualityManager::Reset();
    QualityManager::hasInit = true;
    QualityManager::currentQuality = Quality::High;
    eng::GameObject* go = eng::GameObject::Create("UI3DLoader", nullptr, false);
    auto* loader = go->AddComponent<UI3DLoader>();
    // Fills in the game's own templates; like the paths in the fixture, this has to happen before
    // activation.
    loader->UseGamePreviews();
    go->SetActive(true);
    eng::LogCapture cap;
    for (int i = 0; i < 2; ++i) loader->LoadPlayer(i);
    for (int i = 0; i < 10; ++i) loader->LoadSkate(i);
    loader->LoadUAV();
    loader->LoadSuperPower();
    loader->LoadUIUpdate();
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0u);
    // Goes through the whole of both slot lists, not only the indices loaded above, so a new
    // template without a matching load fails here. The renderer check catches a template that
    // builds an empty object.
    for (auto* slots : {&loader->players, &loader->skates})
        for (auto& s : *slots) {
            ASSERT_TRUE(s);
            EXPECT_FALSE(s->GetComponentsInChildren<eng::MeshRenderer>().empty()) << s->name();
        }
    EXPECT_TRUE(loader->uav && loader->superPower && loader->upgrade && loader->uiUpdate);
    e.Shutdown();
    QualityManager::Reset();
}

TEST_F(LoaderFixture, AChestOverAnotherPreviewLeavesItsCameraOnWhenItGoes) {
    struct Case {
        const char* under;
        bool boardShowing;
    };
    // The board case runs second because its board stays shown to the end.
    for (const Case& k : {Case{"nothing", false}, Case{"a board preview", true}}) {
        SCOPED_TRACE(k.under);
        if (k.boardShowing) loader->LoadSkate(0);
        ASSERT_NE(loader->LoadBox(2), nullptr);
        EXPECT_EQ(loader->boxLevel, 2);
        EXPECT_TRUE(cameraOn());
        eng::GameObject* gold = loader->box.get();
        EXPECT_EQ(loader->LoadBox(2), gold);  // the same level is re-shown, not made again
        // HideBox leaves the cameras as the other preview needs them: off when nothing is below,
        // on over a board.
        loader->HideBox();
        EXPECT_EQ(cameraOn(), k.boardShowing);
        EXPECT_EQ(loader->LoadBox(2), gold);
        ASSERT_NE(loader->LoadBox(3), nullptr);  // another level replaces it
        EXPECT_NE(loader->box.get(), gold);
        EXPECT_EQ(loader->boxLevel, 3);
        loader->HideBox();
        EXPECT_EQ(cameraOn(), k.boardShowing);
        EXPECT_EQ(loader->LoadBox(4), nullptr);  // no such chest
        // A known start for the next round, whatever the refused load did to the cameras.
        loader->SetCamera(false);
    }
}
