// Objects, transforms, lifecycle order, destruction and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace eng;

namespace {
// Records every lifecycle call with the object's name.
struct Probe : Component {
    // Only the pointer is kept, so the vector must live longer than the component.
    explicit Probe(std::vector<std::string>* log) : log(log) {}
    std::vector<std::string>* log;
    void Say(const char* what) { log->push_back(gameObject().name() + ":" + what); }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

struct Ordered : Component {
    Ordered(std::vector<int>* out, int order) : out(out), order(order) {}
    std::vector<int>* out;
    int order;
    // The engine sorts by this value, and Update records the same value, so the output list shows
    // the sorted order directly.
    int executionOrder() const override { return order; }
    void Update() override { out->push_back(order); }
};
}  // namespace

TEST(Lifecycle, OrderOfHooksOverFrames) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still calls hooks
    Engine e;
    GameObject* a = e.CreateObject("A");
    a->AddComponent<Probe>(&log);
    // On an active object AddComponent runs Awake and OnEnable before it returns. Start waits for
    // the first Step.
    EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:OnEnable"}));
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
    log.clear();
    // The frame stepped while inactive adds nothing to the log. Turning the object on again brings
    // OnEnable but no second Awake or Start, since those run once per component.
    a->SetActive(false);
    e.Step();
    a->SetActive(true);
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate"}));
    log.clear();
    GameObject::Destroy(a);  // outside a frame there is no end of frame to wait for
    EXPECT_EQ(log, (std::vector<std::string>{"A:OnDisable", "A:OnDestroy"}));
}

TEST(Lifecycle, InactiveObjectAwakesOnFirstActivationAndStartsBeforeFirstUpdate) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still calls hooks
    Engine e;
    // The third argument creates the object inactive, so AddComponent below runs no hook at all,
    // and two frames leave the log empty.
    GameObject* b = e.CreateObject("B", nullptr, false);
    b->AddComponent<Probe>(&log);
    e.Step();
    e.Step();
    EXPECT_TRUE(log.empty());
    b->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"B:Awake", "B:OnEnable"}));
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"B:Awake", "B:OnEnable", "B:Start", "B:Update", "B:LateUpdate"}));
}

TEST(Lifecycle, ChildOfInactiveParentFollowsTheParent) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still calls hooks
    Engine e;
    GameObject* parent = e.CreateObject("P");
    GameObject* child = e.CreateObject("C", &parent->transform());
    child->AddComponent<Probe>(&log);
    // Drops the Awake and OnEnable written by AddComponent, so that the log holds only what the
    // parent's change causes.
    log.clear();
    // The child's own flag stays true. Only its state in the hierarchy changes, yet it still gets
    // OnDisable at once, before any Step.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"C:OnDisable"}));
    e.Step();
    EXPECT_EQ(log.size(), 1u);  // no Update while the parent is inactive
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateButStaysAwake) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still calls hooks
    Engine e;
    auto* p = e.CreateObject("D")->AddComponent<Probe>(&log);
    // Awake and OnEnable already ran inside AddComponent, so disabling adds OnDisable. Start has
    // not run yet and stays pending: the exact log after the first Step lacks it, and it appears
    // only after the component is enabled again.
    p->SetEnabled(false);
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"D:Awake", "D:OnEnable", "D:OnDisable"}));
    p->SetEnabled(true);
    e.Step();
    EXPECT_EQ(log.back(), "D:LateUpdate");
    EXPECT_NE(std::find(log.begin(), log.end(), "D:Start"), log.end());
}

TEST(Lifecycle, ExecutionOrderSortsUpdates) {
    std::vector<int> out;
    Engine e;
    // The orders are given unsorted, with -10 twice, to show that equal orders are both kept and
    // run. The result can't tell which of the two went first.
    for (int order : {5, -10, 0, 100, -10}) e.CreateObject("o")->AddComponent<Ordered>(&out, order);
    e.Step();
    EXPECT_EQ(out, (std::vector<int>{-10, -10, 0, 5, 100}));
}

TEST(Destruction, TakesEffectAtEndOfFrameAndRefsReadAbsent) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still calls hooks
    Engine e;
    GameObject* a = e.CreateObject("A");
    GameObject* child = e.CreateObject("Child", &a->transform());
    // The raw pointers a and child must not be used once the objects are gone. The refs can still
    // be asked, and read as false.
    Ref<GameObject> ra(a), rc(child);
    // Destroy called inside a frame only schedules the removal, so GetComponent on the victim
    // still finds its Probe right after. The victim must be set before the first Step, as Update
    // uses it without a check.
    struct Killer : Component {
        GameObject* victim;
        bool seenAlive = false;
        void Update() override {
            GameObject::Destroy(victim);
            seenAlive = victim->GetComponent<Probe>() != nullptr;  // still there this frame
        }
    };
    a->AddComponent<Probe>(&log);
    auto* k = e.CreateObject("K")->AddComponent<Killer>();
    k->victim = a;
    e.Step();
    EXPECT_TRUE(k->seenAlive);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);  // children go with their parent
    EXPECT_EQ(log.back(), "A:OnDestroy");
    EXPECT_EQ(e.Find("A"), nullptr);
}

