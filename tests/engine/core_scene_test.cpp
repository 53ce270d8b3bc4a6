// Scenes by number: immediate and background loads, kept objects and kept singletons.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace eng;

namespace {
// A kept service: the first instance stays, a second one notices and removes itself.
struct Service : Component {
    static Service* instance;
    bool duplicate = false;
    void Awake() override {
        if (instance && instance != this) {
            duplicate = true;
            GameObject::Destroy(&gameObject());
            return;
        }
        instance = this;
        GameObject::DontDestroyOnLoad(&gameObject());
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
Service* Service::instance = nullptr;

void RegisterScenes(Engine& e, std::vector<int>& built) {
    for (int i : {0, 1, 2})
        e.scenes().Register(i, "S" + std::to_string(i), [&built, i](Engine& en) {
            built.push_back(i);
            en.CreateObject("Scene" + std::to_string(i) + "Root");
            en.CreateObject("Service")->AddComponent<Service>();
        });
}
}  // namespace

TEST(Scenes, LoadByNumberReplacesObjectsAndKeepsTheKeptOnes) {
    Engine e;
    std::vector<int> built;
    RegisterScenes(e, built);
    ASSERT_TRUE(e.scenes().LoadScene(0));
    EXPECT_EQ(e.scenes().activeSceneIndex(), 0);
    Service* first = Service::instance;
    ASSERT_NE(first, nullptr);
    Ref<GameObject> oldRoot(e.Find("Scene0Root"));

    struct Loader : Component {
        void Update() override { engine().scenes().LoadScene(1); }
    };
    e.Find("Scene0Root")->AddComponent<Loader>();
    e.Step();  // the load requested in Update happens at the end of the frame
    EXPECT_EQ(e.scenes().activeSceneIndex(), 1);
    EXPECT_FALSE(oldRoot);
    EXPECT_NE(e.Find("Scene1Root"), nullptr);
    EXPECT_EQ(Service::instance, first);  // the kept service survived...
    int services = 0;  // ...and the scene's second copy removed itself
    for (GameObject* g : e.FindGameObjectsWithTag("Untagged"))
        if (g->name() == "Service") ++services;
    EXPECT_EQ(services, 1);
    EXPECT_EQ(built, (std::vector<int>{0, 1}));
}

TEST(Scenes, DuplicateRemovingItselfInAwakeDuringABuildIsSafe) {
    Engine e;
    Service::instance = nullptr;
    e.CreateObject("Service")->AddComponent<Service>();
    Service* first = Service::instance;
    // Outside any frame and outside a scene build: the duplicate's own Awake asks to go.
    auto* dup = e.CreateObject("Service")->AddComponent<Service>();
    EXPECT_TRUE(dup->duplicate);
    e.Step();
    EXPECT_EQ(e.FindGameObjectsWithTag("Untagged").size(), 1u);
    std::vector<int> built;
    RegisterScenes(e, built);
    e.scenes().LoadScene(0);  // the scene's copy is gone as soon as the load returns
    EXPECT_EQ(Service::instance, first);
    int services = 0;
    for (GameObject* g : e.FindGameObjectsWithTag("Untagged"))
        if (g->name() == "Service") ++services;
    EXPECT_EQ(services, 1);
}

TEST(Scenes, BackgroundLoadSwitchesAFrameOrMoreLater) {
    Engine e;
    std::vector<int> built;
    RegisterScenes(e, built);
    e.scenes().LoadScene(2);
    auto op = e.scenes().LoadSceneAsync(1);
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) e.Step();
    EXPECT_EQ(e.scenes().activeSceneIndex(), 2);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    e.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(e.scenes().activeSceneIndex(), 1);
}

TEST(Scenes, UnknownNumberIsAnErrorAndChangesNothing) {
    Engine e;
    std::vector<int> built;
    RegisterScenes(e, built);
    e.scenes().LoadScene(0);
    LogCapture cap;
    bool old = Log::SetConsoleQuiet(true);
    EXPECT_FALSE(e.scenes().LoadScene(9));
    EXPECT_EQ(e.scenes().LoadSceneAsync(9), nullptr);
    e.Step();
    EXPECT_EQ(e.scenes().activeSceneIndex(), 0);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "9"));
    Log::SetConsoleQuiet(old);
}
