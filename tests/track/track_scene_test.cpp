// Whole runs over small fixture patterns: the sequencer's order and draws, spawning and
// removal, the revive clearance, the block placer, and what the runner meets on its own path
// (a barrier kills, a jump over it counts, a side hit during a lane change bumps back).
#include <gtest/gtest.h>

#include <set>

#include "../run/run_test_support.h"
#include "engine/anim/animation.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "src/fsm/state_id.h"
#include "src/items/coin_groups.h"
#include "src/items/game_item_manager.h"
#include "src/items/movers.h"
#include "src/items/pickups.h"
#include "src/items/track_events.h"
#include "src/player/player_controller.h"
#include "src/run/quality_manager.h"
#include "src/track/building_controller.h"
#include "src/track/data_manager.h"
#include "src/track/scene_manager.h"
#include "src/track/world_shift.h"

namespace {
ItemPattern Pattern(float length, std::vector<ItemInfo> items) {
    ItemPattern p;
    p.length = length;
    p.itemArray = std::move(items);
    return p;
}
// x is the offset across the street and z counts from the start of the segment. Height comes last
// with a default of 0, because what stands on the ground needs none.
ItemInfo At(ItemName n, float x, float z, float extend = 0.0f, float y = 0.0f) {
    ItemInfo i;
    i.name = n;
    i.position = {x, y, z};
    i.extend = extend;
    return i;
}

// Fixture for runs over a chosen list of mode ids. Besides the patterns 1 to 5, tests use 100 for
// the bridge, 110 for a slope, 120 for the tall building and 1001 for the opening course. gc is
// null until Start and belongs to the scene loaded last.
class TrackScene : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // The tests of random draws depend on this seed: with another one the same list gives
        // another order.
        eng::Random::InitState(7);
        // Mode ids 1..5 of the fixture library.
        lib.runningModes = {
            Pattern(100, {At(ItemName::Barrier1, 0, 20)}),                                  // 1: a barrier ahead
            Pattern(100, {At(ItemName::Bus1, 1.8f, 30)}),                                   // 2: a parked bus, right lane
            Pattern(60, {}),                                                                // 3: plain street
            Pattern(100, {At(ItemName::Coin, 0, 10, 0, 0.8f), At(ItemName::Coin, 0, 20, 0, 0.8f),
                          At(ItemName::Coin, 0, 30, 0, 0.8f)}),                              // 4: coins
            Pattern(50, {}),                                                                // 5
        };
        lib.bridgeModes = {Pattern(129.5f, {})};
        DataManager::UseLibrary(&lib);
        engine.scenes().Register(1, "Game", BuildRunScene);
    }
    void TearDown() override {
        DataManager::UseLibrary(nullptr);
        // A static list, emptied so that it cannot replace the mode list of a later test.
        DataManager::commandLineModes.clear();
        QualityManager::Reset();
        RunTest::TearDown();
    }
    // A level run of `level` over `modes`, stepped until live (and past the opening ramp).
    void Start(int level, std::vector<int> modes, bool endless = false) {
        MissionData row = LevelRow(8, 900000, 8, 900001, 8, 900002, 9.0f);
        row.mode = std::move(modes);
        SetLevel(std::max(level, 1), row);
        // An endless run gets the same list through the first row of the endless table. The level
        // row and the selected level are filled in as well, which lets a test check that a
        // selected level 1 does not affect an endless run.
        if (endless) {
            data->endlessModeData = std::vector<EndlessModeData>(1);
            (*data->endlessModeData)[0].mode = row.mode;
        }
        GlobalData::startGameMode = endless ? GameMode::EndlessMode : GameMode::Running;
        GlobalData::SelectedLevelIndex = std::max(level, 1);
        engine.scenes().LoadScene(1);
        gc = GameController::instance;
        ASSERT_NE(gc, nullptr);
        // The scene may need several seconds to go live, so this waits up to 900 frames for a
        // started run, the running state and a z beyond 25. The check after it catches a wait that
        // ran out.
        for (int i = 0; i < 900 && !(gc->hasStart && State() == StateID::Rock && Z() > 25.0f); ++i) engine.Step();
        ASSERT_EQ(State(), StateID::Rock);
    }
    PlayerController& Runner() { return *gc->playerController; }
    StateID State() { return gc->playerController->fsm.CurrentStateID(); }
    float Z() { return Runner().transform().position().z; }
    // The run's own z, shifts of the world included.
    double RunZ() { return Z() + world_shift::OffsetZ(); }
    void Swipe(eng::Gesture::Kind kind) {
        // The gesture becomes touch events, each with a frame offset. The engine is stepped up to
        // each offset before its event is pushed, so events that share an offset arrive in the
        // same frame; one more step at the end lets the last event be handled.
        auto events = eng::Gesture::Expand(kind, 0, 720, 1280);
        int frame = 0;
        for (auto& [offset, ev] : events) {
            for (; frame < offset; ++frame) engine.Step();
            input.Push(ev);
        }
        engine.Step();
    }
    void StepToZ(double z) {
        // Compares the run's z rather than the world's, so a goal beyond the distance of a world
        // shift can be reached. It also ends on death or after 60000 steps, so the caller has to
        // check how far the runner got.
        for (int i = 0; i < 60000 && RunZ() < z && State() != StateID::Die; ++i) engine.Step();
    }
    // Mode ids of the first `segments` segments after the opening stretch.
    std::vector<int> Sequence(int segments) {
        Runner().invincible(true);  // the order is under test, not the runner
        SceneManager* sm = SceneManager::instance;
        std::vector<int> out;
        // Counting starts at 1 because segment 0 is the opening stretch.
        for (int i = 1; static_cast<int>(out.size()) < segments && i < 20000; ++i) {
            // Segment i exists once laidSegments exceeds i, so the run goes on until then. Each
            // record is read as soon as it is there.
            while (sm->laidSegments <= i && Z() < 1e6f) {
                engine.Step();
                if (State() == StateID::Die) return out;
            }
            const SceneManager::Laid* l = sm->LaidAt(i);
            // A missing record ends the list early, as does a death above, so callers compare the
            // whole list or check its size.
            if (!l) break;
            out.push_back(l->mode);
        }
        return out;
    }

    eng::PhysicsWorld physics{engine};
    eng::AnimationSystem animation{engine};
    PatternLibrary lib;
    GameController* gc = nullptr;
};

