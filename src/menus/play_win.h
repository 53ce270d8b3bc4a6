// The title window and its backdrop: the runner riding down a street whose pieces are
// recycled from behind to the front, the play button, the more-games button and its dot.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "src/ui/ui_manager.h"

class PlayWin : public WindowBase {
public:
    // The host's start-up overlay is removed once per process.
    static inline bool hasHideLoading = false;
    bool isFirst = false;

    using WindowBase::Show;
    void Show() override;
    // Fades to black, hides, then fades back in (the change to the main menu waits for it).
    void Hide() override;
    void OnEscape() override;
    void Play();
    void MoreGame();
    void ShowMoreGameDot();
    void _Hide();
    void _HideLoading();

protected:
    void Register() override;

private:
    eng::GameObject* redDot_ = nullptr;
};

class PlayWin3D : public eng::Component {
public:
    struct Piece {
        eng::GameObject* go = nullptr;
        float length = 0.0f;
    };
    static inline PlayWin3D* instance = nullptr;
    eng::Transform* player = nullptr;
    eng::GameObject* playerShadow = nullptr;
    std::vector<Piece> buildings;
    float speed = 14.0f;
    eng::GameObject* content = nullptr;
    // The menu scene's main camera (the level map's), off while the backdrop shows.
    eng::GameObject* sceneMainCamera = nullptr;
    int end = 0;
    float pos = -80.0f;
    float nextChangePos = 0.0f;
    eng::Vec3 playerPos{0.0f};

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Show();
    void Hide();
    bool showing() const;
};

// The backdrop under `parent`-less roots: street pieces, the runner on the record's board,
// its shadow and the camera that follows it.
PlayWin3D* BuildPlayWin3D(eng::Engine& e, eng::GameObject* sceneMainCamera);
