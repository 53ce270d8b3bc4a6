// The revive offer shown when the runner has died: three seconds to come back with a life in
// reserve, for free in the first levels, for 2 gems or for a rewarded video; else the run ends.
#pragma once

#include <functional>

#include "src/ui/ui_manager.h"
#include "src/ui/window_view.h"

class SaveMeCD;

class SaveMeView : public WindowView {
public:
    eng::GameObject* closeBt = nullptr;
    eng::GameObject* saveMeBt = nullptr;
    SaveMeCD* saveMeCD = nullptr;
    eng::GameObject* free = nullptr;
    eng::GameObject* buy = nullptr;
    eng::GameObject* watchMovie = nullptr;
    void Bind();
};

class SaveMeWin : public WindowBase {
public:
    // What the host says about rewarded videos; an unset answer asks the host bridge.
    struct AdHost {
        std::function<bool()> canShowOvantAds;
        std::function<bool()> isOvantAdReady;
        std::function<bool()> CheckOvantAdReady;
        std::function<void()> PlayOvantAd;
    };
    static inline AdHost adHost;
    // The revive window of the run scene that is loaded, null in any other scene.
    static inline SaveMeWin* current = nullptr;
    // For the rewarded-video receiver: a video finished. Revives only while this window is
    // up in a run scene; false (and nothing done) otherwise.
    static bool OnRewardedVideoFinished();

    SaveMeView* gameView = nullptr;
    bool isfree = false;
    bool videoOffered = false;  // the video button is up in this showing

    SaveMeWin();
    void Awake() override;
    void OnDestroy() override;
    void Show() override;
    using WindowBase::Show;
    void ChildWinBack(WindowBase* child) override;
    void OnEscape() override {}

    // The host's video finished: revive once, and no video offer again this run.
    void AfterWatchAd();
    void Revive();
    void SaveMe();
    void WatchMovie();
    void Close() { SaveMeTimeEnd(); }
    // The count ran out (or close): the reserve life, else the end of the run. Once per showing.
    void SaveMeTimeEnd();
    // The digit the count shows, -1 while the window is not up.
    int Digit() const;

protected:
    void Register() override;

private:
    bool decided_ = false;  // this showing has revived or ended the run
    void SetLook(bool free, bool video);
};
