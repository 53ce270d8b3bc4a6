// Picking 3D objects under a touch: rays through the screen, colliders, triggers and renderer
// bounds, the UI taking the touch first, and taps turned into clicks on 3D objects.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/atlas.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_pick.h"

using namespace eng;
using K = InputEvent::Kind;

namespace {

// Counts the messages a tile gets.
class TileEvents : public Component {
public:
    // Holds the messages in arrival order, so a comparison checks the order as well as the count.
    std::vector<std::string> seen;
    void Awake() override {
        // OnPress carries one bool, true going down and false on lifting, so this one handler
        // records both halves of a touch.
        OnMessage("OnPress", [this](const Value& v) { seen.push_back(v.AsBool() ? "press" : "release"); });
        OnMessage("OnClick", [this] { seen.push_back("click"); });
    }
};

// A camera at the origin looking along +z at a row of things 10 units ahead, on a 720 x 1280
// screen, with a UI root whose camera routes touches.
struct PickFixture : ::testing::Test {
    // Both systems are built on the engine, so it is declared first: members are constructed top
    // down and destroyed in reverse.
    Engine e;
    InputSystem input{e};
    UISystem ui{e};
    Camera* cam = nullptr;
    GameObject* uiRoot = nullptr;
    void SetUp() override {
        auto atlas = std::make_shared<Atlas>();
        Image img(8, 8);
        Painter(img).FillRect({0, 0}, {8, 8}, Paint::Solid(Vec4(1.0f)));
        // The image is moved into the atlas, so it has to be painted before this call.
        atlas->Add("white", std::move(img), Vec4(2.0f));
        atlas->Build();
        ui.SetAtlas(atlas);
        uiRoot = GameObject::Create("UIRoot");
        uiRoot->AddComponent<UICamera>();
        cam = GameObject::Create("MapCamera")->AddComponent<Camera>();
        // The plane at 50 lies beyond the boxes at z 10 and 20 and in front of the one at z 80.
        cam->farClipPlane = 50.0f;
    }
    // A cube of side 2 centred on pos, with a collider but no renderer. At z 10 it reaches from 9
    // to 11.
    GameObject* Box(const char* name, Vec3 pos, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetLocalPosition(pos);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = Vec3(2.0f);
        c->isTrigger = trigger;
        go->AddComponent<TileEvents>();
        return go;
    }
    // Vec2 drops the depth of the projected point. The fixed size has to match the screen that
    // PickObject works with, as it is passed no size.
    Vec2 PixelOf(Vec3 world) const { return Vec2(cam->WorldToScreenPoint(world, 720, 1280)); }
    // Sends one touch event and runs one frame, so down, move and up land in separate frames.
    void Touch(K kind, Vec2 px) {
        input.Push({kind, 0, px.x, px.y, 0});
        e.Step();
    }
};

}  // namespace