TEST_F(TrackScene, WithNoInputTheRunnerDiesAtTheFirstBarrier) {
    Start(3, {1});
    StepToZ(60.0f);
    EXPECT_EQ(State(), StateID::Die);
    // The stretch thus ends at z 32, and the barrier stands 20 into the segment after it, at z 52.
    EXPECT_NEAR(Z(), 32.0f + 20.0f, 1.0f);  // the opening stretch is 35 from z -3
}

TEST_F(TrackScene, AJumpOverTheBarrierCountsAJumpOver) {
    Start(3, {1});
    // The swipe starts 4.05 short of the barrier at z 52, about 47.95. At a speed of 9 that is
    // 0.45 s ahead, which leaves time for the gesture and the rise.
    StepToZ(52.0f - 9.0f * 0.45f);
    Swipe(eng::Gesture::Kind::SwipeUp);
    StepToZ(60.0f);
    EXPECT_NE(State(), StateID::Die);
    EXPECT_EQ(gc->playerState->jumpOverCnt, 1);
}

TEST_F(TrackScene, ASideHitDuringALaneChangeBumpsBack) {
    Start(3, {2});
    // The bus stands at z 62 and x 1.8. One unit before that the runner is still in the middle
    // lane, so the lane change meets the side of the bus and not its front.
    StepToZ(32.0f + 30.0f - 1.0f);  // alongside the bus in the middle lane
    Swipe(eng::Gesture::Kind::SwipeRight);
    for (int i = 0; i < 30; ++i) engine.Step();
    EXPECT_NE(State(), StateID::Die);
    EXPECT_TRUE(Runner().isBump);
    // The lane change is undone as a whole: the lane on record is the middle again, and after half
    // a second so is the actual x.
    EXPECT_EQ(Runner().positionStand, Position::Middle);
    EXPECT_NEAR(Runner().transform().position().x, 0.0f, 0.05f);
}

