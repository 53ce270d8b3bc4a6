// Colliders' world bounds, trigger entries and exits, layers, ray casts and the character capsule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {
// Counts the trigger calls its object receives, by the other object's name.
struct TriggerLog : Component {
    // The names are kept as strings rather than pointers, so a log can still be read after the
    // other object was deactivated or destroyed.
    std::vector<std::string> enters, exits;
    void OnTriggerEnter(Collider& other) override { enters.push_back(other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { exits.push_back(other.gameObject().name()); }
};

// Each test gets a fresh engine and physics world. Tests place objects with Make, give them shapes
// with Box and then run Steps, after which the logs are read.
struct PhysicsFixture : ::testing::Test {
    // The engine must stay declared before the world: members are built in this order and torn
    // down in reverse, and the world is built on a reference to the engine.
    Engine engine;
    PhysicsWorld world{engine};
    // Layer names and the layer collision matrix are reached through static calls and so outlive
    // the fixture. Without this reset, the pair 8 and 9 ignored in one test would stay ignored in
    // the next.
    void TearDown() override {
        Physics::ResetLayerCollisions();
        LayerMask::ResetToDefaults();
    }
    // The position is local to the parent, so under a moved or scaled parent it is not the world
    // position. With no parent the two are the same.
    GameObject* Make(const char* name, Vec3 pos, Transform* parent = nullptr) {
        GameObject* go = engine.CreateObject(name, parent);
        go->transform().SetLocalPosition(pos);
        return go;
    }
    // The size is the full edge length in the object's own space: size 1 at z 10 covers z 9.5 to
    // 10.5 on an unscaled object.
    BoxCollider* Box(GameObject* go, Vec3 size, bool trigger = false) {
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
};

// The tolerance applies to each axis by itself, not to the distance between the points, so a
// failure names the axis that is off.
void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}
}  // namespace

// ---- world bounds ----

TEST_F(PhysicsFixture, BoxBoundsEncloseItsRotatedCornersUnderScaledParents) {
    struct Case {
        Vec3 parentScale, parentEuler, childEuler;
    };
    const Case cases[] = {
        {{2, 2, 2}, {0, 0, 0}, {0, 45, 0}},
        {{2, 1, 1}, {0, 0, 0}, {0, 45, 0}},  // non-uniform scale over a turned child
        {{1, 3, 0.5f}, {0, 30, 0}, {20, 45, 10}},
    };
    for (const Case& c : cases) {
        GameObject* parent = Make("parent", {10, 1, -4});
        parent->transform().SetLocalScale(c.parentScale);
        parent->transform().SetLocalEulerAngles(c.parentEuler);
        GameObject* child = Make("child", {1, 0, 2}, &parent->transform());
        child->transform().SetLocalEulerAngles(c.childEuler);
        BoxCollider* box = Box(child, {2, 1, 3});
        box->center = {0.5f, 0, 0};
        // The limits start far outside the scene and the wrong way round, so the first corner
        // replaces both of them.
        Vec3 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick the sign on x, y and z, using half of the size {2, 1,
            // 3}. For i = 5 (binary 101) the offset is (1, -0.5, 1.5), and with the centre added
            // the corner is (1.5, -0.5, 1.5).
            Vec3 corner = box->center + Vec3(i & 1 ? 1 : -1, i & 2 ? 0.5f : -0.5f, i & 4 ? 1.5f : -1.5f);
            // The corner goes through the full transform before the minimum and maximum are taken;
            // turning only the lowest and highest corner would give a box that is too small.
            Vec3 w = child->transform().TransformPoint(corner);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        Bounds b = box->bounds();
        ExpectVec(b.min(), lo);
        ExpectVec(b.max(), hi);
        ExpectVec(b.center, (lo + hi) * 0.5f);
        ExpectVec(b.size(), hi - lo);
    }
}

// A sphere stays round under uneven scale, and a capsule's bounds follow the axis it lies along
// after the object's rotation.
TEST_F(PhysicsFixture, RoundShapesScaleByTheirParents) {
    GameObject* parent = Make("parent", {0, 2, 5});
    parent->transform().SetLocalScale({1, 3, 2});
    auto* sphere = Make("ball", {0, 0, 0}, &parent->transform())->AddComponent<SphereCollider>();
    sphere->center = {0, 1, 0};
    sphere->radius = 0.5f;
    Bounds b = sphere->bounds();
    // The local centre is scaled by the parent too: y is 2 + 3 * 1 = 5.
    ExpectVec(b.center, {0, 5, 5});
    ExpectVec(b.extents, {1.5f, 1.5f, 1.5f});  // the largest axis scale wins

    GameObject* turned = Make("turned", {0, 0, 0});
    turned->transform().SetLocalEulerAngles({0, 90, 0});  // the capsule's z axis now runs along x
    auto* cap = turned->AddComponent<CapsuleCollider>();
    cap->direction = 2;
    cap->radius = 0.5f;
    // The height includes both round ends, so half of it, 2, is the reach along the axis, and the
    // radius 0.5 is the reach across it.
    cap->height = 4.0f;
    ExpectVec(cap->bounds().extents, {2.0f, 0.5f, 0.5f});
}

// ---- triggers ----

TEST_F(PhysicsFixture, TriggerEntersOncePerEntryOnBothSidesAndExitsOnLeaving) {
    GameObject* coin = Make("coin", {0, 0, 10});
    Box(coin, {1, 1, 1}, true);
    auto* coinLog = coin->AddComponent<TriggerLog>();
    GameObject* runner = Make("runner", {0, 0, 0});
    runner->AddComponent<SphereCollider>()->radius = 0.5f;
    runner->AddComponent<Rigidbody>();
    auto* runnerLog = runner->AddComponent<TriggerLog>();

    Steps(2);
    EXPECT_TRUE(coinLog->enters.empty());
    // The sphere now reaches z 9.7, past the coin's front face at 9.5.
    runner->transform().SetPosition({0, 0, 9.2f});
    Steps(5);  // stays inside: nothing more
    EXPECT_EQ(coinLog->enters, std::vector<std::string>{"runner"});
    EXPECT_EQ(runnerLog->enters, std::vector<std::string>{"coin"});
    // The pair counts as one contact although two objects heard of it.
    EXPECT_EQ(world.contactCount(), 1u);
    // The sphere's near side is at 11.5, beyond the coin's back face at 10.5, so the contact ends
    // and each side gets one exit.
    runner->transform().SetPosition({0, 0, 12});
    Steps(3);
    EXPECT_EQ(coinLog->exits, std::vector<std::string>{"runner"});
    EXPECT_EQ(runnerLog->exits, std::vector<std::string>{"coin"});
    runner->transform().SetPosition({0, 0, 10});
    Steps(2);
    // A new entry after an exit is reported again; the two entries are the one at 9.2 and the one
    // at 10.
    EXPECT_EQ(coinLog->enters.size(), 2u);
    EXPECT_EQ(runnerLog->enters.size(), 2u);
}

// Switching off an object or a collider drops its contact without an exit call, and switching it
// on again while still inside counts as a new entry.
TEST_F(PhysicsFixture, DeactivatedOrDisabledWhileInsideLeavesSilentlyAndEntersAgain) {
    GameObject* coin = Make("coin", {0, 0, 0});
    BoxCollider* coinBox = Box(coin, {1, 1, 1}, true);
    auto* coinLog = coin->AddComponent<TriggerLog>();
    GameObject* runner = Make("runner", {0, 0, 0.5f});
    // No Rigidbody is added: a character controller is enough of a body to set off a static
    // trigger.
    runner->AddComponent<CharacterController>()->center = {0, 0, 0};
    Steps(1);
    // The counts below build on this first entry, so the test stops here if it is missing.
    ASSERT_EQ(coinLog->enters.size(), 1u);

    runner->SetActive(false);
    // Steps run while the runner is off, so the world has a chance to drop the pair before it
    // comes back.
    Steps(2);
    runner->SetActive(true);
    Steps(2);
    coinBox->SetEnabled(false);
    Steps(2);
    coinBox->SetEnabled(true);
    Steps(2);
    // One entry at the start, one after the runner's return and one after the box's return.
    EXPECT_EQ(coinLog->enters.size(), 3u);
    EXPECT_TRUE(coinLog->exits.empty());
}

// A pair reports when at least one side is a trigger, at least one side has a body and their
// layers are not set to ignore each other. The cases leave out one condition at a time.
TEST_F(PhysicsFixture, WhichPairsReportTriggers) {
    LayerMask::SetLayerName(8, "Player");
    LayerMask::SetLayerName(9, "Item");
    // Ignoring 8 against 9 must not affect 8 against other layers, which the last case checks with
    // layer 0.
    Physics::IgnoreLayerCollision(8, 9);
    // None stands for an object with a collider but neither a Rigidbody nor a character
    // controller, that is, a static one.
    enum Body { None, Rigid, Controller };
    struct Case {
        const char* what;
        bool aTrigger;
        Body aBody;
        bool bTrigger;
        Body bBody;
        int aLayer, bLayer;
        bool fires;
    };
    const Case cases[] = {
        {"trigger vs body", true, None, false, Rigid, 0, 0, true},
        {"trigger body vs static trigger", true, Rigid, true, None, 0, 0, true},
        {"trigger vs character", true, None, false, Controller, 0, 0, true},
        {"trigger vs static solid", true, None, false, None, 0, 0, false},
        {"two solids", false, Rigid, false, Rigid, 0, 0, false},
        {"ignored layers", true, None, false, Rigid, 8, 9, false},
        {"other layers", true, None, false, Rigid, 8, 0, true},
    };
    for (const Case& c : cases) {
        GameObject* a = Make("a", {0, 0, 100});
        // The offset (0.3, 0.2, 0.4) is less than half the unit box on each axis, so b's centre
        // lies inside a. A missing event therefore comes from the pairing rules and not from the
        // geometry.
        GameObject* b = Make("b", {0.3f, 0.2f, 100.4f});
        a->SetLayer(c.aLayer);
        b->SetLayer(c.bLayer);
        Box(a, {1, 1, 1}, c.aTrigger);
        if (c.aBody == Rigid) a->AddComponent<Rigidbody>();
        // In this case bTrigger is not read, because the controller brings its own solid shape and
        // no sphere is added.
        if (c.bBody == Controller) {
            b->AddComponent<CharacterController>()->center = {0, 0, 0};  // the capsule is the collider
        } else {
            b->AddComponent<SphereCollider>()->isTrigger = c.bTrigger;
            if (c.bBody == Rigid) b->AddComponent<Rigidbody>();
        }
        auto* log = a->AddComponent<TriggerLog>();
        Steps(1);
        EXPECT_EQ(log->enters.size(), c.fires ? 1u : 0u) << c.what;
        // Every case uses the same spot, so both objects are switched off here; otherwise the next
        // pair would also meet this one.
        a->SetActive(false);
        b->SetActive(false);
    }
}

// The gate fills z 9.9 to 10.1 and the runner starts at 7.4. With steps of 5 it goes from 7.4 to
// 12.4, so no end position touches the gate, and the entry has to come from the path between two
// steps. A jump of 20 is not treated as such a path.
TEST_F(PhysicsFixture, AFastCapsuleTouchesAThinTriggerItWouldSkipButATeleportDoesNot) {
    struct Case {
        float step;
        int wantEnters;
    } cases[] = {{0.5f, 1}, {5.0f, 1}, {20.0f, 0}};  // slow, one long frame at sprint speed, a teleport
    for (const Case& c : cases) {
        GameObject* gate = Make("Gate", {0, 1, 10});
        Box(gate, {3, 2, 0.2f}, true);
        auto* log = gate->AddComponent<TriggerLog>();
        GameObject* runner = Make("Runner", {0, 0, 7.4f});
        runner->AddComponent<CharacterController>()->center = {0, 1, 0};
        // This step runs with the runner still at 7.4, so its first move starts from a place the
        // world has already seen.
        Steps(1);
        // Eight moves take even the slowest runner past the gate: 7.4 + 8 * 0.5 = 11.4.
        for (int i = 0; i < 8; ++i) {
            runner->transform().AddPositionAxis(Axis::Z, c.step);
            Steps(1);
        }
        EXPECT_EQ(static_cast<int>(log->enters.size()), c.wantEnters) << "step " << c.step;
        // The next case puts its gate at the same place, so this pair must be gone before it
        // starts.
        GameObject::Destroy(gate);
        GameObject::Destroy(runner);
        Steps(1);
    }
}

// Colliders on children belong to the body above them. The child can meet other objects' triggers,
// but it must not meet its own body.
TEST_F(PhysicsFixture, PartsOfOneBodyNeverTriggerEachOther) {
    GameObject* runner = Make("runner", {0, 0, 0});
    runner->AddComponent<CharacterController>();
    auto* runnerLog = runner->AddComponent<TriggerLog>();
    GameObject* sphere = Make("sphere", {0, 1, 1}, &runner->transform());
    sphere->AddComponent<SphereCollider>()->isTrigger = true;
    auto* sphereLog = sphere->AddComponent<TriggerLog>();
    // The barrier begins at z 1, exactly where the sphere's centre is, so the two overlap whatever
    // the sphere's radius.
    GameObject* barrier = Make("barrier", {0, 1, 1.5f});
    Box(barrier, {1, 1, 1}, true);
    Steps(1);
    // This holds for two reasons: the runner does not meet its own child, and the child's meeting
    // with the barrier is not passed up to the parent.
    EXPECT_TRUE(runnerLog->enters.empty());
    // The child sphere rides with the runner's body, so it meets the static barrier trigger.
    EXPECT_EQ(sphereLog->enters, std::vector<std::string>{"barrier"});
}

// The near misses here have bounds that overlap, so a test on bounds alone would report them.
TEST_F(PhysicsFixture, ExactShapesDecideOverlapNotTheirBounds) {
    struct Case {
        const char* what;
        Vec3 boxEuler;
        int otherKind;  // 0 box, 1 sphere, 2 capsule along z
        Vec3 otherPos;
        bool fires;
    };
    // Box a turned by 45 degrees covers |x| + |z| <= 0.707. The near corner of b at (0.6, 0.6)
    // adds up to 1.2 and misses, while the point (0.5, 0) of the second b is inside. For the
    // sphere at (0.9, 0.9), the box corner at (0.5, 0.5) is 0.566 away, more than the radius 0.5.
    const Case cases[] = {
        {"turned boxes whose bounds overlap", {0, 45, 0}, 0, {1.1f, 0, 1.1f}, false},
        {"turned boxes that touch", {0, 45, 0}, 0, {1.0f, 0, 0.3f}, true},
        {"sphere off a box corner", {0, 0, 0}, 1, {0.9f, 0, 0.9f}, false},
        {"sphere on a box face", {0, 0, 0}, 1, {0.9f, 0, 0}, true},
        {"capsule end at a box corner", {0, 0, 0}, 2, {0.85f, 0, 2.35f}, true},
        {"capsule end off a box corner", {0, 0, 0}, 2, {0.9f, 0, 2.4f}, false},
    };
    for (const Case& c : cases) {
        GameObject* a = Make("a", {0, 0, 50});
        a->transform().SetLocalEulerAngles(c.boxEuler);
        Box(a, {1, 1, 1}, true);
        auto* log = a->AddComponent<TriggerLog>();
        GameObject* b = Make("b", c.otherPos + Vec3(0, 0, 50));
        // The box a is a static trigger, so b has to bring the body, or no case would report
        // anything.
        b->AddComponent<Rigidbody>();
        if (c.otherKind == 0) Box(b, {1, 1, 1});
        if (c.otherKind == 1) b->AddComponent<SphereCollider>()->radius = 0.5f;
        if (c.otherKind == 2) {
            auto* cap = b->AddComponent<CapsuleCollider>();
            cap->direction = 2;
            cap->radius = 0.5f;
            // With radius 0.5 the end sphere's centre is 1.5 from the middle. At z 2.35 it sits at
            // 0.85, and the box corner is then 0.495 away, just within the radius; at 2.4 it is
            // 0.566 away.
            cap->height = 4.0f;  // reaches 2 units each way along z
        }
        Steps(1);
        EXPECT_EQ(log->enters.size(), c.fires ? 1u : 0u) << c.what;
        a->SetActive(false);
        b->SetActive(false);
    }
}

// Hooks change the scene while calls are still being delivered. Contacts already found must still
// be heard once each, and removed colliders must leave no contact behind.
TEST_F(PhysicsFixture, HooksMayDeactivateOrDestroyDuringDelivery) {
    // The coin vanishes when touched, as pickups do; the runner must not hear from it after.
    struct Vanish : Component {
        void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
    };
    GameObject* runner = Make("runner", {0, 0, 0});
    runner->AddComponent<CharacterController>()->center = {0, 0, 0};
    auto* runnerLog = runner->AddComponent<TriggerLog>();
    for (int i = 0; i < 3; ++i) {
        GameObject* coin = Make("coin", {0, 0, 0.2f * static_cast<float>(i)});
        Box(coin, {0.5f, 0.5f, 0.5f}, true);
        coin->AddComponent<Vanish>();
    }
    struct Destroyer : Component {
        // This destroys the collider component and not its object, so the runner and its log
        // survive and can be read below.
        void OnTriggerEnter(Collider& other) override { GameObject::Destroy(&other); }
    };
    GameObject* mine = Make("mine", {0, 0, -0.3f});
    Box(mine, {0.5f, 0.5f, 0.5f}, true);
    mine->AddComponent<Destroyer>();
    // The contacts are made at once; the further steps would show a repeated call or a contact
    // left over.
    Steps(3);
    // The coins are inactive and the runner has lost its controller, so no pair is left.
    EXPECT_EQ(world.contactCount(), 0u);
    EXPECT_EQ(runnerLog->enters.size(), 4u);  // three coins and the mine, each heard once
    EXPECT_EQ(runner->GetComponent<CharacterController>(), nullptr);  // the mine removed it
}

// ---- layers ----

TEST_F(PhysicsFixture, LayerNamesAndCollisionMatrix) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Invincible"), -1);
    EXPECT_TRUE(LayerMask::SetLayerName(10, "Invincible"));
    EXPECT_EQ(LayerMask::NameToLayer("Invincible"), 10);
    EXPECT_EQ(LayerMask::LayerToName(10), "Invincible");
    // A name that is not known adds no bit, so the result here is 1 + 1024 = 1025.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Invincible", "Nope"}), (1u << 0) | (1u << 10));
    {
        // Both calls are refused with an error each: the first name is already in use on layer 10,
        // and 32 is past the last layer.
        LogCapture cap;
        EXPECT_FALSE(LayerMask::SetLayerName(11, "Invincible"));
        EXPECT_FALSE(LayerMask::SetLayerName(32, "Far"));
        EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
    }
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    Physics::IgnoreLayerCollision(10, 3);
    // Set as (10, 3), read as (3, 10), and later cleared in the swapped order, so the order of the
    // two layers must not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 10));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 10));
    Physics::IgnoreLayerCollision(3, 10, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 3));
}

