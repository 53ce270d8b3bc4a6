// The main menu's 3D level map: 99 tiles in groups of nine (`LevelTen`), each tile (`LevelOne`)
// with its number, lock and stars from the player record; the marker of the next level; the
// map camera (`MoveCamera`) the player drags along the map; taps on a tile (`LevelClick`)
// through the map camera's picker.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
class Camera;
class TouchPicker;
}  // namespace eng

class LevelOne : public eng::Component {
public:
    int levelIndex = 1;
    eng::GameObject* bg = nullptr;   // the tile's face; carries the click, hidden while locked
    eng::GameObject* suo = nullptr;  // the lock
    std::vector<eng::GameObject*> nums;
    std::array<eng::GameObject*, 3> starsGo{};
    std::array<eng::Vec3, 3> starsPosition = {eng::Vec3{-0.376f, 0.051f, -0.362f}, eng::Vec3{0.003f, 0.051f, -0.362f},
                                              eng::Vec3{0.401f, 0.051f, -0.362f}};
    eng::Vec3 position1{0.0f, 0.15f, 0.57f};
    eng::Vec3 position21{-0.165f, 0.15f, 0.57f};
    eng::Vec3 position22{0.165f, 0.15f, 0.57f};

    // Level 1, or a level whose level before has a star.
    static bool IsOpen(int levelIndex);
    bool isOpen() const { return open_; }

    void InitLevel();
    void LoadNum();
    void SetStar();

private:
    bool open_ = false;
};

// Nine tiles, numbered from `startLevel`.
class LevelTen : public eng::Component {
public:
    std::vector<LevelOne*> Ten;
    int startLevel = 1;
    void InitLevel();
};

class LevelShow : public eng::Component {
public:
    static inline LevelShow* instance = nullptr;
    eng::GameObject* selectParticles = nullptr;
    std::vector<LevelTen*> levelTens;
    std::array<std::string, 10> numTemplate;  // digit models 0 to 9
    std::string starTemplate;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void InitLevels();
    void SetEffect();
    // The tile of a level (1 to 99), or null.
    LevelOne* Tile(int level) const;
    bool initialised() const { return initialised_; }

private:
    eng::Routine StartRoutine();
    bool initialised_ = false;
};

// On the tile's face: a tap picked through the map camera opens the level's preview.
class LevelClick : public eng::Component {
public:
    void Awake() override;
    void OnClick();
};

// The map camera: only its z moves, dragged by the first finger, gliding on after a fling
// and springing back inside zMin..zMax.
class MoveCamera : public eng::Component {
public:
    struct DragSpeed {
        std::array<float, 10> a{};
        int idx = 0;
        void addSp(float speed);
        void Clear();
        float avgSp() const;
    };

    static inline MoveCamera* instance = nullptr;
    float moveFactor = 0.05f;
    float speedThreold = 1.0f;
    float zMin = -1.32f;
    float zMax = 40.0f;
    DragSpeed dragSpeed;
    eng::Transform* cameraTrans = nullptr;
    eng::TouchPicker* uiCamera = nullptr;
    eng::Camera* cam = nullptr;
    bool isPressed = false;
    bool isDrag = false;
    eng::Vec2 lastPos{0.0f};
    eng::Vec2 delta{0.0f};
    // The map under the finger follows it: moveFactor is worked out from the camera's height,
    // pitch and field of view and the screen's height, whatever the screen.
    bool followFinger = false;
    // On screens narrower than 9:16 the view widens (a larger field of view, at least
    // `fieldOfView`) so that `fitHalfWidth` either side of the map's middle stays in view
    // `fitDistance` ahead; 0 leaves the camera's field of view alone.
    float fitHalfWidth = 0.0f;
    float fitDistance = 8.0f;
    float fieldOfView = 55.0f;

    // Where the camera stands for the record's next level.
    static float StartZ(int nextLevel, float zMin, float zMax);
    // True when the touch under way (or the one just lifted) moved the map, or stopped a
    // glide: its release must not open a level.
    bool touchMovedMap() const { return touchMovedMap_; }
    bool gliding() const { return gliding_; }

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void DragStart();
    void Drag(eng::Vec2 d);
    void DragEnd();
    float z() const;
    void SetZ(float z);

private:
    eng::Routine MoveOn(float sp);
    eng::Routine MoveToPos(float start, float end);
    void StopMoving();
    eng::RoutineHandle move_;
    bool gliding_ = false;
    bool touchMovedMap_ = false;
    int touchFinger_ = -1;
};

// Builds the map under `parent`: tiles, digits, stars, lock, marker, ground and scenery, and
// the map camera ("Main Camera" with MoveCamera and its TouchPicker). Returns the camera.
eng::Camera* BuildLevelMap(eng::Engine& e);
// Registers the digit, star and lock models of the map ("Model/MapNum0".."9", "Model/MapStar").
void RegisterLevelMapModels();