TEST_F(TrackScene, LowLevelsPlayTheirListInOrder) {
    Start(3, {5, 3, 100});
    // Six segments from a list of three, to show that it starts over from its first entry.
    EXPECT_EQ(Sequence(6), (std::vector<int>{5, 3, 100, 5, 3, 100}));
}

TEST_F(TrackScene, EndlessDrawsNeverRepeatAndNeverOpenOnASlope) {
    Start(1, {3, 5, 110, 120}, true);
    std::vector<int> seq = Sequence(40);
    ASSERT_EQ(seq.size(), 40u);
    EXPECT_NE(seq.front(), 110);
    EXPECT_NE(seq.front(), 120);
    for (size_t i = 1; i < seq.size(); ++i) EXPECT_NE(seq[i], seq[i - 1]) << "at " << i;
    // Without these two checks the test would also pass if the slope or the building were refused
    // every time.
    EXPECT_GT(std::count(seq.begin(), seq.end(), 120), 0);
    EXPECT_GT(std::count(seq.begin(), seq.end(), 110), 0);
}

// The same id 110 serves both ways: the first slope leads up and the next one leads down. The
// heights in order are therefore 0, raised, raised, 0, as a slope is recorded at the height where
// it begins.
TEST_F(TrackScene, TwoSlopesRaiseThenLowerTheTrack) {
    Start(3, {110, 3, 110, 3});
    SceneManager* sm = SceneManager::instance;
    Runner().invincible(true);
    std::vector<float> heights;
    for (int i = 0; i < 3000 && sm->laidSegments <= 4; ++i) engine.Step();
    // A height of -1 stands for a segment without a record; it matches none of the expected
    // values.
    for (int i = 1; i <= 4; ++i) heights.push_back(sm->LaidAt(i) ? sm->LaidAt(i)->y : -1.0f);
    ASSERT_EQ(heights.size(), 4u);
    EXPECT_FLOAT_EQ(heights[0], 0.0f);                        // slope up laid at ground level
    EXPECT_FLOAT_EQ(heights[1], GlobalDefine::SlopeHeight);   // raised street
    EXPECT_FLOAT_EQ(heights[2], GlobalDefine::SlopeHeight);   // slope down laid high
    EXPECT_FLOAT_EQ(heights[3], 0.0f);
    // The opening stretch ends at 32, the slope adds 56.8, and another 30 lands halfway along the
    // 60 of raised street, at 118.8.
    StepToZ(32.0f + 56.8f + 30.0f);
    EXPECT_NEAR(Runner().transform().position().y, GlobalDefine::SlopeHeight, 0.1f);  // it ran up the slope
}

TEST_F(TrackScene, LowQualityLaysNoBridgeNorSlope) {
    // Must come before Start, because the first segments are laid while the run is getting under
    // way.
    QualityManager::currentQuality = Quality::Low;
    QualityManager::hasInit = true;
    Start(3, {100, 110});
    // The bridge and the slope are each replaced by mode 1. That pattern has a barrier in the
    // runner's lane, so the count gets through four of them only because Sequence makes the runner
    // invincible.
    EXPECT_EQ(Sequence(4), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_FALSE(SceneManager::instance->isOnSlope);
}

TEST_F(TrackScene, AnImpossibleDrawEndsAndFallsBack) {
    // Right after the start every entry is refused (the slope and the building may not open).
    Start(1, {110, 120}, true);
    std::vector<int> seq = Sequence(1);
    // The search for an allowed entry has to end and still lay something, or the track would stop
    // here. Which segment it falls back to is left open.
    ASSERT_EQ(seq.size(), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "No segment of the list may follow now"));
}