// ---- ray casts ----

TEST_F(PhysicsFixture, RaycastFindsTheNearestSolidColliderOnTheMask) {
    LayerMask::SetLayerName(9, "Item");
    Box(Make("ground", {0, -0.5f, 0}), {10, 1, 10});
    GameObject* ramp = Make("ramp", {0, 0, 20});
    ramp->transform().SetLocalEulerAngles({-30, 0, 0});
    Box(ramp, {4, 1, 10});
    // The coin lies right in the way of the first ray, between y 0.5 and 1.5, so that ray's
    // distance of 5 also shows that it passed through.
    Box(Make("coin", {0, 1, 0}), {1, 1, 1}, true);  // triggers are not hit
    GameObject* item = Make("item", {2, 1, 0});
    item->SetLayer(9);
    Box(item, {1, 1, 1});
    Make("ball", {-2, 1, 0})->AddComponent<SphereCollider>();
    struct Case {
        const char* what;
        Vec3 origin, dir;
        uint32_t mask;
        const char* hitName;
        float distance;
    };
    // The direction need not have unit length: with {0, -2, 0} the distance is still 3.5 world
    // units. A ray that starts inside a collider does not hit that collider. On the ramp the
    // surface above the centre is 0.5 / cos(30) = 0.577 up, so the distance is 9.423.
    const Case cases[] = {
        {"down onto the ground", {0, 5, 0}, {0, -1, 0}, Physics::DefaultRaycastLayers, "ground", 5.0f},
        {"down onto an item", {2, 5, 0}, {0, -2, 0}, Physics::DefaultRaycastLayers, "item", 3.5f},
        {"item masked out", {2, 5, 0}, {0, -1, 0}, ~LayerMask::GetMask({"Item"}), "ground", 5.0f},
        {"onto the ball", {-2, 5, 0}, {0, -1, 0}, Physics::AllLayers, "ball", 3.5f},
        {"too short", {0, 5, 0}, {0, -1, 0}, Physics::AllLayers, nullptr, 0},
        {"from inside the ground", {0, -0.5f, 0}, {0, -1, 0}, Physics::AllLayers, nullptr, 0},
        {"onto the ramp centre", {0, 10, 20}, {0, -1, 0}, Physics::AllLayers, "ramp", 10.0f - 0.5f / std::cos(glm::radians(30.0f))},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The limit of 4 ends one unit above the ground, which is 5 below the origin of that ray.
        float maxDist = std::string(c.what) == "too short" ? 4.0f : 100.0f;
        bool got = Physics::Raycast(c.origin, c.dir, maxDist, hit, c.mask);
        ASSERT_EQ(got, c.hitName != nullptr) << c.what;
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.hitName) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        ExpectVec(hit.point, c.origin + glm::normalize(c.dir) * c.distance, 1e-3f);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 20}, {0, -1, 0}, 100.0f, hit));
    // The normal leans with the ramp, so its y part is cos(30) = 0.866.
    EXPECT_NEAR(hit.normal.y, std::cos(glm::radians(30.0f)), 1e-4f);
    // A zero direction gives no ray, and the call reports a miss.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 0}, 10.0f, hit));
}

