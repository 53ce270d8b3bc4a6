// Physics benchmarks: the trigger pass with 300 moving bodies among 300 static triggers, the
// character capsule's Move and a ground ray; each reports allocations per frame or call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {
constexpr float kTrack = 600.0f;
const float kLanes[3] = {-1.8f, 0.0f, 1.8f};

// All the statics add to one shared int, so the total covers the whole track; the benchmark
// divides it by the frame count afterwards.
struct Counter : Component {
    int* hits;
    explicit Counter(int* h) : hits(h) {}
    void OnTriggerEnter(Collider&) override { ++*hits; }
};

// A track of static coin triggers and solid blocks, as a run scene lays them out.
void BuildStatics(Engine& e, int* hits) {
    for (int i = 0; i < 300; ++i) {
        GameObject* go = e.CreateObject("coin");
        // Objects stand 2 units apart in z and take the lanes in turn: number 4 is in the middle
        // lane at z = 8. As 4 % 4 is 0, it is also one of the 75 solid ones.
        go->transform().SetPosition({kLanes[i % 3], 0.5f, kTrack * static_cast<float>(i) / 300.0f});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = i % 4 != 0;  // every fourth one is a solid barrier
        box->size = {0.8f, 0.8f, 0.3f};
        go->AddComponent<Counter>(hits);
    }
}

std::vector<Transform*> BuildMovers(Engine& e) {
    std::vector<Transform*> movers;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = e.CreateObject("mover");
        // The lane changes after every third mover, not after each one as for the statics, so
        // movers and statics of equal index often differ in lane. Mover 4 starts in the middle
        // lane at z = 8.7.
        go->transform().SetPosition({kLanes[(i / 3) % 3], 0.5f, kTrack * static_cast<float>(i) / 300.0f + 0.7f});
        go->AddComponent<SphereCollider>()->radius = 0.4f;
        go->AddComponent<Rigidbody>();
        // Half of the movers are turned, so the pass handles both rotated and unrotated bodies.
        if (i % 2) go->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
        movers.push_back(&go->transform());
    }
    return movers;
}

// Movers run at five different speeds, so they keep passing through the statics.
void Advance(std::vector<Transform*>& movers, float dz) {
    for (size_t i = 0; i < movers.size(); ++i) {
        Vec3 p = movers[i]->localPosition();
        // With dz = 0.25 the five speeds run from 0.25 to 0.35 units per frame. The remainder
        // wraps a mover to the start of the track: 599.9 + 0.25 becomes 0.15.
        p.z = std::fmod(p.z + dz * (1.0f + 0.1f * static_cast<float>(i % 5)), kTrack);
        movers[i]->SetLocalPosition(p);
    }
}
}  // namespace

static void BM_TriggerPass300Moving300Static(benchmark::State& state) {
    Engine e;
    PhysicsWorld world(e);
    int hits = 0;
    BuildStatics(e, &hits);
    std::vector<Transform*> movers = BuildMovers(e);
    for (int i = 0; i < 120; ++i) {  // warm up: buffers reach their steady size
        Advance(movers, 0.25f);
        // The physics pass is called directly and the engine is never stepped here, so the timing
        // leaves out the rest of a frame.
        world.Physics();
    }
    uint64_t a0 = bench::AllocCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        Advance(movers, 0.25f);
        world.Physics();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocCount() - a0) / static_cast<double>(frames);
    // The hit count also includes the 120 warm-up frames, so they belong in the divisor too.
    state.counters["enters/frame"] = static_cast<double>(hits) / static_cast<double>(frames + 120);
    // This and the next counter are read once after the loop; they are not averages over the
    // frames.
    state.counters["contacts"] = static_cast<double>(world.contactCount());
    state.counters["narrow/frame"] = static_cast<double>(world.narrowTests());
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_TriggerPass300Moving300Static)->Unit(benchmark::kMicrosecond);

static void BM_CharacterMoveAmong600(benchmark::State& state) {
    Engine e;
    int hits = 0;
    BuildStatics(e, &hits);
    BuildMovers(e);
    GameObject* ground = e.CreateObject("ground");
    ground->transform().SetPosition({0.0f, -0.5f, kTrack / 2});
    ground->AddComponent<BoxCollider>()->size = {12.0f, 1.0f, kTrack * 2};
    GameObject* runner = e.CreateObject("runner");
    runner->transform().SetPosition({0.9f, 0.0f, 0.0f});  // between lanes, clear of the blocks
    auto* cc = runner->AddComponent<CharacterController>();
    cc->SetRadius(0.3f);
    cc->SetHeight(1.8f);
    // Half the height of 1.8, which puts the capsule's lower end at the runner's own position.
    cc->center = {0.0f, 0.9f, 0.0f};
    e.Step();
    uint64_t a0 = bench::AllocCount();
    uint64_t calls = 0;
    for (auto _ : state) {
        // The small downward part presses the runner onto the ground on every call, so the
        // grounded counter below reflects a real contact test.
        cc->Move({0.0f, -0.05f, 0.3f});
        // At 0.3 units per call an unhindered run covers the track in about 2,000 calls, then
        // starts again so that it stays among the objects.
        if (runner->transform().position().z > kTrack) runner->transform().SetPosition({0.9f, 0.0f, 0.0f});
        ++calls;
    }
    state.counters["allocs/call"] = static_cast<double>(bench::AllocCount() - a0) / static_cast<double>(calls);
    state.counters["grounded"] = cc->isGrounded() ? 1.0 : 0.0;
}
BENCHMARK(BM_CharacterMoveAmong600)->Unit(benchmark::kMicrosecond);

static void BM_GroundRayAmong600(benchmark::State& state) {
    Engine e;
    int hits = 0;
    BuildStatics(e, &hits);
    BuildMovers(e);
    e.Step();
    RaycastHit hit;
    float z = 0.0f;
    uint64_t a0 = bench::AllocCount();
    uint64_t calls = 0;
    for (auto _ : state) {
        // A step of 0.37 does not divide the 2-unit spacing, so successive rays fall at changing
        // offsets from the objects. No ground is built here, so a ray between objects has nothing
        // below it to hit.
        z = std::fmod(z + 0.37f, kTrack);
        benchmark::DoNotOptimize(Physics::Raycast({kLanes[1], 5.0f, z}, {0, -1, 0}, 10.0f, hit));
        ++calls;
    }
    state.counters["allocs/call"] = static_cast<double>(bench::AllocCount() - a0) / static_cast<double>(calls);
}
BENCHMARK(BM_GroundRayAmong600)->Unit(benchmark::kMicrosecond);
