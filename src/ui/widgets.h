// Small parts windows put on their views: a fill bar that can grow smoothly, a label counting
// down to a wall-clock moment, radial countdowns on the game clock (the drone's reload, the
// revive offer's three seconds) and the boost icons of the run HUD.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
class UILabel;
class UISprite;
}  // namespace eng

// A horizontal (or any filled) sprite as a bar from 0 to 1.
class ProgressBar : public eng::Component {
public:
    float speed = 1.0f;  // fill per second of game time
    eng::UISprite* fillSprite = nullptr;
    bool isMoving = false;

    void Awake() override;
    // The fill at once.
    void SetProgress(float target);
    // Grows towards `target` at `speed`; never moves back (a lower target does nothing).
    void SetProgressSmooth(float target);
    float fill() const;

private:
    eng::Routine Move(float target);
    eng::RoutineHandle move_;
};

// "hh:mm:ss" until a wall-clock moment, then "00:00:00" and "FinishCountDown" to the caller.
// Runs on the device clock, so a game clock at 0 does not stop it.
class CountDownLabel : public eng::Component {
public:
    using Clock = std::chrono::system_clock;
    Clock::time_point endTick{};
    Clock::duration timeSpan{};
    eng::GameObject* caller = nullptr;
    eng::UILabel* label = nullptr;

    // Stands in for the device clock (tests); unset reads the real one.
    static inline std::function<Clock::time_point()> nowOverride;
    static Clock::time_point Now() { return nowOverride ? nowOverride() : Clock::now(); }
    // The label's text for a remaining time: all the hours (more than two digits past 99).
    static std::string Format(Clock::duration remaining);
    // The next local midnight after `now`.
    static Clock::time_point NextMidnight(Clock::time_point now);

    void Awake() override;
    void Update() override;
    void StartShow(eng::GameObject* caller, Clock::time_point endTick);
};

// A radial sprite that empties (or fills) over a number of seconds of game time.
class CDBase : public eng::Component {
public:
    eng::UISprite* cdSprite = nullptr;
    float endBoostCDTime = 0.0f;
    float duration = 0.0f;
    std::vector<std::function<void()>> onCDEnd;
    bool isAdd = false;

    virtual void Init(float cdLength, bool add);
    // Past the end: tells every subscriber and returns true (again on each later check).
    virtual bool CheckCD();
};

// The drone's reload ring with its text: shown while it fills, hidden at the end.
class CDEffect : public CDBase {
public:
    eng::UILabel* text = nullptr;

    void Init(float cdLength, bool add) override;
    void Update() override { CheckCD(); }
    void Hide();

private:
    bool subscribed_ = false;
};

// The revive offer's three-second ring and its digit.
class SaveMeCD : public CDBase {
public:
    eng::UILabel* cdTimeLabel = nullptr;
    int timeI = 3;
    int cacheI = 3;
    std::vector<std::string> timeStr = {"0", "1", "2", "3"};

    void OnEnable() override;
    void Update() override;
};

// One boost icon of the run HUD with its radial countdown.
class BoostCD : public eng::Component {
public:
    eng::UISprite* boostIcon = nullptr;
    eng::UISprite* cdTexture = nullptr;
    bool isShowBoostCD = false;
    float endBoostCDTime = 0.0f;
    float boostTime = 0.0f;
    bool enableCD = false;
    // Told when the countdown ran out (the HUD forgets the icon).
    std::function<void(BoostCD*)> onEnd;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // Full ring; `time` 0 keeps it full until hidden.
    void Show(float time);
    void Hide();
    float fill() const;
};

// Layouts name these in their components ("ProgressBar", "CountDownLabel", "CDEffect",
// "SaveMeCD", "BoostCD"); each finds its sprite and label among its own object's children.
void RegisterWidgetComponents();
