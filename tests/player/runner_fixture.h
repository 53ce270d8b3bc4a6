// A runner on a long flat ground, stepped frame by frame, with the run loop's one call per frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/anim/animation.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/player/runner_builder.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"

// Stands in for the run loop: advances the runner once per frame, before everything else.
class RunDriver : public eng::Component {
public:
    PlayerController* pc = nullptr;
    void Update() override {
        if (pc) pc->GameUpdate();
    }
    int executionOrder() const override { return -1000; }
};

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalData::Reset();
        GlobalData::startGameMode = GameMode::EndlessMode;
        GlobalData::currentGameMode = GameMode::Running;
        eng::Random::InitState(7);
        eng::GameObject* ground = engine.CreateObject("Ground");
        ground->transform().SetPosition({0.0f, -0.5f, 2950.0f});
        ground->AddComponent<eng::BoxCollider>()->size = {12.0f, 1.0f, 6000.0f};
        runner = BuildRunner(engine);
        pc = runner->GetComponent<PlayerController>();
        state = runner->GetComponent<PlayerState>();
        anim = runner->GetComponent<PlayerAnimation>();
        engine.CreateObject("Driver")->AddComponent<RunDriver>();
        engine.Step();
        pc->gameSpeed = 10.0f;
        pc->Init();
        engine.FindObjectOfType<RunDriver>()->pc = pc;
        StepUntil([&] { return Current() == StateID::Rock && pc->IsOnGround(); }, 120);
    }
    void TearDown() override {
        GameController::instance = nullptr;
        GlobalData::Reset();
    }

    StateID Current() const { return pc->fsm.CurrentStateID(); }
    bool Send(MsgType m) { return pc->OnMessage(m); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step();
    }
    void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    // Steps until the condition holds; false when it did not within maxFrames. Counts the frames.
    bool StepUntil(const std::function<bool()>& cond, int maxFrames) {
        for (steps = 0; steps < maxFrames; ++steps) {
            if (cond()) return true;
            engine.Step();
        }
        return cond();
    }
    // Puts the runner on a lane at rest, running.
    void PlaceOnLane(Position lane) {
        pc->positionStand = lane;
        runner->transform().SetPositionAxis(eng::Axis::X, PlayerController::LaneX(lane, GlobalDefine::PlayerGroundLaneOffset));
    }
    // The run loop stops advancing the runner (steps a mode's own state would drive).
    void StopDriving() { engine.FindObjectOfType<RunDriver>()->pc = nullptr; }
    float X() const { return runner->transform().position().x; }
    float Y() const { return runner->transform().position().y; }
    float Z() const { return runner->transform().position().z; }

    eng::Engine engine;
    eng::PhysicsWorld physics{engine};
    eng::AnimationSystem animation{engine};
    eng::GameObject* runner = nullptr;
    PlayerController* pc = nullptr;
    PlayerState* state = nullptr;
    PlayerAnimation* anim = nullptr;
    int steps = 0;
};