// ---- the character capsule ----

namespace {
// Adds a runner capsule, scenery and a simple mover. The tests build the floor first, then the
// runner, and mostly let it settle for a few frames before they measure.
struct CapsuleFixture : PhysicsFixture {
    CharacterController* cc = nullptr;
    // The vertical speed lives on between Walk calls, so a fall may be split over several of them.
    // A test that places a new runner or moves it back has to clear this.
    float vy = 0.0f;
    static constexpr int kRunnerLayer = 8;

    CharacterController* Runner(Vec3 pos) {
        GameObject* go = Make("runner", pos);
        go->SetLayer(kRunnerLayer);
        cc = go->AddComponent<CharacterController>();
        cc->SetRadius(0.3f);
        cc->SetHeight(1.8f);
        // The centre is half the height up, which puts the bottom of the capsule at the object's
        // own position. Feet depends on this, so a change of height needs a matching centre.
        cc->center = {0, 0.9f, 0};
        return cc;
    }
    Vec3 Feet() const { return cc->transform().position(); }
    // Moves as the runner does: a horizontal velocity, gravity (20) while airborne.
    CollisionFlags Walk(Vec3 velocity, int frames) {
        CollisionFlags last = CollisionFlags::None;
        for (int i = 0; i < frames; ++i) {
            // The step comes first, so that deltaTime and the move belong to the same frame.
            engine.Step();
            float dt = Time::deltaTime();
            // Standing clears the speed, but an upward speed is kept so that a rise is not
            // cancelled on its first frame. Airborne, a step of 1/60 s adds -0.333.
            vy = cc->isGrounded() && vy <= 0.0f ? 0.0f : vy - 20.0f * dt;
            last = cc->Move((velocity + Vec3(0, vy, 0)) * dt);
        }
        // These are the flags of the last frame alone; a touch on an earlier frame does not show.
        return last;
    }
    // Height of the solid surface under (x, z), found by a ray that skips the runner.
    float SurfaceY(float x, float z) {
        RaycastHit hit;
        // An EXPECT is used because a fatal assertion cannot return from a function that has a
        // result. The ray covers y 50 down to -50.
        EXPECT_TRUE(Physics::Raycast({x, 50, z}, {0, -1, 0}, 100.0f, hit, ~(1u << kRunnerLayer)));
        return hit.point.y;
    }
    // A box whose top face starts at height 0 at z = startZ and climbs at `degrees`.
    GameObject* Ramp(float startZ, float degrees, float length) {
        GameObject* go = Make("ramp", {0, 0, 0});
        go->transform().SetLocalEulerAngles({-degrees, 0, 0});
        // The box is turned about its centre first, and the offset of its low top edge is then
        // taken out of the position. At 0 degrees the edge is (0, 0.5, -length / 2) and the centre
        // lands at (0, -0.5, startZ + length / 2).
        Vec3 lowTopEdge = go->transform().rotation() * Vec3(0, 0.5f, -length / 2);
        go->transform().SetLocalPosition(Vec3(0, 0, startZ) - lowTopEdge);
        Box(go, {6, 1, length});
        return go;
    }
    void Ground(float fromZ, float toZ, float topY = 0.0f) {
        // The box is 1 thick, so its centre is 0.5 below the wanted top: Ground(8, 30, -3) is
        // centred at (0, -3.5, 19) and 22 long.
        Box(Make("ground", {0, topY - 0.5f, (fromZ + toZ) / 2}), {10, 1, toZ - fromZ});
    }
};
}  // namespace