TEST_F(TrackScene, ItemsSpawnWithinTheFarClipAndGoOnlyOnceTheCameraPassed) {
    Start(3, {4});
    GameItemManager* items = GameItemManager::instance;
    float far = items->farPlane;
    for (int i = 0; i < 3000 && Z() < 200.0f; ++i) {
        engine.Step();
        // Read after the step, so items are compared with where the camera is in this frame.
        float cam = items->cameraTransform->position().z;
        // At most one spawned item lies beyond the far clip, and nothing live is behind the camera.
        int beyond = 0;
        for (int k = 0; k < items->gameItemQueue.Count(); ++k) {
            GameItem* it = items->gameItemQueue.CheckObj(k).get();
            ASSERT_NE(it, nullptr);
            float z = it->transform().position().z;
            if (z > cam + far) ++beyond;
            // An item is due for removal by its own RemovePosition, not by its z. The slack of 1.5
            // in all covers one that the camera has only just passed.
            EXPECT_GT(it->RemovePosition() + 0.5f, cam - 1.0f);
        }
        EXPECT_LE(beyond, 1);
        if (State() == StateID::Die) break;
    }
    // Proves that coins were really there to be met; over an empty track the checks in the loop
    // would hold without testing anything.
    EXPECT_GT(gc->playerState->coin(), 0);
    EXPECT_EQ(items->PoolMisses(), 0);
}

// The cleared range is 2.5 s of running but at least 40: a speed of 10 gives 25 and is raised to
// 40, while 30 gives 75. It is measured from the camera, not from the runner.
TEST_F(TrackScene, ReviveClearsAheadBySpeed) {
    Start(3, {4});
    GameItemManager* items = GameItemManager::instance;
    for (float speed : {10.0f, 30.0f}) {
        Runner().gameSpeed = speed;
        items->Revive();
        float cam = items->cameraTransform->position().z, range = std::max(speed * 2.5f, 40.0f);
        for (int k = 0; k < items->gameItemQueue.Count(); ++k) {
            GameItem* it = items->gameItemQueue.CheckObj(k).get();
            // A cleared item may still have its entry in the queue, so inactive ones are passed
            // over and only those in play are measured.
            if (!it || !it->gameObject().activeInHierarchy()) continue;
            EXPECT_GE(it->transform().position().z, cam + range);
        }
    }
}

// On level 1 street blocks stay laid until the opening course is over, whereas other runs return
// them as they go. After the course level 1 must recycle too, or its pools would run out.
TEST_F(TrackScene, LevelOneKeepsItsCourseThenRecyclesLikeEveryRun) {
    lib.beginMode = Pattern(300, {});
    struct Case {
        const char* what;
        int level;
        bool endless;
        bool keeps;
    } cases[] = {{"level 1", 1, false, true}, {"level 2", 2, false, false}, {"endless after level 1", 1, true, false}};
    for (const Case& c : cases) {
        Start(c.level, {1001, 3}, c.endless);
        Runner().invincible(true);
        StepToZ(250.0f);  // within the course (it ends at 32 + 300)
        // Around 12 blocks separate the two behaviours at this point: a run that recycles has
        // fewer laid, one that keeps everything has more.
        int laid = BuildingController::instance->LaidCount();
        if (c.keeps) {
            EXPECT_GT(laid, 12) << c.what;  // nothing went back to its pool
            // The top of the queue is the oldest block. Its z is still below 0, so not even the
            // first one has gone.
            EXPECT_TRUE(BuildingController::instance->activeBuildingQueue.Top()->transform().position().z < 0.0f);
        } else {
            EXPECT_LT(laid, 12) << c.what;
        }
        // However long the run takes, the pools never run dry.
        StepToZ(3000.0f);
        EXPECT_LT(BuildingController::instance->LaidCount(), 12) << c.what;
        EXPECT_EQ(BuildingController::instance->PoolMisses(), 0) << c.what;
        EXPECT_EQ(GameItemManager::instance->PoolMisses(), 0) << c.what;
        // Rules out that StepToZ gave up early, in which case the checks above would say nothing
        // about a long run.
        EXPECT_GT(RunZ(), 2990.0) << c.what;
        // The run's z is near 3000 while the world's z stays within one shift distance, give or
        // take a frame of running.
        EXPECT_LT(Z(), world_shift::kDistance + 1.0f) << c.what;  // the world moved back under it
    }
}

