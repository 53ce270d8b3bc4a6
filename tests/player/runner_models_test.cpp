// The runner's models: every template the controller loads, boards mounted under the feet,
// jets left and right, and the clip sets' pose curves against both characters.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/render/render.h"
#include "src/player/player_animation_data.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/player/runner_builder.h"
#include "src/player/player_animation.h"
#include "src/player/runner_models.h"
#include "src/run/quality_manager.h"
#include "src/save/player_data_manager.h"

namespace {

// Path from a model's root to its left foot. The lowest point of this mesh stands for the sole
// that has to rest on the deck, so renaming a bone on the way breaks the mount and pose tests.
constexpr const char* kFoot = "Bip001/Pelvis/Hips/L_Leg/L_Shin/L_Foot";

// Builds real runners in an engine of its own. The choice of character, board and start items is
// read from manager.playerData, so a test fills the record first, then calls Load, then measures
// the parts in world space.
class RunnerModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Load and the tests write through playerData with an arrow, so it must hold a record
        // before the first of them runs.
        manager.playerData = PlayerData{};
        PlayerDataManager::instance = &manager;
        QualityManager::hasInit = true;
        QualityManager::currentQuality = Quality::High;  // with jets
        RegisterRunnerModels();
    }
    // The instance pointer leads into this fixture and would dangle once the fixture is gone. The
    // quality is static too and would carry over into the next test.
    void TearDown() override {
        PlayerDataManager::instance = nullptr;
        QualityManager::Reset();
    }
    // A runner with the chosen character and board, loaded as at run start.
    PlayerController* Load(int character, int skate) {
        // Both numbers count from zero while the board models count from one: skate 0 is hb_board1
        // and skate 9 is sk_board10. They are stored before the runner is built, because loading
        // picks the models by them.
        manager.playerData->currentCharacter = character;
        manager.playerData->currentSkate = skate;
        PlayerController* pc = BuildRunner(engine)->GetComponent<PlayerController>();
        engine.Step();
        pc->LoadModel();  // as the controller's start does: the model, then its clips
        if (pc->playerAnimation) pc->playerAnimation->Init(pc->isSkate);
        return pc;
    }
    // Accepts the result of a Find as it comes: a null transform, or one without a mesh renderer,
    // gives default bounds instead of a crash. The bounds are in world space, so heights compare
    // directly between parts of one runner.
    static eng::Bounds BoundsOf(const eng::Transform* t) {
        const auto* r = t ? t->gameObject().GetComponent<eng::MeshRenderer>() : nullptr;
        return r ? r->worldBounds() : eng::Bounds{};
    }
    // A set that fails to load is left out without a word, so the caller has to check the count.
    // Otherwise its loops would pass on an empty list.
    static std::vector<PlayerAnimationData> ClipSets() {
        std::vector<PlayerAnimationData> out;
        for (const char* path : {"anim/skateboard.json", "anim/hoverboard.json"})
            if (auto d = PlayerAnimationData::Load(path)) out.push_back(std::move(*d));
        return out;
    }

    eng::Engine engine;
    PlayerDataManager manager;
};

TEST_F(RunnerModelsTest, EveryPathTheControllerAsksForResolves) {
    for (const char* path : {"Model/Woman", "Model/Man", "Model/hb_effect", "Model/Effect_Sprint"})
        EXPECT_NE(eng::Resources::TryLoad(path), nullptr) << path;
    for (int n = 1; n <= 10; ++n) {
        // Odd boards are hb and even ones sk, so n = 3 asks for hb_board3 and hb_wheel3, and n = 4
        // for sk_board4 and sk_wheel4.
        std::string kind = n % 2 == 1 ? "hb" : "sk";
        for (const char* part : {"_board", "_wheel"})
            EXPECT_NE(eng::Resources::TryLoad("Model/" + kind + part + std::to_string(n)), nullptr) << kind << part << n;
    }
    RegisterRunnerModels();  // again: still one template per path, still usable
    // Making a copy proves more than finding the path: the template must still carry its whole
    // bone chain after the second registration.
    eng::GameObject* man = eng::Instantiate(eng::Resources::TryLoad("Model/Man"));
    ASSERT_NE(man, nullptr);
    EXPECT_NE(man->transform().Find("Bip001/Bone001/Bone002"), nullptr);
}