TEST_F(CapsuleFixture, FallsOntoAFlatBoxAndStandsOnItsTop) {
    Ground(-10, 10);
    Runner({0, 2, 0});
    // A fall of 2 units at 20 per second squared takes about 0.45 s, or 27 frames, so the
    // remaining frames are spent standing.
    Walk({0, 0, 0}, 60);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
    EXPECT_NEAR(Feet().y, 0.0f, 1e-3f);
    // Standing still with no vertical motion keeps it grounded where it is.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(HasFlag(cc->Move({0, 0, 0}), CollisionFlags::Below));
    EXPECT_NEAR(Feet().y, 0.0f, 1e-3f);
    cc->Move({0, 0, 0.1f});
    // The velocity is the move divided by the frame time: 0.1 in 1/60 s gives 6 units a second.
    EXPECT_NEAR(cc->velocity().z, 0.1f * 60.0f, 1e-2f);
    EXPECT_NEAR(cc->velocity().y, 0.0f, 1e-2f);
}

TEST_F(CapsuleFixture, WalksUpAGentleSlopeFollowingItsSurfaceAndStandsOnIt) {
    Ground(-10, 5);
    Ramp(5, 15, 20);
    Runner({0, 0, 0});
    Walk({0, 0, 0}, 5);
    // The round bottom touches the slope beside its lowest point, so the feet hang above the
    // surface straight below: 0.3 * (1.0353 - 1) is about 0.011.
    float climbDrop = 0.3f * (1 / std::cos(glm::radians(15.0f)) - 1);  // a sphere on a tilted plane
    auto climbTo = [&](float z) {
        // The guard ends the loop if the runner gets stuck. At 8 units a second, 400 frames would
        // carry it over 53 units, far more than needed.
        for (int guard = 0; Feet().z < z && guard < 400; ++guard) {
            Walk({0, 0, 8}, 1);
            ASSERT_TRUE(cc->isGrounded()) << "at z " << Feet().z;
            EXPECT_NEAR(Feet().y, SurfaceY(0, Feet().z), climbDrop + 0.02f) << "at z " << Feet().z;
        }
    };
    climbTo(15);
    // Stopping on the slope: it neither slides nor sinks.
    Vec3 still = Feet();
    Walk({0, 0, 0}, 30);
    EXPECT_TRUE(cc->isGrounded());
    ExpectVec(Feet(), still, 0.02f);
    climbTo(24);
    // At z 24 the ramp has climbed 19 * tan(15), about 5.09; it ends near z 24.3, so the runner is
    // still on it.
    EXPECT_GT(Feet().y, 5.0f);
}

