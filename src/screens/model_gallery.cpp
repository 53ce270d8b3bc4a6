// Developer scene 102: every item model on a street, then the bridge, a slope up, a raised
// street and a slope down, with the camera at one of a few spots chosen by
// RUNNER_GALLERY_SPOT (0 to 8), for screenshots of the models as the runner sees them.
#include "src/screens/model_gallery.h"

#include <cstdlib>
#include <string>

#include "engine/core/resources.h"
#include "engine/render/render.h"
#include "src/items/item_models.h"
#include "src/screens/demo_scene.h"
#include "src/track/block_models.h"

namespace {

using eng::Vec3;

struct Placed {
    const char* path;
    Vec3 pos;
    float turn = 0.0f;
};

constexpr float kL = 1.8f;  // a lane

// Rows of items in the lanes, near to far.
const Placed kItems[] = {
    {"Model/Barrier1", {-kL, 0, 6}},          {"Model/Barrier2", {0, 0, 6}},
    {"Model/Barrier3", {kL, 0, 6}},           {"Model/Fence1", {-kL, 0, 11}},
    {"Model/Fence2", {kL, 0, 11}},            {"Model/Box1", {0, 0, 11}},
    {"Model/Coin", {-kL, 0.8f, 15}},          {"Model/Coin", {-kL, 0.8f, 16.5f}},
    {"Model/Dog1", {0, 0, 15.5f}},            {"Model/Zhuzi", {kL, 0, 15.5f}},
    {"Model/Men1", {-kL, 0, 20}},             {"Model/Men2", {-0.6f, 0, 20}},
    {"Model/Men3", {0.6f, 0, 20}},            {"Model/Men4", {kL, 0, 20}},
    {"Model/TiaoLou_JingJieXian1", {-0.9f, 0, 25}}, {"Model/TiaoLou_GangGin", {kL, 0, 25.5f}},
    {"Model/TiaoLou_JingJieXian2", {-0.9f, 0, 29.5f}}, {"Model/TiaoLou_ShouTuiChe", {kL, 0, 30}},
    {"Model/Trick01", {-kL, 0, 34}},          {"Model/Trick02", {0, 0, 34}},
    {"Model/Trick03", {kL, 0, 34}},           {"Model/Trick04", {0, 0, 38}},
    {"Model/Missile", {-kL, 0, 38}},          {"Model/Target", {kL, 0, 38}},
    {"Model/Target_Robot", {kL, 0.1f, 38}},
    // vehicles
    {"Model/Car1", {-kL, 0, 46}},             {"Model/Car2", {0, 0, 46.5f}},
    {"Model/Car3", {kL, 0, 47}},              {"Model/Bus1", {-kL, 0, 58}},
    {"Model/ShoolBus1", {kL, 0, 58.5f}},      {"Model/Container1", {0, 0, 58}},
    // pickups and targets: boosts and pieces float by themselves
    {"Model/Boost_Magnet", {-kL, 0, 70}},     {"Model/Boost_DoubleScore", {-0.6f, 0, 70}},
    {"Model/Boost_SecondJump", {0.6f, 0, 70}}, {"Model/Boost_FlyMode", {kL, 0, 70}},
    {"Model/Patch_shouji", {-2.4f, 0, 74}},   {"Model/Patch_WenJianJia", {-1.2f, 0, 74}},
    {"Model/Patch_PenQiPing", {0, 0, 74}},    {"Model/Patch_SD", {1.2f, 0, 74}},
    {"Model/Patch_DiTu", {2.4f, 0, 74}},      {"Model/Target_Slot", {-kL, 0, 79}},
    {"Model/Target_a3", {0, 0, 79}},          {"Model/Box_Silver", {kL - 1.0f, 0, 79}},
    {"Model/Box_Gold", {kL, 0, 81}},          {"Model/Box_Black", {kL + 1.0f, 0, 79}},
};

struct Spot {
    Vec3 pos, euler;
};
// 0-3 the items as the run's camera sees them, 4 vehicles side on, 5 the street from up high,
// 6 the bridge, 7 the slope up from the side, 8 the raised street and the slope down.
const Spot kSpots[] = {
    {{0, 6, -6}, {22, 0, 0}},      {{0, 6, 12}, {22, 0, 0}},       {{0, 6, 28}, {22, 0, 0}},
    {{0, 4, 62}, {16, 0, 0}},      {{-5.5f, 4.5f, 36}, {14, 22, 0}},  {{14, 30, -10}, {40, -25, 0}},
    {{0, 5, 127}, {10, 0, 0}},     {{-45, 14, 298}, {8, 90, 0}},   {{0, 20, 327}, {12, 0, 0}},
};
constexpr int kSpotCount = static_cast<int>(std::size(kSpots));

eng::GameObject* Place(const char* path, const Vec3& pos, float turn = 0.0f) {
    eng::GameObject* go = eng::Instantiate(eng::Resources::Load(path));
    if (go) {
        go->transform().SetLocalPosition(pos);
        go->transform().SetLocalEulerAngles({0.0f, turn, 0.0f});
    }
    return go;
}

int ChosenSpot() {
    const char* v = std::getenv("RUNNER_GALLERY_SPOT");
    int n = v ? std::atoi(v) : 0;
    return n < 0 || n >= kSpotCount ? 0 : n;
}

}  // namespace

void BuildModelGalleryScene(eng::Engine&) {
    RegisterItemModels();
    RegisterBlockModels();
    constexpr float far = 160.0f;
    SetUpDemoLook(far);

    // The track: streets, the bridge, up a slope to a raised street and down again.
    float z = -15.0f, y = 0.0f;
    auto block = [&](const char* path, float length, float rise = 0.0f) {
        Place(path, {0.0f, y, z});
        z += length;
        y += rise;
    };
    block("Model/Street15", 15.0f);
    block("Model/Street50", 50.0f);
    block("Model/Street45", 45.0f);
    block("Model/Street30", 30.0f);
    block("Model/Bridge", 129.5f);
    block("Model/Street20", 20.0f);
    block("Model/SlopeUp", 56.8f, 13.28f);
    block("Model/Street40", 40.0f);
    block("Model/SlopeDown", 56.8f, -13.28f);
    block("Model/Street15", 15.0f);

    for (const Placed& p : kItems) Place(p.path, p.pos, p.turn);

    const Spot& s = kSpots[ChosenSpot()];
    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition(s.pos);
    cam->transform().SetLocalEulerAngles(s.euler);
    auto* c = cam->AddComponent<eng::Camera>();
    c->fieldOfView = 60.0f;
    c->farClipPlane = far;
}