// GetNextBuildingIdx picks the next block for the length that is left and returns a negative index
// once it is covered. It does not move on by itself: the caller adds the block's length to
// nextBuildingPos. The block lengths by index are 15, 30, 20, 40, 45 and 50.
TEST_F(TrackScene, StreetBlocksCloseEachRemainder) {
    Start(3, {3});
    BuildingController* b = BuildingController::instance;
    struct Case {
        float length;
        std::vector<int> blocks;
    } cases[] = {{35, {0, 2}}, {20, {2}}, {45, {4}}, {40, {3}}, {30, {1}}, {15, {0}}};
    // For 35 the first pick is block 0, which takes 15, and block 2 closes the remaining 20. The
    // other lengths are each met by one block.
    for (const Case& c : cases) {
        b->ChangeMode(BuildingType::CityBuilding, c.length, 0, 0, 1000, false);
        std::vector<int> got;
        for (int idx; (idx = b->GetNextBuildingIdx()) >= 0;) {
            got.push_back(idx);
            b->nextBuildingPos += std::vector<float>{15, 30, 20, 40, 45, 50}[static_cast<size_t>(idx)];
        }
        EXPECT_EQ(got, c.blocks) << c.length;
    }
    // Long segments are covered exactly by their random blocks: none sticks out into the next.
    const float lengths[] = {15, 30, 20, 40, 45, 50};
    // Here the blocks are random, so the total is checked instead of the order. A sum above the
    // length would mean a block reaching into the next segment, a sum below it a gap.
    for (int len = 50; len <= 300; len += 5) {
        b->ChangeMode(BuildingType::CityBuilding, static_cast<float>(len), 0, 0, 1000, false);
        float laid = 0.0f;
        for (int idx; (idx = b->GetNextBuildingIdx()) >= 0;) {
            laid += lengths[idx];
            b->nextBuildingPos += lengths[idx];
        }
        EXPECT_FLOAT_EQ(laid, static_cast<float>(len));
    }
    // Has to come before the next call, which logs this very message on purpose.
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, "Building Left Lenght Error!"));
    // No set of blocks makes 25: after 15 there are 10 left and after 20 there are 5, both shorter
    // than any block. The placer then logs an error and still returns block 0.
    b->ChangeMode(BuildingType::CityBuilding, 25, 0, 0, 1000, false);
    EXPECT_EQ(b->GetNextBuildingIdx(), 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Building Left Lenght Error!"));
}

TEST_F(TrackScene, AFastCarWaitsAndStartsToArriveWithTheRunner) {
    Start(3, {3});
    // Set before PlaceMover, which works out the car's speed and trigger from the runner's.
    Runner().gameSpeed = 20.0f;
    eng::GameObject* car = GameItemManager::instance->GetPool(ItemName::Car1)->GetOne();
    ASSERT_NE(car, nullptr);
    PlaceMover(*car, {1.8f, 0.0f, 500.0f}, 2);
    auto* mover = car->GetComponent<CarMove>();
    EXPECT_FLOAT_EQ(car->transform().position().z, 530.0f);
    EXPECT_FLOAT_EQ(mover->triggerPos, 462.5f);
    EXPECT_FLOAT_EQ(mover->speed, 16.0f);
    EXPECT_TRUE(mover->enabled());
}

