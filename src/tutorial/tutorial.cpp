// The guided first level: lessons keyed to the runner's z along level 1's course, and the
// checkpoints a death goes back to.
#include "src/tutorial/tutorial.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"
#include "src/host/flurry_manager.h"
#include "src/player/pet.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/run/run_clock.h"
#include "src/track/scene_manager.h"
#include "src/track/world_shift.h"

namespace {
// Lesson starts along the course: the jump lesson at the run's start, then the lane change,
// the slide and the drone.
constexpr float kJumpPoint = 20.0f;
// The lesson points serve both as revive positions and as keys: PlayerDie picks the lesson by
// comparing Checkpoint's result with them, so they must stay distinct.
constexpr float kLanePoint = 81.0f;
constexpr float kSlidePoint = 177.0f;
constexpr float kShootPoint = 270.0f;
}  // namespace

void Tutorial::Awake() { instance = this; }

void Tutorial::OnDestroy() {
    if (instance == this) instance = nullptr;
    // An overlay destroyed while a target holds the clock must give it back, or the hold would
    // outlive the lesson.
    Release();
}

void Tutorial::Start() {
    FindParts();
    if (eng::TraceWriter* trace = engine().trace()) {
        trace->AddField(this, "tutorial", [this](eng::TraceOut& o) {
            // Indexed by the Lesson value, so the order must follow the enum.
            static const char* names[] = {"none", "jump", "lane", "slide", "shoot", "done"};
            o.String(names[static_cast<int>(lesson_)]);
        });
        trace->AddField(this, "tutorialPrompt", [this](eng::TraceOut& o) { o.String(ShownPrompt()); });
    }
    if (clickBt) clickBt->onClick.push_back([this] { OnShoot(); });
    StartLesson(Lesson::Jump);
}

void Tutorial::FindParts() {
    eng::GameObject* root = &gameObject();
    auto part = [root](const char* name) { return eng::ui::FindPart<eng::GameObject>(root, name); };
    Empty = part("Empty");
    up = part("up");
    down = part("down");
    left = part("left");
    right = part("right");
    upShow = part("upShow");
    leftOrRightShow = part("leftOrRightShow");
    squatShow = part("squatShow");
    tiptxt = eng::ui::FindPart<eng::UILabel>(root, "tiptxt");
    click = part("click");
    shootTxt = part("shootTxt");
    clickBt = eng::ui::FindPart<eng::UIButton>(root, "clickBt");
}

void Tutorial::TakeRunner() {
    // Without a controller or player the earlier value of t stays, which lets a preset runner
    // survive.
    if (GameController* gc = GameController::instance; gc && gc->player) t = gc->player;
}

// A part counts only if its parents are active too. Names come out in the order of the calls
// below, so both jump prompts together read "upShow,up".
std::string Tutorial::ShownPrompt() const {
    std::string out;
    auto add = [&out](eng::GameObject* o, const char* name) {
        if (!o || !o->activeInHierarchy()) return;
        if (!out.empty()) out += ',';
        out += name;
    };
    add(upShow, "upShow");
    add(up, "up");
    add(leftOrRightShow, "leftOrRightShow");
    add(left, "left");
    add(right, "right");
    add(squatShow, "squatShow");
    add(down, "down");
    if (tiptxt) add(&tiptxt->gameObject(), "tiptxt");
    add(shootTxt, "shootTxt");
    add(click, "click");
    if (clickBt) add(&clickBt->gameObject(), "clickBt");
    return out;
}

// Without a runner this is 0, so no lesson gets past its first distance mark. The sum is taken in
// double and narrowed only at the end.
float Tutorial::RunnerZ() const {
    if (!t) return 0.0f;
    return static_cast<float>(static_cast<double>(t->position().z) + world_shift::OffsetZ());
}

