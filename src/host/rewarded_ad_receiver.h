// Receives the host's report of a finished rewarded video. In the menu scene the video earns
// a gem and the info window pops up; in the run it revives the runner through the revive
// window, which registers for it while it is open.
//
//   RewardedAdReceiver::SetRunVideoFinished([this] { AfterWatchAd(); });  // revive window shown
//   RewardedAdReceiver::SetRunVideoFinished(nullptr);                      // ... and closed
#pragma once

#include <functional>
#include <string>

#include "engine/core/engine.h"

class RewardedAdReceiver : public eng::Component {
public:
    static inline RewardedAdReceiver* instance = nullptr;
    // The revive window's AfterWatchAd while it is open (null clears it). Forgotten after one
    // call and when another scene loads, so a video that ends after the window closed, or in
    // another scene, does nothing.
    static void SetRunVideoFinished(std::function<void()> handler);
    static bool hasRunVideoFinished();

    // The bridge and the receiver, created when missing (a scene's controller calls this).
    static RewardedAdReceiver* Ensure();

    void Awake() override;
    void OnDestroy() override;

    // The host's callback; the argument is ignored.
    void FinishOvantAd(const std::string& arg);

private:
    static inline std::function<void()> onRunVideoFinished_;
    static inline int handlerSceneLoad_ = -1;  // the scene load the handler belongs to
    bool surplus_ = false;
};