// A line has a coin at its start and one for each whole spacing: 10 / 1.5 gives 6 and so 7 coins,
// the last at 9. A length of 100 at spacing 1 would give 101, but a line stops at 64, with the
// last coin at 63.
TEST_F(TrackScene, CoinLinesAndArcsCountTheirCoins) {
    Start(3, {3});
    ItemPool* pool = GameItemManager::instance->GetPool(ItemName::CoinLine);
    auto* line = pool->GetOne()->GetComponent<CoinLine>();
    struct LineCase {
        float length, spacing;
        int coins;
        float lastZ;
    } lines[] = {{10, 1.5f, 7, 9.0f}, {100, 1.0f, 64, 63.0f}};
    for (const LineCase& c : lines) {
        line->transform().SetPosition({0, 0.8f, 0});
        line->length = c.length;
        line->coinSpacing = c.spacing;
        line->Show();
        EXPECT_EQ(line->coinsNum, c.coins);
        EXPECT_NEAR(line->activeCoins[static_cast<size_t>(c.coins - 1)]->transform().position().z, c.lastZ, 1e-3f);
        // The same line is laid again for the next case, so its coins have to be given up first.
        line->HideCoins();
    }
    auto* arc = GameItemManager::instance->GetPool(ItemName::CoinCurve)->GetOne()->GetComponent<CoinCurve>();
    arc->transform().SetPosition({0, 0, 0});
    arc->Lay(1.5f, 6.0f);
    EXPECT_EQ(arc->coinsNum, 13);
    // Coin 6 is the middle one of 13, where the arc reaches its full height of 1.5 above the base
    // of 0.6.
    EXPECT_NEAR(arc->activeCoins[6]->transform().position().y, 0.6f + 1.5f, 1e-4f);
    arc->OnInvisible();
    arc = GameItemManager::instance->GetPool(ItemName::CoinCurve)->GetOne()->GetComponent<CoinCurve>();
    arc->Lay(1.5f, 12.0f);
    EXPECT_EQ(arc->coinsNum, 20);
    // A longer arc is held to 20 coins, which are spread over the whole length: 19 gaps of 12 /
    // 19, about 0.63, instead of being cut short.
    EXPECT_NEAR(arc->activeCoins[1]->transform().position().z - arc->activeCoins[0]->transform().position().z, 12.0f / 19.0f, 1e-4f);
}

TEST_F(TrackScene, AMagnetisedCoinFliesInRealTimeAndCountsOnce) {
    Start(3, {3});
    eng::GameObject* go = GameItemManager::instance->GetPool(ItemName::Coin)->GetOne();
    auto* coin = go->GetComponent<Coin>();
    go->transform().SetPosition(Runner().transform().position() + eng::Vec3(3.0f, 1.0f, 8.0f));
    int before = gc->playerState->coin();
    // Game time all but stops. A flight that used it would hardly move within the 120 frames
    // allowed below.
    eng::Time::SetTimeScale(0.0001f);  // the flight keeps its pace while the game stands still
    coin->MoveToTarget(Runner().coinTarget);
    engine.Step();
    // The flight starts at 20 and gains 20 per second, so one real frame brings it to about 20.33.
    EXPECT_NEAR(coin->speed, 20.0f + 20.0f / 60.0f, 0.5f);
    coin->MoveToTarget(Runner().coinTarget);  // a second pull changes nothing
    for (int i = 0; i < 120 && go->activeSelf(); ++i) engine.Step();
    // The time scale is global, so it is put back before the checks, none of which can leave the
    // test early.
    eng::Time::SetTimeScale(1.0f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(gc->playerState->coin(), before + 1);
    // Further frames after the coin has gone, to show that the arrival is not counted a second
    // time.
    for (int i = 0; i < 10; ++i) engine.Step();
    EXPECT_EQ(gc->playerState->coin(), before + 1);
}

TEST_F(TrackScene, AChestComesOncePerRunAndAgainNextRun) {
    Start(3, {3});
    auto* boost = GameItemManager::instance->GetPool(ItemName::Boost)->GetOne()->GetComponent<BoostItem>();
    boost->boostType = BoostType::Null;
    boost->SetBox();
    // With no box template there is nothing to show as a chest, so the pickup stays empty. The
    // flag is set in either case, so the one try of the run is used up.
    EXPECT_EQ(boost->boostType, GameItemManager::instance->boxTemplate ? BoostType::Chest : BoostType::Null);
    EXPECT_TRUE(BoostItem::hasSetBox);
    boost->gameObject().SetActive(true);
    boost->SetBox();
    EXPECT_EQ(boost->boostType, BoostType::Null);  // one chest a run
    // The flag is static and outlives the scene, so loading has to clear it. The old pickup
    // belongs to the previous scene and is not touched after this.
    engine.scenes().LoadScene(1);
    EXPECT_FALSE(BoostItem::hasSetBox);
}
}  // namespace