TEST_F(RunnerModelsTest, HeadStartShowsItsParticlesOnlyWhileSprinting) {
    // Set before Load, since the effect is made while the model loads; without a head start the
    // pointer stays null, as the next test shows.
    manager.playerData->shopStartItems[2] = 1;  // a 500 m head start bought
    PlayerController* pc = Load(0, 0);
    PlayerState* s = pc->playerState;
    ASSERT_NE(s->sprintParticle, nullptr);
    EXPECT_EQ(s->sprintParticle->transform().parent(), &s->transform());
    EXPECT_EQ(s->sprintParticle->transform().localPosition(), eng::Vec3(-0.08f, 0.8f, 0.0f));
    EXPECT_FALSE(s->sprintParticle->activeSelf());
    // The effect is still switched off at this point, so the search is told to take in inactive
    // objects.
    auto* ps = s->sprintParticle->GetComponentInChildren<eng::ParticleSystem>(true);
    ASSERT_NE(ps, nullptr);
    pc->gameSpeed = 10.0f;
    pc->Init();
    s->GetItem(BoostType::Start500m, nullptr);
    ASSERT_EQ(pc->fsm.CurrentStateID(), StateID::Sprint);
    EXPECT_TRUE(s->sprintParticle->activeSelf());
    for (int i = 0; i < 10; ++i) engine.Step();
    // Checked before the loop below, which would pass with no particles at all. The run goes
    // towards positive z, so a negative z velocity is backwards.
    EXPECT_GT(ps->particleCount(), 0);
    for (const eng::Particle& p : ps->particles()) EXPECT_LT(p.velocity.z, 0.0f);  // thrown back
}

// Three runners are loaded in turn: High quality without a head start, Low with one, High with
// one. The last proves that the nulls before it come from the conditions and not from an effect
// that cannot load.
TEST_F(RunnerModelsTest, NoHeadStartParticlesWithoutAHeadStartOrOnLowQuality) {
    EXPECT_EQ(Load(0, 0)->playerState->sprintParticle, nullptr);
    manager.playerData->shopStartItems[3] = 1;
    QualityManager::currentQuality = Quality::Low;
    EXPECT_EQ(Load(0, 0)->playerState->sprintParticle, nullptr);
    QualityManager::currentQuality = Quality::High;
    EXPECT_NE(Load(0, 0)->playerState->sprintParticle, nullptr);
}

// One pairing of character and board, with the object names it must produce. The names are matched
// exactly, so they follow the numbering of the models.
struct MountCase {
    int character, skate;
    const char* model;
    const char* board;
    const char* wheel;
};

TEST_F(RunnerModelsTest, BoardsLieAlongTheRunUnderTheFeet) {
    // Takes in both characters, both kinds of board and the first and last numbers. Skate 9 is
    // board 10, which is even and therefore an sk board.
    const MountCase cases[] = {{0, 0, "Woman", "hb_board1", "hb_wheel1"},
                               {1, 1, "Man", "sk_board2", "sk_wheel2"},
                               {0, 9, "Woman", "sk_board10", "sk_wheel10"}};
    for (const MountCase& c : cases) {
        PlayerController* pc = Load(c.character, c.skate);
        ASSERT_NE(pc->modelTransform, nullptr);
        EXPECT_EQ(pc->modelTransform->gameObject().name(), c.model);
        eng::Transform* bone = pc->modelTransform->Find("Bip001/Bone001");
        eng::Transform* board = bone->Find(c.board);
        // The wheels hang one bone deeper than the board, on Bone002 under Bone001, so they can
        // move apart from the deck yet still follow it.
        eng::Transform* wheel = bone->Find(std::string("Bone002/") + c.wheel);
        ASSERT_TRUE(board && wheel) << c.board << " is not on the board bone";
        eng::Bounds deck = BoundsOf(board->Find("Deck"));
        eng::Bounds sole = BoundsOf(pc->modelTransform->Find(kFoot));
        // More than twice as long in z as in x means that the deck points down the run and not
        // across it: one 0.9 long must be narrower than 0.45.
        EXPECT_GT(deck.size().z, 2.0f * deck.size().x) << c.board << " lies along the run";
        // The tolerance works both ways, so neither a gap under the sole nor a foot sunk into the
        // deck may pass 0.04.
        EXPECT_NEAR(deck.max().y, sole.min().y, 0.04f) << c.board << ": the feet stand on the deck";
        EXPECT_NEAR(deck.center.x, pc->modelTransform->position().x, 0.01f) << c.board;
        // The ground is at y = 0; a wheel may dip into it by a hundredth at most.
        for (eng::Transform* w : wheel->children()) EXPECT_GE(BoundsOf(w).min().y, -0.01f) << c.wheel;
    }
}