TEST_F(CapsuleFixture, TooSteepASlopeIsAWall) {
    Ground(-10, 5);
    Ramp(5, 60, 10);
    Runner({0, 0, 0});
    // Unblocked, 90 frames at 8 units a second would reach z 12, so an end before 5 means the
    // slope held it.
    CollisionFlags f = Walk({0, 0, 8}, 90);
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Sides));
    EXPECT_LT(Feet().y, 0.3f);
    EXPECT_LT(Feet().z, 5.0f);
}

TEST_F(CapsuleFixture, WalkingOffAnEdgeFallsUntilTheGroundBelow) {
    Ground(-10, 5);
    Ground(8, 30, -3);
    Runner({0, 0, 0});
    Walk({0, 0, 0}, 5);
    ASSERT_TRUE(cc->isGrounded());
    // At 5.3 the capsule is a full radius past the edge and has nothing beneath it. Between 5 and
    // 5.3 it may still rest on the edge, so grounding is checked only before 5.
    while (Feet().z < 5.0f + 0.3f) {
        Walk({0, 0, 6}, 1);
        if (Feet().z < 5.0f) {
            ASSERT_TRUE(cc->isGrounded()) << "at z " << Feet().z;
        }
    }
    Walk({0, 0, 6}, 2);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(Feet().y, 0.0f);
    Walk({0, 0, 6}, 60);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Feet().y, -3.0f, 1e-3f);
}

