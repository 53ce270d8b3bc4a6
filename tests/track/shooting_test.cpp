// The drone's shots in a live run over an empty street: ammunition from the drone table, the
// gate of a tap (reach, lane, cool-down, shots left), the bolt's flight time, what a shot does
// to a target and to a car, the approach of a target (button, marker, the face's turn), and
// shots whose item left play before the bolt arrived.
#include <gtest/gtest.h>

#include <cmath>

#include "../run/run_test_support.h"
#include "engine/anim/animation.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "src/fsm/state_id.h"
#include "src/items/game_item_manager.h"
#include "src/items/movers.h"
#include "src/items/scene_objects_manager.h"
#include "src/items/shoot_items.h"
#include "src/player/laser.h"
#include "src/player/pet.h"
#include "src/player/player_controller.h"
#include "src/run/quality_manager.h"
#include "src/run/run_services.h"
#include "src/screens/game_win.h"
#include "src/track/data_manager.h"
#include "src/track/world_shift.h"

namespace {

// Fixture whose tests call Start first: gc, items, pet and hud are null until then and point into
// the scene loaded last, so a second Start fetches them anew. Tests put items down with Place and
// call pet->Shoot directly instead of sending a touch.
class Shooting : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // A fixed seed makes the random draws of a run repeat from one execution to the next.
        eng::Random::InitState(7);
        ItemPattern street;
        // One long segment without items goes into both pattern lists, so whichever list a segment
        // comes from, nothing spawns to take a shot meant for a placed item.
        street.length = 400.0f;
        lib.runningModes = {street};
        lib.bridgeModes = {street};
        // The library is handed over by address and lib belongs to the fixture, which is why
        // TearDown takes the pointer back before lib is destroyed.
        DataManager::UseLibrary(&lib);
        engine.scenes().Register(1, "Game", BuildRunScene);
        UAVAData drone;
        drone.ammo = 3;
        drone.upgradeAddAbilityPerLevel = {1, 1, 1, 2, 2};
        data->uavaData = std::vector<UAVAData>{drone};
    }
    void TearDown() override {
        DataManager::UseLibrary(nullptr);
        // Quality is static state, so the low quality set by one test would otherwise carry over
        // into the next.
        QualityManager::Reset();
        RunTest::TearDown();
    }
    // A level run over the empty street, stepped until the runner runs; nothing on the track.
    void Start() {
        // A shooting level: every target shows the Slot model.
        MissionData row = LevelRow(7, 900000, 8, 900001, 8, 900002, 9.0f);
        row.mode = {1};
        SetLevel(3, row);
        GlobalData::startGameMode = GameMode::Running;
        GlobalData::SelectedLevelIndex = 3;
        engine.scenes().LoadScene(1);
        gc = GameController::instance;
        ASSERT_NE(gc, nullptr);
        // Waits at most 900 frames, 15 s at 60 a second. The loop can also end by running out,
        // hence the check of the state right after it.
        for (int i = 0; i < 900 && !(gc->hasStart && State() == StateID::Rock && Z() > 25.0f); ++i) engine.Step();
        ASSERT_EQ(State(), StateID::Rock);
        items = GameItemManager::instance;
        // Empties the queue of anything the opening has spawned, so that afterwards it holds what
        // the test places.
        items->Clear();
        pet = gc->playerController->pet;
        ASSERT_NE(pet, nullptr);
        hud = run_services::Hud();
        ASSERT_NE(hud, nullptr);
    }
    StateID State() { return gc->playerController->fsm.CurrentStateID(); }
    eng::Vec3 Runner() { return gc->playerController->transform().position(); }
    float Z() { return Runner().z; }
    // An item of `kind` placed on the track at the runner's x + dx, dz ahead of the runner.
    GameItem* Place(ItemName kind, float dx, float dz) {
        // Place draws a copy from the pool, positions it, queues it and shows it, in that order.
        // The queue is where the drone looks for something to shoot, and Clear returns queued
        // copies to their pools. An exhausted pool fails the test and gives null.
        eng::GameObject* go = items->GetPool(kind)->GetOne();
        if (!go) {
            ADD_FAILURE() << "pool of " << ItemNameText(kind) << " exhausted";
            return nullptr;
        }
        eng::Vec3 at{Runner().x + dx, 0.0f, Z() + dz};
        // A car needs PlaceMover rather than a plain position, because that call also works out
        // its speed and the z at which it sets off.
        if (go->GetComponent<CarMove>()) PlaceMover(*go, at, 0);
        else go->transform().SetPosition(at);
        auto* item = go->GetComponent<GameItem>();
        items->gameItemQueue.Enqueue(eng::Ref<GameItem>(item));
        item->Show();
        return item;
    }
    bool Active(GameItem* item) { return item->gameObject().activeSelf(); }
    // The ShootTarget component sits on the item's child model, not on the item itself. Gives null
    // for an item that is no ShootItem or has no model.
    ShootTarget* Approach(GameItem* target) {
        auto* s = dynamic_cast<ShootItem*>(target);
        return s && s->child.get() ? s->child.get()->GetComponent<ShootTarget>() : nullptr;
    }

    eng::PhysicsWorld physics{engine};
    eng::AnimationSystem animation{engine};
    PatternLibrary lib;
    GameController* gc = nullptr;
    GameItemManager* items = nullptr;
    Pet* pet = nullptr;
    GameWin* hud = nullptr;
};