TEST(Destruction, DelayedDestroyUsesGameTime) {
    Engine e;
    Ref<GameObject> r(e.CreateObject("X"));
    // At 60 frames per second the delay is 30 frames. The checks stand at 25 frames (about 0.42 s)
    // and 35 frames (about 0.58 s), clear of the exact boundary where rounding could decide.
    GameObject::Destroy(r.get(), 0.5f);
    for (int i = 0; i < 25; ++i) e.Step();
    EXPECT_TRUE(r);
    for (int i = 0; i < 10; ++i) e.Step();
    EXPECT_FALSE(r);
}

TEST(Transform, EulerAppliesZThenXThenY) {
    // z 90 turns +x to +y; then x 90 turns +y to +z; then y 90 turns +z to +x.
    Quat q = EulerToQuat({90, 90, 90});
    Vec3 v = q * Vec3(1, 0, 0);
    EXPECT_NEAR(v.x, 1, 1e-5);
    EXPECT_NEAR(v.y, 0, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
    // Several angle triples can describe one rotation, so e need not equal {30, 200, 10}. The test
    // asks that e survives another round trip and, below, that both triples turn the same vector
    // to the same place.
    Vec3 e = QuatToEuler(EulerToQuat({30, 200, 10}));
    Vec3 back = QuatToEuler(EulerToQuat(e));
    EXPECT_NEAR(back.x, e.x, 1e-3);
    Vec3 d1 = EulerToQuat({30, 200, 10}) * Vec3(0.3f, 0.5f, 0.8f);
    Vec3 d2 = EulerToQuat(e) * Vec3(0.3f, 0.5f, 0.8f);
    EXPECT_NEAR(glm::length(d1 - d2), 0, 1e-4);
}

TEST(Transform, WorldAndLocalThroughParents) {
    Engine e;
    GameObject* p = e.CreateObject("P");
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    p->transform().SetLocalScale(Vec3(2.0f));
    GameObject* c = e.CreateObject("C", &p->transform());
    c->transform().SetLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then the parent's position: (0, 0, 1) becomes (0, 0, 2),
    // then (2, 0, 0), then (12, 0, 0).
    Vec3 w = c->transform().position();  // forward of a parent turned 90° about y is +x, scaled 2
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    // A world position is converted to the parent's space. The parent sits at y 0 with scale 2, so
    // world y 4 is stored as local y 2.
    c->transform().SetPosition({10, 4, 0});
    EXPECT_NEAR(c->transform().localPosition().y, 2, 1e-4);
    c->transform().SetParent(nullptr);  // world pose kept
    EXPECT_NEAR(c->transform().position().y, 4, 1e-4);
    // Sets one world axis and must leave the others alone, so y is checked again.
    c->transform().SetPositionAxis(Axis::Z, 7);
    EXPECT_NEAR(c->transform().position().y, 4, 1e-4);
    EXPECT_NEAR(c->transform().position().z, 7, 1e-4);
}

TEST(Transform, FindByPathAndByNameAndTag) {
    Engine e;
    GameObject* root = e.CreateObject("Man");
    GameObject* bip = e.CreateObject("Bip001", &root->transform());
    GameObject* bone = e.CreateObject("Bone001", &bip->transform());
    bone->SetTag("Player");
    // The path starts at a child of the transform it is called on, so "Man" itself is not part of
    // it.
    EXPECT_EQ(root->transform().Find("Bip001/Bone001"), &bone->transform());
    EXPECT_EQ(root->transform().Find("Bip001/Nope"), nullptr);
    EXPECT_EQ(GameObject::Find("Bone001"), bone);
    EXPECT_EQ(GameObject::FindWithTag("Player"), bone);
    // The bone's own flag is untouched. Being under an inactive parent is enough to hide it from
    // the tag search.
    bip->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);  // only active objects are found
}

TEST(Messages, DeliveredByNameWithArgumentAndReceiverRules) {
    Engine e;
    LogCapture cap;
    Log::SetConsoleQuiet(true);
    struct Receiver : Component {
        int got = -1;
        // Handlers are registered by name at run time. Awake runs inside AddComponent, so the
        // handler is in place before the first SendMessage.
        void Awake() override { OnMessage("OnMessage", [this](const Value& v) { got = v.AsInt(); }); }
    };
    GameObject* go = e.CreateObject("Runner");
    auto* r = go->AddComponent<Receiver>();
    go->SendMessage("OnMessage", 7);
    EXPECT_EQ(r->got, 7);
    GameObject* other = e.CreateObject("Barrier");
    other->SendMessage("OnMessage", 7, SendMessageOptions::DontRequireReceiver);
    // This check has to come before the next call, which leaves out the option and does log an
    // error.
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    other->SendMessage("OnMessage", 7);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "OnMessage"));
    Log::SetConsoleQuiet(false);
}

TEST(Application, PauseAndQuitReachComponents) {
    Engine e;
    struct P : Component {
        std::vector<std::string> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto* p = e.CreateObject("S")->AddComponent<P>();
    // No Step is needed here: the pause, resume and quit hooks are all called directly from these
    // three calls.
    e.SendApplicationPause(true);
    e.SendApplicationPause(false);
    e.Quit();
    EXPECT_EQ(p->seen, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(e.quitRequested());
}