void Tutorial::Show(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void Tutorial::Play(eng::GameObject* hint) {
    if (!hint) return;
    hint->SetActive(true);
    hint->SendMessage("PlayForward", eng::SendMessageOptions::DontRequireReceiver);
}

void Tutorial::Reset(eng::GameObject* hint) {
    if (!hint) return;
    hint->SendMessage("ResetToBeginning", eng::SendMessageOptions::DontRequireReceiver);
    hint->SetActive(false);
}

// Sends each step at most once per overlay object; numbers outside 0 to 15 do not fit the bitset
// and are dropped.
void Tutorial::Step(int step) {
    // A lesson that a death restarts does not count its steps again.
    if (step < 0 || step >= static_cast<int>(stepsSent_.size()) || stepsSent_[static_cast<size_t>(step)]) return;
    stepsSent_.set(static_cast<size_t>(step));
    FlurryManager::Tutorial(step);
}

// The flag pairs each release with a hold, so a passed target, a death and the overlay's end can
// all call this without releasing twice.
void Tutorial::Release() {
    if (!holding_) return;
    holding_ = false;
    run_clock::Release();
}

// Stops the current lesson first so that only one routine drives the prompts. Lessons also call
// this themselves to hand over to the next one.
void Tutorial::StartLesson(Lesson l) {
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
    lesson_ = l;
    switch (l) {
        case Lesson::Jump: routine_ = StartCoroutine(JumpLesson()); break;
        case Lesson::Lane: routine_ = StartCoroutine(MoveLeftRight()); break;
        case Lesson::Slide: routine_ = StartCoroutine(Down()); break;
        case Lesson::Shoot: routine_ = StartCoroutine(TryShoot()); break;
        case Lesson::None:
        case Lesson::Done: break;
    }
}

// Awaited directly (not as a routine of its own) so that a lesson goes on in the very frame
// the runner reaches z.
auto Tutorial::AtZ(float z, bool strictlyAbove) {
    // Compares the course z, so a world shift during the wait changes nothing. A mark already
    // behind the runner counts as reached, which lets a lesson restarted beyond it carry on.
    return eng::WaitUntil([this, z, strictlyAbove] { return strictlyAbove ? RunnerZ() > z : RunnerZ() >= z; });
}

// The lesson awaits the whole swipe, so a mark passed in the meantime starts its hint late instead
// of overlapping this one.
eng::Routine Tutorial::PlaySwipe(eng::GameObject* hint) {
    Play(hint);
    co_await eng::WaitForSeconds(Swipe_Time);
    Reset(hint);
}

eng::Routine Tutorial::JumpLesson() {
    Show(Empty, true);
    for (eng::GameObject* o : {upShow, down, left, right, leftOrRightShow, squatShow, click, shootTxt}) Show(o, false);
    if (tiptxt) tiptxt->gameObject().SetActive(false);
    if (clickBt) clickBt->gameObject().SetActive(false);
    Step(2);
    co_await eng::NextFrame();
    // Shooting stays off through the jump, lane and slide lessons; TryShoot turns it on.
    Pet::enableShoot = false;
    // Nothing shot yet in this run: a flag left from an earlier run must not pass a target.
    hasShoot = false;
    // The lane and slide lessons read the runner taken here and do not fetch it themselves. A
    // death before this point sees z 0 and restarts at the jump checkpoint.
    TakeRunner();
    Show(upShow, false);
    Reset(up);
    co_await AtZ(30.0f);
    Show(upShow, true);
    co_await AtZ(45.0f);
    Show(upShow, false);
    co_await AtZ(54.0f);
    Step(3);
    co_await PlaySwipe(up);
    co_await AtZ(68.0f);
    Step(4);
    co_await PlaySwipe(up);
    StartLesson(Lesson::Lane);
}

eng::Routine Tutorial::MoveLeftRight() {
    co_await eng::NextFrame();
    Show(leftOrRightShow, false);
    Reset(left);
    Reset(right);
    if (tiptxt) tiptxt->gameObject().SetActive(false);
    // Strictly past 85, to agree with Checkpoint: a death at 85 itself still goes back to the jump
    // lesson.
    co_await AtZ(85.0f, true);
    Show(leftOrRightShow, true);
    co_await AtZ(95.0f);
    Show(leftOrRightShow, false);
    struct Swipe {
        float z;
        int step;
        eng::GameObject* hint;
    };
    // The swipes go left, right, right, left, so a runner who follows them ends in the lane where
    // it began.
    for (const Swipe& s : {Swipe{98.0f, 5, left}, Swipe{122.0f, 6, right}, Swipe{136.0f, 7, right}, Swipe{157.0f, 8, left}}) {
        co_await AtZ(s.z);
        Step(s.step);
        co_await PlaySwipe(s.hint);
    }
    co_await eng::WaitForSeconds(0.3f);
    if (tiptxt) {
        tiptxt->text = "Well Done!";
        tiptxt->gameObject().SetActive(true);
    }
    co_await eng::WaitForSeconds(1.0f);
    if (tiptxt) tiptxt->gameObject().SetActive(false);
    StartLesson(Lesson::Slide);
}

eng::Routine Tutorial::Down() {
    co_await eng::NextFrame();
    Reset(down);
    Show(squatShow, false);
    if (tiptxt) tiptxt->gameObject().SetActive(false);
    // The slide checkpoint, 177, lies past this mark, so a runner revived there sees the prompt
    // almost at once, until 185.
    co_await AtZ(175.0f);
    Show(squatShow, true);
    co_await AtZ(185.0f);
    Show(squatShow, false);
    co_await AtZ(187.0f);
    Step(9);
    co_await PlaySwipe(down);
    co_await AtZ(203.0f);
    Step(10);
    co_await PlaySwipe(down);
    co_await eng::WaitForSeconds(0.3f);
    Step(11);
    if (tiptxt) {
        tiptxt->text = "Well Done!";
        tiptxt->gameObject().SetActive(true);
    }
    co_await eng::WaitForSeconds(1.0f);
    if (tiptxt) tiptxt->gameObject().SetActive(false);
    StartLesson(Lesson::Shoot);
    // From here a death revives at 270 whatever its z, because the course before that is being
    // cleared. Without the flag, a death at 230 would go back to 177.
    swept_ = true;
    if (SceneManager* sm = SceneManager::instance) sm->TryRemoveThings();
}

// The reference is kept across waits, so it must outlive the routine; the callers pass static
// flags. If a shot was already fired before z, the clock is not held and the target passes
// straight away.
eng::Routine Tutorial::ShootTarget(float z, bool& passed) {
    co_await AtZ(z);
    Show(shootTxt, true);
    if (!hasShoot) {
        Show(click, true);
        if (clickBt) clickBt->gameObject().SetActive(true);
        // Set together with the hold so that Release knows there is something to give back.
        holding_ = true;
        run_clock::Hold(kHeldClock);
    }
    co_await eng::WaitUntil([] { return hasShoot; });
    // Recorded before the next wait, so a death in the following frame does not bring this target
    // back.
    passed = true;
    Release();
    co_await eng::NextFrame();
    // Cleared so that this shot does not also pass the next target. A shot fired between targets
    // sets it again and does count for the next one.
    hasShoot = false;
    Show(click, false);
    if (clickBt) clickBt->gameObject().SetActive(false);
    Show(shootTxt, false);
}

eng::Routine Tutorial::TryShoot() {
    Pet::enableShoot = true;
    Show(click, false);
    if (clickBt) clickBt->gameObject().SetActive(false);
    Show(shootTxt, false);
    co_await eng::NextFrame();
    TakeRunner();
    // Passed targets are skipped: after a death beyond the first one, the restart at 270 goes
    // straight on to wait for 322.
    if (!hasShootTarget1) co_await ShootTarget(287.0f, hasShootTarget1);
    if (!hasShootTarget2) co_await ShootTarget(322.0f, hasShootTarget2);
    // The last target never holds the clock. It passes if a shot has been fired by 374; otherwise
    // its flag stays false, but the tutorial ends all the same.
    if (!hasShootTarget3) {
        co_await AtZ(359.0f);
        Show(click, true);
        co_await AtZ(374.0f);
        if (hasShoot) hasShootTarget3 = true;
        Show(click, false);
    }
    // Done makes running() false, so later deaths leave PlayerDie at its first line. The handle is
    // dropped because the routine ends here by itself.
    lesson_ = Lesson::Done;
    routine_ = {};
}

// Swept overrides z. Otherwise 85 gives 20, 86 gives 81, 177 gives 177 and 249 gives 177. From 250
// on the result is 270, so a death at 260 revives a little further ahead.
float Tutorial::Checkpoint(float z, bool swept) {
    if (swept) return kShootPoint;
    if (z <= 85.0f) return kJumpPoint;
    if (z < 177.0f) return kLanePoint;
    if (z < 250.0f) return kSlidePoint;
    return kShootPoint;
}

void Tutorial::PlayerDie() {
    if (!running()) return;  // after the last lesson a death revives in place
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
    // A death under the held clock must not leave the run crawling.
    Release();
    // The stopped routine never reaches its own clean-up, so every prompt it may have left showing
    // is hidden here.
    for (eng::GameObject* o : {up, down, left, right}) Reset(o);
    for (eng::GameObject* o : {upShow, leftOrRightShow, squatShow, click, shootTxt}) Show(o, false);
    if (tiptxt) tiptxt->gameObject().SetActive(false);
    if (clickBt) clickBt->gameObject().SetActive(false);
    // Uses the course z, not the shifted one, because the checkpoint limits are course distances.
    float point = Checkpoint(RunnerZ(), swept_);
    lastCheckpoint_ = point;
    if (GameController* gc = GameController::instance; gc && gc->playerController) {
        gc->playerController->shouldDieChangePos = true;
        // The runner's own frame: the course z less what the world has been moved back.
        gc->playerController->dieChangePos = {0.0f, 0.0f, static_cast<float>(point - world_shift::OffsetZ())};
    }
    // Exact float comparison works because Checkpoint returns these same constants unchanged.
    Lesson next = point == kJumpPoint ? Lesson::Jump
                : point == kLanePoint ? Lesson::Lane
                : point == kSlidePoint ? Lesson::Slide
                                       : Lesson::Shoot;
    StartLesson(next);
}

void Tutorial::OnShoot() {
    if (GameController* gc = GameController::instance; gc && gc->playerController && gc->playerController->pet)
        gc->playerController->pet->Shoot();
    // Set even when there is no drone to fire, so a tap always ends the wait at a held target.
    hasShoot = true;
}

void Tutorial::ResetShootingLessons() {
    hasShoot = hasShootTarget1 = hasShootTarget2 = hasShootTarget3 = false;
}

void TutorialShoot::Awake() {
    // Listens to the button on its own object; without one, no tap reaches OnShoot.
    if (auto* bt = gameObject().GetComponent<eng::UIButton>()) bt->onClick.push_back([this] { OnShoot(); });
}

void TutorialShoot::OnShoot() {
    // This is the class's own flag, separate from Tutorial::hasShoot, so a tap here does not pass
    // a target of the guided lesson.
    hasShoot = true;
    if (GameController* gc = GameController::instance; gc && gc->playerController && gc->playerController->pet)
        gc->playerController->pet->Shoot();
}

void RegisterTutorialComponents() {
    eng::ui::RegisterComponent("Tutorial", [](eng::GameObject& go) { go.AddComponent<Tutorial>(); });
    eng::ui::RegisterComponent("TutorialShoot", [](eng::GameObject& go) { go.AddComponent<TutorialShoot>(); });
}