TEST_F(CapsuleFixture, WallsStopTheMotionIntoThemAndLetItSlideAlong) {
    Ground(-10, 20);
    Box(Make("wall", {0, 1, 3}), {2, 2, 1});  // front face at z 2.5, sides at x +-1
    Runner({0, 0, 0});
    Walk({0, 0, 0}, 5);
    CollisionFlags f = Walk({0, 0, 6}, 40);
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Sides));
    // The centre stops one radius short of the face, although 40 frames would have covered 4
    // units.
    EXPECT_NEAR(Feet().z, 2.5f - 0.3f, 1e-3f);
    float x0 = Feet().x;
    Walk({3, 0, 6}, 10);  // sliding sideways along the face
    EXPECT_NEAR(Feet().z, 2.5f - 0.3f, 1e-3f);
    // The sideways part is kept whole: 3 units a second for 10 frames is 0.5.
    EXPECT_NEAR(Feet().x, x0 + 3 * 10 / 60.0f, 1e-3f);
    Walk({3, 0, 6}, 40);  // past its side it goes on
    EXPECT_GT(Feet().z, 3.5f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CapsuleFixture, RunsOverTheSeamsOfAFloorLaidInBlocksFarFromTheOrigin) {
    // Street blocks end to end, as the track lays them: starts summed in floats (129.5 and 56.8
    // leave dust in the seams), far from the origin where floats are coarse.
    float z = -3.0f;
    // The blocks are added one by one, not multiplied out, to gather the same rounding that a long
    // run would.
    for (float len : {35.0f, 129.5f, 56.8f, 56.8f}) z += len;
    while (z < 1590.0f) z += 45.0f;
    const float first = z;
    std::vector<float> seams;
    for (float len : {30.0f, 40.0f, 40.0f, 15.0f, 56.8f, 20.0f}) {
        GameObject* block = Make("block", {0, 0, z});
        GameObject* ground = Make("ground", {0, 0, 0}, &block->transform());
        // The centre is moved half a length forward, so the box begins at its block's origin and
        // its top lies at height 0.
        Box(ground, {13, 1, len})->center = {0, -0.5f, len * 0.5f};
        z += len;
        seams.push_back(z);
    }
    // The last entry is the end of the floor and not a joint between two blocks.
    seams.pop_back();
    Runner({0, 0, first + 1.0f});
    cc->SetHeight(1.6f);
    cc->center = {0, 0.8f, 0};
    for (float speed : {9.0f, 14.0f, 20.0f}) {
        cc->transform().SetPosition({0, 0, first + 1.0f});
        vy = 0.0f;
        // As the runner does: feet clamped to the street's level, no gravity while grounded.
        for (int i = 0; i < static_cast<int>((z - first - 6.0f) / speed * 60.0f); ++i) {
            engine.Step();
            if (Feet().y < 0.0f) cc->transform().SetPositionAxis(Axis::Y, 0.0f);
            // Unlike Walk, this clears the speed whenever the capsule is grounded, whatever its
            // sign.
            vy = cc->isGrounded() ? 0.0f : vy - 20.0f * Time::deltaTime();
            cc->Move(Vec3(0, vy, speed) * Time::deltaTime());
        }
        // The frame count covers the floor's length less 6 units, starting 1 unit in, so an
        // unhindered runner ends about 5 units before the floor does.
        EXPECT_GT(Feet().z, z - 6.0f) << speed;  // never held at a seam
        EXPECT_NEAR(Feet().y, 0.0f, 0.02f) << speed;
    }
    // Grounded just before each seam, steps of 14 units a second carry the capsule over it.
    for (float seam : seams)
        for (float start = seam - 0.9f; start < seam - 0.3f; start += 0.01f) {
            cc->transform().SetPosition({0, 0, start});
            // Four moves of 14 / 60 add up to 0.933, more than the largest gap of 0.9, so every
            // start must get past the seam.
            for (int i = 0; i < 4; ++i) cc->Move({0, 0, 14.0f / 60.0f});
            ASSERT_GT(Feet().z, seam) << "seam " << seam << " from " << start;
        }
}