namespace {
TEST_F(TrackScene, AWorldShiftKeepsEverythingWhereItIsRelativeToTheRunner) {
    // Replaces mode 2 before the run starts. The extend of 1 gives the bus a trigger to wait for,
    // so the snapshot also covers a stored z that is not a transform's position.
    lib.runningModes[1] = Pattern(100, {At(ItemName::Bus1, 1.8f, 60, 1), At(ItemName::Coin, -1.8f, 70, 0, 0.8f)});
    Start(3, {2, 4});
    Runner().invincible(true);
    StepToZ(150.0f);
    GameItemManager* items = GameItemManager::instance;
    SceneManager* sm = SceneManager::instance;
    BuildingController* blocks = BuildingController::instance;
    // Collects the distance from the runner of each stored z: the end and base of the current
    // segment, the next spawn check, the camera, the block placer, and the live items with their
    // triggers. One of these left out of a shift would differ by the full 100.
    auto snapshot = [&] {
        float rz = Z();
        std::vector<float> v{sm->checkModeEndPos - rz, sm->basePos.z - rz, items->nextCheckAddPos - rz,
                             items->cameraTransform->position().z - rz, blocks->nextBuildingPos - rz};
        for (int k = 0; k < items->gameItemQueue.Count(); ++k)
            if (GameItem* it = items->gameItemQueue.CheckObj(k).get()) {
                v.push_back(it->transform().position().z - rz);
                if (auto* car = it->gameObject().GetComponent<CarMove>()) v.push_back(car->triggerPos - rz);
            }
        return v;
    };
    std::vector<float> before = snapshot();
    double runZ = RunZ();
    // No frame is stepped between the two snapshots, so a difference can come only from the shift.
    world_shift::Shift(engine, 100.0f);
    std::vector<float> after = snapshot();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(before[i], after[i], 1e-3f) << i;
    // The world's z drops by 100 and the offset grows by as much, so their sum stays put.
    EXPECT_NEAR(RunZ(), runZ, 1e-3);
    // The run goes on over the shifted track: the next segments still join up under the runner.
    StepToZ(runZ + 400.0);
    EXPECT_NEAR(Runner().transform().position().y, 0.0f, 0.05f);
    EXPECT_EQ(items->PoolMisses() + blocks->PoolMisses(), 0);
}
}  // namespace

