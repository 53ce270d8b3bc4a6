// Fill bars, wall-clock countdown labels, game-clock radial countdowns and boost icons.
#include "src/ui/widgets.h"

#include <ctime>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"

namespace {

// The named child's sprite, else the object's own, else the first one below.
eng::UISprite* FindSprite(eng::GameObject& go, std::string_view child) {
    // A named child without a sprite does not end the search: the object's own sprite and then
    // those below it are still tried.
    if (eng::Transform* t = go.transform().Find(child))
        if (auto* s = t->gameObject().GetComponent<eng::UISprite>()) return s;
    if (auto* s = go.GetComponent<eng::UISprite>()) return s;
    return go.GetComponentInChildren<eng::UISprite>(true);
}

eng::UILabel* FindLabel(eng::GameObject& go) {
    if (auto* l = go.GetComponent<eng::UILabel>()) return l;
    return go.GetComponentInChildren<eng::UILabel>(true);
}

}  // namespace

// ---- ProgressBar ----

void ProgressBar::Awake() {
    if (!fillSprite) fillSprite = FindSprite(gameObject(), "Fill");
}

float ProgressBar::fill() const { return fillSprite ? fillSprite->fillAmount : 0.0f; }

void ProgressBar::SetProgress(float target) {
    if (fillSprite) fillSprite->fillAmount = target;
}

void ProgressBar::SetProgressSmooth(float target) {
    // The target is compared with the fill on screen, not with the goal of a move under way.
    // Moving from 0.4 to 0.9, a call with 0.6 cuts the move short at 0.6, while a call with 0.3
    // leaves it running.
    if (target <= fill()) return;
    // Two moves at once would both write the fill, so the old one ends first. The check above
    // makes the new one wait at least a frame, so it clears `move_` only after the handle is
    // stored here.
    if (move_) StopCoroutine(move_);
    move_ = StartCoroutine(Move(target));
}

eng::Routine ProgressBar::Move(float target) {
    isMoving = true;
    float at = fill();
    while (at < target) {
        co_await eng::NextFrame();
        at += speed * eng::Time::deltaTime();
        if (fillSprite) fillSprite->fillAmount = at;
    }
    isMoving = false;
    move_ = {};
}

// ---- CountDownLabel ----

std::string CountDownLabel::Format(Clock::duration remaining) {
    // The cast drops fractions, so the last second already reads 00:00:00. 90061 s gives 25:01:01,
    // as the hours are not wrapped at 24.
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
    if (secs < 0) secs = 0;
    return fmt::format("{:02}:{:02}:{:02}", secs / 3600, (secs / 60) % 60, secs % 60);
}

CountDownLabel::Clock::time_point CountDownLabel::NextMidnight(Clock::time_point now) {
    std::time_t t = Clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // mktime carries an overflowing day into the next month: January 32 becomes February 1. Called
    // exactly at midnight, this gives the midnight a day later.
    local.tm_mday += 1;
    local.tm_isdst = -1;  // the day after may change summer time
    return Clock::from_time_t(std::mktime(&local));
}

void CountDownLabel::Awake() {
    if (!label) label = gameObject().GetComponent<eng::UILabel>();
    if (!label) eng::Log::Error("Cann't find Label!");
    // Off until StartShow: the default `endTick` lies in the past, so an Update before it would
    // take the countdown as finished.
    SetEnabled(false);
}

void CountDownLabel::StartShow(eng::GameObject* c, Clock::time_point end) {
    caller = c;
    endTick = end;
    SetEnabled(true);
}

void CountDownLabel::Update() {
    Clock::time_point now = Now();
    if (endTick <= now) {
        if (label) label->text = "00:00:00";
        // Switched off before the message, so a caller that answers with a new StartShow stays
        // switched on.
        SetEnabled(false);
        if (caller) caller->SendMessage("FinishCountDown", eng::SendMessageOptions::DontRequireReceiver);
        return;
    }
    timeSpan = endTick - now;
    if (label) label->text = Format(timeSpan);
}

// ---- CDBase and its kinds ----

void CDBase::Init(float cdLength, bool add) {
    isAdd = add;
    if (cdSprite) cdSprite->fillAmount = add ? 0.0f : 1.0f;
    duration = cdLength;
    endBoostCDTime = eng::Time::time() + cdLength;
}

bool CDBase::CheckCD() {
    float now = eng::Time::time();
    // Nothing here stops the checks; whoever calls has to, or the subscribers are told again.
    // Before the end, with a duration of 2 and 1.5 s left, the fill is 0.75, or 0.25 when `isAdd`
    // is set.
    if (now > endBoostCDTime) {
        // A copy: a subscriber may hide the sprite or subscribe again.
        auto subscribers = onCDEnd;
        for (auto& fn : subscribers)
            if (fn) fn();
        return true;
    }
    float left = duration > 0.0f ? (endBoostCDTime - now) / duration : 0.0f;
    if (cdSprite) cdSprite->fillAmount = isAdd ? 1.0f - left : left;
    return false;
}