// The expected count is the row's base ammunition plus the sum of the first `level` bonuses, so
// level 0 adds nothing. With bonuses of 1, 1, 1, 2 and 2, level 5 would add 7.
TEST_F(Shooting, AmmunitionComesFromTheDroneTableAtItsUpgradeLevel) {
    CSVData shipped;
    shipped.LoadAll();
    ASSERT_TRUE(shipped.uavaData && !shipped.uavaData->empty());
    // Replaces the fixture's row of 3 shots with the shipped table. Both this and the upgrade
    // level must be in place before Start, since the drone's count is read straight after it.
    data->uavaData = shipped.uavaData;
    const UAVAData& row = (*shipped.uavaData)[0];
    for (int level : {0, 5}) {
        SCOPED_TRACE(level);
        Record().uavLv = level;
        float added = 0.0f;
        // A shipped row with fewer than five bonuses makes at() throw, which fails the test
        // instead of reading past the end.
        for (int i = 0; i < level; ++i) added += row.upgradeAddAbilityPerLevel.at(static_cast<size_t>(i));
        Start();
        EXPECT_EQ(pet->numTotal, row.ammo + static_cast<int>(added));
        EXPECT_EQ(pet->numHave, pet->numTotal);
        EXPECT_EQ(hud->uavTotal, pet->numTotal);
    }
}