namespace {
TEST_F(TrackScene, ThePickupRollByItsThresholds) {
    Start(3, {3});
    ItemPool* pool = GameItemManager::instance->GetPool(ItemName::Boost);
    struct Case {
        float r;
        bool needPiece;
        BoostType want;  // Null: an empty spot
        bool active;
    } cases[] = {
        {0.39f, false, BoostType::Null, false},  {0.50f, false, BoostType::Magnet, true},
        {0.95f, false, BoostType::Chest, true},  {0.95f, false, BoostType::Null, false},  // one chest a run
        {0.45f, true, BoostType::Null, false},   {0.50f, true, BoostType::Magnet, true},
        {0.70f, true, BoostType::Patch, true},
    };
    for (const Case& c : cases) {
        // A value of -1 means that no piece is wanted; 2 is the number of the piece the mission
        // lacks. The daily mission is kept out of it throughout.
        gc->patchNeedForMission = c.needPiece ? 2 : -1;
        gc->patchNeedForDailyMission = -1;
        eng::GameObject* go = pool->GetOne();
        ASSERT_NE(go, nullptr);
        auto* b = go->GetComponent<BoostItem>();
        b->boostType = c.want == BoostType::Magnet ? BoostType::Magnet : BoostType::Null;  // the kind drawn is not under test
        b->ApplyRoll(c.r);
        EXPECT_EQ(b->boostType, c.want) << c.r << " piece " << c.needPiece;
        EXPECT_EQ(go->activeSelf(), c.active) << c.r;
        if (c.want == BoostType::Patch) {
            // The piece offered is the one the mission asked for.
            EXPECT_EQ(b->itemIdx, 2);
        }
        // Sends the copy back, so each case can draw one from the pool again.
        b->OnInvisible();
    }
}

// Reach and lane are exclusive limits: an item 30 ahead or half a unit aside does not count, one
// 0.3 aside does. Among those that do, the smaller distance ahead wins.
TEST_F(TrackScene, TheDroneAimsAtTheNearestShootableItemInItsLaneWithinThirty) {
    Start(3, {3});
    GameItemManager* items = GameItemManager::instance;
    items->Clear();
    float z = Z();
    auto place = [&](float dx, float dz) {
        eng::GameObject* go = items->GetPool(ItemName::Target)->GetOne();
        go->transform().SetPosition({Runner().transform().position().x + dx, 0.0f, z + dz});
        items->gameItemQueue.Enqueue(eng::Ref<GameItem>(go->GetComponent<GameItem>()));
        return go->GetComponent<GameItem>();
    };
    place(0.5f, 5.0f);    // half a unit aside: not in the lane
    place(0.0f, 30.0f);   // exactly 30 ahead: out of reach
    EXPECT_EQ(items->GetShootItem(), nullptr);
    // Less well centred than the one placed after it but 5 nearer, so being chosen shows that
    // distance decides and not the offset.
    GameItem* near = place(0.3f, 20.0f);
    place(0.0f, 25.0f);
    EXPECT_EQ(items->GetShootItem(), near);
    // The entry stays in the queue, so the search has to skip an inactive item by itself.
    near->gameObject().SetActive(false);  // a target already shot
    EXPECT_NE(items->GetShootItem(), near);
}
}  // namespace

namespace {
// Asks IsOk directly about one entry of a list. `last` is a mode id, not an index, and -1 means
// that nothing has been picked yet, when neither the slope nor the tall building may open. An
// entry equal to the last pick is refused, sprinting or not.
TEST_F(TrackScene, SlopesAndTheTallBuildingWaitWhileTheRunnerSprints) {
    struct Case {
        std::vector<int> list;
        int index;  // entry asked about
        // The list {3, 120} after a 3 is the exception: 3 may not repeat, so the building is
        // allowed even during a sprint. With a 5 in the list there is another choice, and the
        // building waits.
        int last;   // the last pick
        bool sprinting;
        bool ok;
    } cases[] = {
        {{3, 110, 5}, 1, 3, false, true},   {{3, 110, 5}, 1, 3, true, false}, {{3, 110, 5}, 1, -1, false, false},
        {{3, 120, 5}, 1, 3, true, false},   {{3, 120}, 1, 3, true, true},     {{3, 120}, 1, -1, false, false},
        {{3, 110, 5}, 0, 3, false, false},  {{3, 110, 5}, 2, 3, true, true},
    };
    Start(1, {3, 5}, true);
    SceneManager* sm = SceneManager::instance;
    for (const Case& c : cases) {
        sm->availableModes = c.list;
        sm->lastModeIdx = c.last;
        // No frame is stepped between the transition and the question, so the runner is still in
        // the state the case asks for.
        Runner().DoTransition(c.sprinting ? StateID::Sprint : StateID::Rock);
        EXPECT_EQ(sm->IsOk(c.index), c.ok) << "entry " << c.list[static_cast<size_t>(c.index)] << " after " << c.last
                                           << (c.sprinting ? " sprinting" : "");
    }
}
}  // namespace