TEST_F(PickFixture, RaysFindTheNearestColliderTriggerOrRenderer) {
    GameObject* tile = Box("Tile", {0, 0, 10}, false);
    Box("Behind", {0, 0, 20}, false);
    GameObject* trig = Box("TriggerTile", {4, 0, 10}, true);
    GameObject* deco = GameObject::Create("Deco");
    deco->transform().SetLocalPosition({-4, 0, 10});
    deco->AddComponent<MeshRenderer>(Mesh::Box(Vec3(2.0f)), std::make_shared<Material>());
    GameObject* far = Box("PastTheFarPlane", {0, 30, 80}, false);
    e.Step();

    // The screen centre gives a ray along the camera's forward axis. The ray starts on the near
    // plane, not at the camera itself.
    Ray r = ScreenPointToRay(*cam, Vec2(360, 640), 720, 1280);
    EXPECT_NEAR(glm::length(r.origin - Vec3(0, 0, cam->nearClipPlane)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(r.direction - Vec3(0, 0, 1)), 0.0f, 1e-4f);

    struct Case {
        const char* what;
        Vec3 at;
        PickSource source;
        bool triggers;
        // Null means the pick must return false and leave the hit without an object.
        GameObject* expected;
    };
    // Behind lies on the same ray as Tile, 10 units further on, so the first row also proves that
    // the nearest one wins.
    const std::vector<Case> cases = {
        {"nearest collider", {0, 0, 10}, PickSource::Colliders, true, tile},
        {"a trigger volume is a touch area", {4, 0, 10}, PickSource::Colliders, true, trig},
        {"triggers left out", {4, 0, 10}, PickSource::Colliders, false, nullptr},
        {"renderers are not colliders", {-4, 0, 10}, PickSource::Colliders, true, nullptr},
        {"renderer bounds", {-4, 0, 10}, PickSource::Renderers, true, deco},
        {"both: the renderer where no collider is", {-4, 0, 10}, PickSource::Both, true, deco},
        {"both: the collider where it is", {0, 0, 10}, PickSource::Both, true, tile},
        {"nothing there", {0, -6, 10}, PickSource::Both, true, nullptr},
        {"beyond the far plane", {0, 30, 80}, PickSource::Colliders, true, nullptr},
    };
    for (const Case& c : cases) {
        PickOptions o;
        o.source = c.source;
        o.hitTriggers = c.triggers;
        // A new hit for each case, so an object found earlier cannot pass for a result of this
        // one.
        PickHit hit;
        bool got = PickObject(*cam, PixelOf(c.at), hit, o);
        EXPECT_EQ(got, c.expected != nullptr) << c.what;
        EXPECT_EQ(hit.object, c.expected) << c.what;
        if (c.expected) {
            // The boxes' front is at 10 - 1 = 9. Off-axis rays enter there too: the one to (4, 0,
            // 10) is at x 3.6 when z is 9, inside the box's 3 to 5.
            EXPECT_NEAR(hit.point.z, 9.0f, 0.01f) << c.what;  // the front face
        }
    }
    (void)far;
    // A layer outside the mask is not picked.
    tile->SetLayer(5);
    PickOptions masked;
    // Clears bit 5 and leaves the other bits set. Tile then does not block the ray either, which
    // runs on to Behind at z 20.
    masked.layerMask = ~(1u << 5);
    PickHit hit;
    ASSERT_TRUE(PickObject(*cam, PixelOf({0, 0, 10}), hit, masked));
    EXPECT_EQ(hit.object->name(), "Behind");
}

TEST_F(PickFixture, AUiTargetUnderTheFingerTakesTheTouchFirst) {
    GameObject* tile = Box("Tile", {0, 0, 10}, false);
    // Left at the root's origin, the 200 x 200 bar covers the screen centre, right in front of
    // Tile.
    auto* go = GameObject::Create("Bar", &uiRoot->transform());
    auto* s = go->AddComponent<UISprite>();
    s->spriteName = "white";
    s->width = 200;
    s->height = 200;
    go->AddComponent<UIButton>();
    e.Step();
    PickHit hit;
    // The default options ask the UI first, so the pick fails although Tile is on the ray.
    EXPECT_FALSE(PickObject(*cam, Vec2(360, 640), hit));
    PickOptions through;
    through.uiFirst = false;
    EXPECT_TRUE(PickObject(*cam, Vec2(360, 640), hit, through));
    EXPECT_EQ(hit.object, tile);
    // A plain sprite catches no touch, so it does not hide the tile.
    go->GetComponent<UIButton>()->SetEnabled(false);
    // SetEnabled switches the whole component off. That differs from the button's isEnabled flag,
    // which leaves it catching touches.
    EXPECT_TRUE(PickObject(*cam, Vec2(360, 640), hit));
}

TEST_F(PickFixture, TapsOnObjectsAreClicksAndDragsAreNot) {
    GameObject* a = Box("A", {0, 0, 10}, false);
    GameObject* b = Box("B", {4, 0, 10}, true);
    // The picker sits on the camera's own object and is handed no camera.
    auto* picker = cam->gameObject().AddComponent<TouchPicker>();
    std::vector<std::string> clicked;
    picker->onClick.push_back([&](GameObject& go) { clicked.push_back(go.name()); });
    auto* ea = a->GetComponent<TileEvents>();
    auto* eb = b->GetComponent<TileEvents>();
    e.Step();
    Vec2 pa = PixelOf({0, 0, 10}), pb = PixelOf({4, 0, 10});
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down, moves, up
        std::vector<std::string> onA, onB, clicked;
    };
    // At this screen size a UI unit is one pixel. The wobble strays 10 pixels, from (8, 6), and
    // still clicks. The drag strays 60 and loses its click even though it ends where it began.
    const std::vector<Case> cases = {
        {"tap", {pa, pa}, {"press", "release", "click"}, {}, {"A"}},
        {"small wobble", {pa, pa + Vec2(8, 6), pa + Vec2(4, 0)}, {"press", "release", "click"}, {}, {"A"}},
        {"drag past the threshold", {pa, pa + Vec2(0, 60), pa}, {"press", "release"}, {}, {}},
        {"press on A, lift on B", {pa, pb, pb}, {"press", "release"}, {}, {}},
        {"tap on the trigger tile", {pb, pb}, {}, {"press", "release", "click"}, {"B"}},
        {"tap on nothing", {Vec2(360, 100), Vec2(360, 100)}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        ea->seen.clear();
        eb->seen.clear();
        clicked.clear();
        Touch(K::Down, c.path.front());
        // The first and last points belong to Down and Up, so a path of two points sends no move.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Touch(K::Move, c.path[i]);
        Touch(K::Up, c.path.back());
        // One more frame after the lift, so messages handed out in either frame are counted.
        e.Step();
        EXPECT_EQ(ea->seen, c.onA) << c.what;
        // B gets nothing when the finger merely lifts over it: the touch belongs to the object it
        // went down on.
        EXPECT_EQ(eb->seen, c.onB) << c.what;
        EXPECT_EQ(clicked, c.clicked) << c.what;
    }
    // Over a button the UI gets the tap; the tile gets nothing.
    auto* go = GameObject::Create("Over", &uiRoot->transform());
    // Turns A's pixel into UI units, which puts the button exactly over the tile.
    go->transform().SetLocalPosition(Vec3(ui.ScreenToUI(pa), 0.0f));
    auto* s = go->AddComponent<UISprite>();
    s->spriteName = "white";
    int uiClicks = 0;
    go->AddComponent<UIButton>()->onClick.push_back([&] { ++uiClicks; });
    ea->seen.clear();
    e.Step();
    Touch(K::Down, pa);
    Touch(K::Up, pa);
    e.Step();
    EXPECT_EQ(uiClicks, 1);
    // Not even a press reaches the tile, since the UI claimed the touch when it went down.
    EXPECT_TRUE(ea->seen.empty());
}