// Both limits are exclusive: 29.9 ahead fires and 30 does not, and an item exactly half a unit
// aside is already out of the lane. A dz of 0 marks the case in which nothing is placed.
TEST_F(Shooting, ATapFiresOnlyAtAShootableItemAheadInReachAndInTheLane) {
    Start();
    struct Case {
        const char* what;
        ItemName kind;
        float dx, dz;
        bool fires;
    } cases[] = {
        {"nothing on the track", ItemName::Coin, 0.0f, 0.0f, false},
        {"29.9 ahead", ItemName::Target, 0.0f, 29.9f, true},
        {"30 ahead: out of reach", ItemName::Target, 0.0f, 30.0f, false},
        {"half a unit aside", ItemName::Target, 0.5f, 10.0f, false},
        {"a car in the lane", ItemName::Car1, 0.0f, 15.0f, true},
        {"a barrier (not shootable)", ItemName::Barrier1, 0.0f, 15.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items->Clear();
        // Lifts the cool-down left by the case before, so that only the placed item decides
        // whether this tap fires.
        pet->nextShootTime = 0.0f;
        if (c.dz > 0.0f) Place(c.kind, c.dx, c.dz);
        int before = pet->numHave;
        pet->Shoot();
        // Checked without a step in between: the shot is spent and the laser lit at the tap
        // itself, not when the bolt arrives.
        EXPECT_EQ(pet->numHave, before - (c.fires ? 1 : 0));
        EXPECT_EQ(hud->uavHave, pet->numHave);
        EXPECT_EQ(pet->laser->gameObject().activeSelf(), c.fires);
        engine.Step();
        // The bolt may still be in flight, so the laser is put out by hand and the shots are
        // topped up to 3. The next case then starts from the same state whether or not this one
        // fired.
        pet->laser->gameObject().SetActive(false);
        pet->AddBulletNum(3 - pet->numHave);
    }
}

TEST_F(Shooting, TwoTapsASecondApartFireOnceAndTheNextAfterTheCoolDown) {
    Start();
    GameItem* near = Place(ItemName::Target, 0.0f, 15.0f);
    // Within reach from the start, yet still ahead of the runner after a second and a half of
    // running. The nearer target takes the first shot, so this one shows whether a later tap
    // fired.
    GameItem* far = Place(ItemName::Target, 0.0f, 28.0f);
    pet->Shoot();
    StepSeconds(1.0f);
    EXPECT_FALSE(Active(near));
    // Refused, as only 1 s has passed. The tap at 1.55 s is accepted, which places the end of the
    // cool-down between the two. A refused tap costs no shot, so the count stays at 2.
    pet->Shoot();
    StepSeconds(0.3f);
    EXPECT_EQ(pet->numHave, 2);
    EXPECT_TRUE(Active(far));
    StepSeconds(0.25f);  // 1.55 s after the first shot
    pet->Shoot();
    StepSeconds(0.3f);
    EXPECT_EQ(pet->numHave, 1);
    EXPECT_FALSE(Active(far));
}

TEST_F(Shooting, TheTapAfterTheLastShotShowsTheNoAmmunitionHintAndSpendsNothing) {
    Start();
    pet->numHave = 1;
    Place(ItemName::Target, 0.0f, 10.0f);
    pet->Shoot();
    EXPECT_EQ(pet->numHave, 0);
    EXPECT_TRUE(hud->buyAmmoShown);  // the last shot offers more at once
    EXPECT_FALSE(hud->noAmmoShown);
    // Longer than the cool-down, so the next tap can be refused only for want of shots. A target
    // in reach is placed for the same reason.
    StepSeconds(1.6f);
    GameItem* next = Place(ItemName::Target, 0.0f, 10.0f);
    pet->Shoot();
    StepSeconds(0.5f);
    EXPECT_TRUE(hud->noAmmoShown);
    EXPECT_EQ(pet->numHave, 0);
    EXPECT_TRUE(Active(next));
    pet->AddBulletNum(5);
    EXPECT_EQ(hud->uavHave, 5);
}

// By that rule a bolt over 20 units takes 20 / 200 = 0.1 s, and three frames more make 0.15 s. The
// checks at 8 and 10 frames stand on either side of it.
TEST_F(Shooting, TheBoltFliesDistanceOver200PlusAFrameOrThreeAndTheBlastComesWithItsEnd) {
    Start();
    // 20 from the drone to the aim point (half a unit above the item, in the runner's lane
    // while the drone hangs half a unit to its left): 0.15 s.
    eng::Vec3 drone = pet->transform().position();
    eng::GameObject* go = items->GetPool(ItemName::Target)->GetOne();
    float dx = Runner().x - drone.x;
    // Place would put the target at height 0, so it is set by hand. Half a unit below the drone
    // brings the aim point level with it, leaving the sideways offset and z to make up the
    // distance: with dx = 0.5, z is sqrt(399.75), about 19.99 ahead.
    go->transform().SetPosition({Runner().x, drone.y - 0.5f, drone.z + std::sqrt(400.0f - dx * dx)});
    auto* target = go->GetComponent<GameItem>();
    items->gameItemQueue.Enqueue(eng::Ref<GameItem>(target));
    target->Show();
    pet->Shoot();
    Steps(8);  // 0.133 s
    EXPECT_TRUE(Active(target));
    EXPECT_TRUE(pet->laser->gameObject().activeSelf());
    Steps(2);  // 0.167 s
    EXPECT_FALSE(Active(target));
    EXPECT_FALSE(pet->laser->gameObject().activeSelf());
}

TEST_F(Shooting, AShotTargetPaysSevenCoinsAndCountsAShotCarOnlyExplodes) {
    Start();
    for (ItemName kind : {ItemName::Target, ItemName::Car1}) {
        SCOPED_TRACE(ItemNameText(kind));
        items->Clear();
        pet->nextShootTime = 0.0f;
        // Both kinds are shot in the same run and its totals carry on, so each case compares with
        // the values it started from.
        int coins = gc->playerState->coin(), shot = gc->playerState->shootCnt;
        GameItem* item = Place(kind, 0.0f, 12.0f);
        pet->Shoot();
        // Enough for the flight: 12 / 200 = 0.06 s and up to three frames come to about 0.11 s.
        StepSeconds(0.2f);
        EXPECT_FALSE(Active(item));
        EXPECT_TRUE(SceneObjectsManager::instance->boom->activeSelf());
        // The coins are read two seconds later, so pay that lands late is counted for the target
        // and would also show up for the car.
        StepSeconds(2.0f);
        bool target = kind == ItemName::Target;
        EXPECT_EQ(gc->playerState->coin() - coins, target ? GameItemManager::ShootCoin : 0);
        EXPECT_EQ(gc->playerState->shootCnt - shot, target ? 1 : 0);
    }
}

TEST_F(Shooting, OnLowQualityAShotItemGoesWithoutTheExplosion) {
    // Set before Start, so the scene is already built and played at low quality.
    QualityManager::hasInit = true;
    QualityManager::currentQuality = Quality::Low;
    Start();
    GameItem* target = Place(ItemName::Target, 0.0f, 12.0f);
    pet->Shoot();
    StepSeconds(0.2f);
    EXPECT_FALSE(Active(target));
    EXPECT_EQ(gc->playerState->shootCnt, 1);
    SceneObjectsManager* s = SceneObjectsManager::instance;
    // Either outcome will do: no explosion object was made at all, or there is one and it stayed
    // off.
    EXPECT_TRUE(!s->boom || !s->boom->activeSelf());
}

TEST_F(Shooting, ATargetOffersTheShotWithinThirtyInItsBandAndTurnsItsFaceIn02s) {
    Start();
    GameItem* target = Place(ItemName::Target, 0.0f, 31.0f);
    ShootTarget* face = Approach(target);
    ASSERT_NE(face, nullptr);
    engine.Step();
    EXPECT_FALSE(face->isShowFace);
    EXPECT_FALSE(hud->clickShown);
    // Stops on the first frame with the face shown, so the distance measured next is that of the
    // trigger. It must lie just under 30, not merely somewhere within it.
    for (int i = 0; i < 120 && !face->isShowFace; ++i) engine.Step();
    float ahead = target->transform().position().z - Z();
    EXPECT_LE(ahead, 30.0f);
    EXPECT_GT(ahead, 29.0f);
    EXPECT_TRUE(hud->clickShown);
    EXPECT_TRUE(face->HoldsMarker());
    EXPECT_TRUE(hud->aimShown);
    // Half way through the turn the face looks across the street; then at the runner.
    StepSeconds(0.1f);
    // A half turn in 0.2 s is 12 frames of 15 degrees. Being one frame off the middle gives sin 15
    // = 0.26, which the tolerance of 0.35 lets through.
    EXPECT_NEAR(face->face->forward().z, 0.0f, 0.35f);
    StepSeconds(0.15f);
    EXPECT_NEAR(face->face->forward().z, -1.0f, 1e-3f);

    // With no shots left the face still turns, but no button and no marker.
    pet->numHave = 0;
    // The button is still up from the first target, so it is hidden by hand; otherwise the later
    // check could not tell whether the second target had raised it.
    hud->SetClick(false);
    target->OnInvisible();
    EXPECT_FALSE(SceneObjectsManager::instance->targetOn);
    GameItem* second = Place(ItemName::Target, 0.0f, 20.0f);
    engine.Step();
    EXPECT_TRUE(Approach(second)->isShowFace);
    EXPECT_FALSE(hud->clickShown);
    EXPECT_FALSE(SceneObjectsManager::instance->targetOn);
}

// The band runs one unit to each side of the target's own x. Models are reused, so a band or a
// shown face kept from the last placement would offer the shot in the wrong lane or not at all.
TEST_F(Shooting, APooledTargetTakesItsBandAnewAndADisabledOneForgetsItsFace) {
    Start();
    GameItem* target = Place(ItemName::Target, -1.8f, 15.0f);
    eng::GameObject* model = dynamic_cast<ShootItem*>(target)->child.get();
    ShootTarget* face = Approach(target);
    float x = target->transform().position().x;
    EXPECT_FLOAT_EQ(face->myXPosMin, x - 1.0f);
    EXPECT_FLOAT_EQ(face->myXPosMax, x + 1.0f);
    face->isShowFace = true;
    items->Clear();  // back to the pools, model and all
    EXPECT_FALSE(face->isShowFace);
    // The same model, placed again in the runner's lane, offers the shot there.
    for (int i = 0; i < 64; ++i) {
        // The pool may hand out other copies first, so targets are placed until the one with the
        // same model turns up. If the pool runs dry before that, the check of the model below
        // fails.
        GameItem* again = Place(ItemName::Target, 0.0f, 15.0f);
        if (!again || dynamic_cast<ShootItem*>(again)->child.get() == model) break;
    }
    ASSERT_TRUE(model->activeSelf());
    EXPECT_FLOAT_EQ(face->myXPosMin, Runner().x - 1.0f);
    EXPECT_NEAR(face->myZPos, Z() + 15.0f, 0.2f);
    engine.Step();
    EXPECT_TRUE(face->isShowFace);
    EXPECT_TRUE(hud->clickShown);
    // The world moving back under it moves the z it waits for too.
    world_shift::Shift(engine, 100.0f);
    // myZPos is a stored world coordinate. Left alone by a shift of 100, it would lie 100 ahead of
    // the target it belongs to.
    EXPECT_FLOAT_EQ(face->myZPos, face->transform().position().z);
}

// In one case the item is cleared away, in the other the very same copy is back in play when the
// old bolt ends. The second is the harder one: the object is active again, yet it is not what was
// shot at.
TEST_F(Shooting, AShotWhoseItemLeftPlayBeforeTheBoltArrivedPaysNothing) {
    Start();
    struct Case {
        const char* what;
        bool revive;
    } cases[] = {{"the revive clears the track ahead", true}, {"the copy went back and was placed again", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items->Clear();
        pet->nextShootTime = 0.0f;
        int coins = gc->playerState->coin();
        GameItem* target = Place(ItemName::Target, 0.0f, 25.0f);
        // Over 25 units the bolt needs at least 0.125 s, so the item can be taken away in the same
        // frame, while the shot is still pending.
        pet->Shoot();
        ASSERT_TRUE(target->shotPending());
        if (c.revive) {
            items->Revive();
        } else {
            target->OnInvisible();
            // Places targets 3.6 aside, outside the drone's lane, until the pool hands the
            // returned copy out again.
            for (int i = 0; i < 64 && !Active(target); ++i)
                if (!Place(ItemName::Target, 3.6f, 25.0f)) break;
            ASSERT_TRUE(Active(target));
        }
        StepSeconds(0.3f);
        EXPECT_FALSE(target->shotPending());
        EXPECT_EQ(gc->playerState->shootCnt, 0);
        if (!c.revive) {
            // The old bolt must not blow up the copy in its new place.
            EXPECT_TRUE(Active(target));
        }
        StepSeconds(1.5f);
        EXPECT_EQ(gc->playerState->coin(), coins);
    }
}

}  // namespace