TEST_F(CapsuleFixture, StepsUpLowEdgesButNotHighOnes) {
    for (float h : {0.2f, 0.5f}) {
        // This local name hides the fixture's physics world inside the loop.
        GameObject* world = Make("course", {0, 0, 0});
        Box(Make("ground", {0, -0.5f, 0}, &world->transform()), {10, 1, 40});
        Box(Make("kerb", {0, h / 2, 14}, &world->transform()), {4, h, 20});  // from z 4 on
        Runner({0, 0, 0});
        // The previous runner's vertical speed must not carry over to this one.
        vy = 0;
        Walk({0, 0, 0}, 3);
        Walk({0, 0, 6}, 90);
        // The limit is read from the controller, so the expectation follows its step offset.
        bool climbed = h <= cc->stepOffset;
        // In 90 frames a free runner covers 9 units and the kerb starts at z 4, so getting past 6
        // means it stepped up.
        EXPECT_EQ(Feet().z > 6.0f, climbed) << "height " << h;
        EXPECT_NEAR(Feet().y, climbed ? h : 0.0f, 0.02f) << "height " << h;
        // Course and runner are switched off, so that the second height is tried without the first
        // one's kerb in the way.
        world->SetActive(false);
        cc->gameObject().SetActive(false);
    }
}