TEST_F(RunnerModelsTest, HoverboardJetsSitLeftAndRightUnderTheDeck) {
    // Skate 4 is board 5, an odd number and so a hoverboard. The jets also need the High quality
    // chosen in SetUp.
    PlayerController* pc = Load(1, 4);
    ASSERT_TRUE(pc->effect1 && pc->effect2);
    // Taken from the model's own position, so that where the runner stands in the world drops out
    // of the comparison.
    eng::Vec3 a = pc->effect1->transform().position() - pc->modelTransform->position();
    eng::Vec3 b = pc->effect2->transform().position() - pc->modelTransform->position();
    EXPECT_NEAR(a.x, -b.x, 1e-4f);
    // With the two mirrored about the middle, a gap above 0.3 puts each jet more than 0.15 out,
    // effect1 on the negative x side and effect2 on the positive.
    EXPECT_GT(b.x - a.x, 0.3f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_LT(a.y, runner_models::kBoardBoneHeight);
    EXPECT_LT(a.z, 0.0f) << "at the back";
}

TEST_F(RunnerModelsTest, EveryCurveFindsItsPartOnBothCharactersAndLoopsClose) {
    auto sets = ClipSets();
    ASSERT_EQ(sets.size(), 2u);
    // Both characters share the same clips, so a path has to exist on each of them, or that part
    // would stand still on one.
    eng::GameObject* models[] = {eng::Instantiate(eng::Resources::TryLoad("Model/Woman")),
                                 eng::Instantiate(eng::Resources::TryLoad("Model/Man"))};
    for (const PlayerAnimationData& set : sets)
        for (const ClipRef* c : set.AllClips()) {
            EXPECT_FALSE(c->curves.empty()) << c->name << " does not move";
            for (const eng::TransformCurve& curve : c->curves) {
                for (eng::GameObject* m : models) EXPECT_NE(m->transform().Find(curve.path), nullptr) << curve.path;
                // The controller turns the board bone for hoverboards; a clip must not undo it.
                // Angles run linearly from key to key: a step of most of a turn is a part unwinding.
                for (size_t k = 1; k < curve.euler.size(); ++k) {
                    // Keys at 350 and 10 differ by 340 and fail, although the pose turns by just
                    // 20 degrees; written as -10 and 10 they pass.
                    eng::Vec3 step = glm::abs(curve.euler[k].value - curve.euler[k - 1].value);
                    EXPECT_LT(std::max({step.x, step.y, step.z}), 270.0f) << c->name << " " << curve.path;
                }
                if (curve.path == "Bip001/Bone001") {
                    EXPECT_TRUE(curve.euler.empty()) << c->name;
                }
                if (!c->loop) continue;
                for (const auto* keys : {&curve.position, &curve.euler}) {
                    // A curve may carry position keys, angle keys or both, and front and back must
                    // not be called on an empty list.
                    if (keys->empty()) continue;
                    // The raw numbers are compared, so a loop that starts at 0 and ends at 360
                    // degrees fails even though the pose is the same.
                    EXPECT_LT(glm::length(keys->front().value - keys->back().value), 1e-3f) << c->name << " " << curve.path;
                }
            }
        }
}

// The poses keep the feet on the board: low in the slide, lifted with the board in a jump.
TEST_F(RunnerModelsTest, SlideAndJumpPosesKeepTheFeetOnTheBoard) {
    for (int skate : {0, 1}) {
        PlayerController* pc = Load(0, skate);
        auto* anim = pc->modelTransform->gameObject().GetComponent<eng::Animation>();
        const char* prefix = skate == 0 ? "hb_" : "sk_";
        eng::Transform* hip = pc->modelTransform->Find("Bip001");
        eng::Transform* deck = pc->modelTransform->Find(skate == 0 ? "Bip001/Bone001/hb_board1/Deck" : "Bip001/Bone001/sk_board2/Deck");
        ASSERT_NE(deck, nullptr);
        // Poses the model at 0.4 s without stepping the engine. A failed sample ends the test, as
        // the checks below would otherwise measure the pose left from before.
        ASSERT_TRUE(anim->SampleAt(std::string(prefix) + "squat", 0.4f));
        EXPECT_LT(hip->position().y, runner_models::kHipHeight - 0.3f) << "low in the slide";
        EXPECT_NEAR(BoundsOf(deck).max().y, BoundsOf(pc->modelTransform->Find(kFoot)).min().y, 0.04f);
        ASSERT_TRUE(anim->SampleAt(std::string(prefix) + "jump1", 0.4f));
        EXPECT_GT(BoundsOf(deck).min().y, 0.2f) << "the board comes up in the tuck";
        // Together with the check above, this shows that feet and board rise as one, not the board
        // alone.
        EXPECT_NEAR(BoundsOf(deck).max().y, BoundsOf(pc->modelTransform->Find(kFoot)).min().y, 0.04f);
    }
}

// The first field is JSON text put in place of a clip's curves; the second is a fragment that the
// refusal's message must contain.
struct BadCurve {
    const char* curves;
    const char* why;
};

TEST(ClipCurves, ReadIntoClipsAndMalformedOnesAreRefused) {
    // Starts from the shipped set and swaps the curves of one clip, so everything else stays valid
    // and a refusal can come from the new curves alone.
    auto set = [](const std::string& curves) {
        std::string text;
        EXPECT_TRUE(eng::Resources::LoadText("anim/skateboard.json", text));
        nlohmann::json j = nlohmann::json::parse(text);
        j["squat"]["curves"] = nlohmann::json::parse(curves);
        return j.dump();
    };
    std::string why;
    auto ok = PlayerAnimationData::FromJson(
        set(R"([{"path": "Bip001", "property": "position", "keys": [[0, 0, 0.9, 0], [1.1, 0, 0.5, 0]]},
                {"path": "Bip001", "property": "euler", "keys": [[0.5, 10, 0, 0]]}])"), &why);
    ASSERT_TRUE(ok) << why;
    eng::AnimationClip clip = ok->squat.MakeClip();
    ASSERT_EQ(clip.curves.size(), 1u) << "one transform curve per path";
    EXPECT_EQ(clip.wrapMode, eng::WrapMode::ClampForever);
    // Half of the 1.1 s between the keys has passed, so the height is halfway from 0.9 to 0.5,
    // which is 0.7.
    EXPECT_NEAR(eng::EvaluateKeys(clip.curves[0].position, 0.55f).y, 0.7f, 1e-4f);
    // One case for each rule. The key at 2.0 s lies past the clip's end, whereas the one at 1.1 s
    // above was accepted.
    const BadCurve bad[] = {
        {R"({"path": "Bip001"})", "curves must be a list"},
        {R"([{"path": "Bip001", "property": "scale", "keys": [[0, 1, 1, 1]]}])", "property must be position or euler"},
        {R"([{"path": "Bip001", "property": "euler", "keys": [[0, 1, 1]]}])", "keys are [time, x, y, z]"},
        {R"([{"path": "Bip001", "property": "euler", "keys": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}])", "in time order"},
        {R"([{"path": "Bip001", "property": "euler", "keys": [[2.0, 0, 0, 0]]}])", "within the clip"},
        {R"([{"path": "Bip001", "property": "euler", "keys": []}])", "without path, property and keys"},
        {R"([{"path": "Bip001", "property": "euler", "keys": [[0, 0, 0, 0]]},
             {"path": "Bip001", "property": "euler", "keys": [[0, 1, 0, 0]]}])", "twice"},
    };
    for (const BadCurve& b : bad) {
        // Cleared so that the message of the case before cannot satisfy the checks of this one.
        why.clear();
        EXPECT_FALSE(PlayerAnimationData::FromJson(set(b.curves), &why)) << b.curves;
        EXPECT_NE(why.find(b.why), std::string::npos) << why;
        // The message names the clip, sk_squat, and not the JSON key squat, so that a bad entry
        // can be found.
        EXPECT_NE(why.find("sk_squat"), std::string::npos) << why;
    }
}

}  // namespace