void CDEffect::Init(float cdLength, bool add) {
    // The ring has to be found before CDBase::Init, which writes its starting fill.
    if (!cdSprite) cdSprite = FindSprite(gameObject(), "Ring");
    if (!text) text = FindLabel(gameObject());
    CDBase::Init(cdLength, add);
    if (cdSprite) cdSprite->gameObject().SetActive(true);
    if (text) text->gameObject().SetActive(true);
    gameObject().SetActive(true);
    SetEnabled(true);
    // Each reload calls Init again; the flag keeps Hide from being subscribed more than once.
    if (!subscribed_) {
        subscribed_ = true;
        onCDEnd.push_back([this] { Hide(); });
    }
}

// Runs as a subscriber of `onCDEnd`. A ring or text sitting on this very object is left active,
// since switching it off would take the whole object with it.
void CDEffect::Hide() {
    // The ring and its text go; the checks stop until the next reload.
    if (cdSprite && &cdSprite->gameObject() != &gameObject()) cdSprite->gameObject().SetActive(false);
    if (text && &text->gameObject() != &gameObject()) text->gameObject().SetActive(false);
    SetEnabled(false);
}

void SaveMeCD::OnEnable() {
    if (!cdSprite) cdSprite = FindSprite(gameObject(), "Ring");
    if (!cdTimeLabel) cdTimeLabel = FindLabel(gameObject());
    // Each enabling starts the offer afresh at 3, whatever digit was left from the last time.
    timeI = 3;
    cacheI = 3;
    if (cdTimeLabel) cdTimeLabel->text = timeStr[3];
    Init(3.0f, false);
}

void SaveMeCD::Update() {
    if (CheckCD()) return;
    float left = endBoostCDTime - eng::Time::time();
    // Adding 0.9 before the cut keeps a digit up for most of its second: 2.5 s left gives 3, 2.05
    // gives 2, and 0 shows only below 0.1 s.
    cacheI = static_cast<int>(left + 0.9f);
    if (cacheI != timeI && cacheI >= 0 && cacheI < static_cast<int>(timeStr.size())) {
        timeI = cacheI;
        if (cdTimeLabel) cdTimeLabel->text = timeStr[static_cast<size_t>(timeI)];
    }
}

// ---- BoostCD ----

void BoostCD::Awake() {
    if (!boostIcon) boostIcon = gameObject().GetComponent<eng::UISprite>();
    if (!cdTexture) cdTexture = FindSprite(gameObject(), "CD");
    isShowBoostCD = false;
    gameObject().SetActive(false);
}

void BoostCD::OnEnable() {
    // Turns the icon off again when something other than Show activates it, such as a parent
    // object.
    if (!isShowBoostCD) gameObject().SetActive(false);
}

float BoostCD::fill() const { return cdTexture ? cdTexture->fillAmount : 0.0f; }

void BoostCD::Show(float time) {
    if (cdTexture) cdTexture->fillAmount = 1.0f;
    // Must be set before SetActive below, or OnEnable would switch the icon straight off.
    isShowBoostCD = true;
    if (time == 0.0f) {
        enableCD = false;
    } else {
        endBoostCDTime = eng::Time::time() + time;
        boostTime = time;
        enableCD = true;
    }
    gameObject().SetActive(true);
}

void BoostCD::Hide() {
    isShowBoostCD = false;
    enableCD = false;
    gameObject().SetActive(false);
}

void BoostCD::Update() {
    if (!enableCD) return;
    float now = eng::Time::time();
    if (now > endBoostCDTime) {
        // Hidden before `onEnd`, so a subscriber that calls Show again is not undone.
        Hide();
        if (onEnd) onEnd(this);
        return;
    }
    // With a `boostTime` of 8 and 2 s left the ring stands at 0.25.
    if (cdTexture) cdTexture->fillAmount = boostTime > 0.0f ? (endBoostCDTime - now) / boostTime : 0.0f;
}

void RegisterWidgetComponents() {
    eng::ui::RegisterComponent("ProgressBar", [](eng::GameObject& go) { go.AddComponent<ProgressBar>(); });
    eng::ui::RegisterComponent("CountDownLabel", [](eng::GameObject& go) { go.AddComponent<CountDownLabel>(); });
    eng::ui::RegisterComponent("CDEffect", [](eng::GameObject& go) { go.AddComponent<CDEffect>(); });
    eng::ui::RegisterComponent("SaveMeCD", [](eng::GameObject& go) { go.AddComponent<SaveMeCD>(); });
    eng::ui::RegisterComponent("BoostCD", [](eng::GameObject& go) { go.AddComponent<BoostCD>(); });
}