TEST_F(CapsuleFixture, ACeilingStopsARise) {
    Ground(-10, 10);
    Box(Make("roof", {0, 2.5f, 0}), {4, 1, 4});  // underside at 2
    Runner({0, 0, 0});
    Walk({0, 0, 0}, 3);
    CollisionFlags f = cc->Move({0, 0.5f, 0});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
    EXPECT_FALSE(cc->isGrounded());
    // The top of the capsule starts at 1.8 below a roof at 2, so 0.2 of the requested 0.5 is made.
    EXPECT_NEAR(Feet().y, 2.0f - 1.8f, 1e-3f);
}

TEST_F(CapsuleFixture, RadiusAndHeightChangesTakeEffectAtOnce) {
    Ground(-10, 20);
    Box(Make("barrier", {0, 1.5f, 4}), {4, 1, 0.5f});  // its underside at 1
    Box(Make("wall", {1.5f, 1, -4}), {2, 2, 2});       // its face at x 0.5
    Runner({0, 0, -4});
    Walk({0, 0, 0}, 3);
    // The wider capsule now reaches x 0.8 and overlaps the wall's face at 0.5. The bounds are read
    // before any move or step, so the change cannot wait for one.
    cc->SetRadius(0.8f);
    EXPECT_NEAR(cc->bounds().extents.x, 0.8f, 1e-5f);
    // Even a zero move resolves the overlap, pushing the centre to 0.5 - 0.8 = -0.3.
    EXPECT_TRUE(HasFlag(cc->Move({0, 0, 0}), CollisionFlags::Sides));  // pushed out of the wall
    EXPECT_NEAR(Feet().x, 0.5f - 0.8f, 1e-3f);
    cc->SetRadius(0.3f);

    Walk({0, 0, 6}, 90);
    EXPECT_LT(Feet().z, 4.0f);  // standing tall it runs into the barrier
    cc->SetHeight(0.9f);        // sliding: half as tall
    // The centre comes down with the height; left at 0.9 the shorter capsule would hang above the
    // ground instead of keeping its feet in place.
    cc->center = {0, 0.45f, 0};
    EXPECT_NEAR(cc->bounds().extents.y, 0.45f, 1e-5f);
    Walk({0, 0, 6}, 30);
    // The capsule is now 0.9 tall under an underside at 1, and 30 frames give it 3 units to get
    // through.
    EXPECT_GT(Feet().z, 5.0f);
    {
        LogCapture cap;
        cc->SetRadius(-1.0f);
        EXPECT_TRUE(cap.Contains(LogLevel::Warning, "radius"));
    }
    // Whatever is done with the bad value, the radius in use must stay positive.
    EXPECT_GT(cc->radius(), 0.0f);
}

TEST_F(CapsuleFixture, AnInvalidDisplacementIsRefused) {
    Ground(-10, 10);
    Runner({0, 0, 0});
    Walk({0, 0, 0}, 3);
    LogCapture cap;
    // A NaN that reached the position would spread to every later result, so the move is reported
    // and the capsule stays where it was.
    cc->Move({std::nanf(""), 0, 1});
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "not a finite vector"));
    ExpectVec(Feet(), {0, 0, 0}, 1e-3f);
}
