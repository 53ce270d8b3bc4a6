// The level map: tiles, their numbers, locks and stars, the next-level marker, the dragged map
// camera, and the map's models and scenery built from primitive parts.
#include "src/menus/level_map.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_pick.h"
#include "src/player/model_kit.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/ui/ui_manager.h"

namespace {
using eng::Vec3;
using model_kit::MeshBuilder;

// Gives a raw pointer into the manager's record, or null when there is no manager or no record.
// The helpers below fetch it afresh at each call instead of keeping it.
PlayerData* Record() {
    PlayerDataManager* m = PlayerDataManager::instance;
    return m && m->playerData ? &*m->playerData : nullptr;
}

// Levels count from 1 and the star list from 0, so level 1 reads slot 0. A missing record or a
// level outside the range gives 0 stars, which IsOpen takes as not passed.
int StarsOf(int level) {
    PlayerData* r = Record();
    if (!r || level < 1 || level > GlobalDefine::TotalLevels) return 0;
    return r->levelStar()[static_cast<size_t>(level - 1)];
}

// The clamp keeps the result on a real tile: with 99 levels, a record that says 100 still gives
// 99. Without a record the map behaves as for a new player, at level 1.
int NextLevel() {
    PlayerData* r = Record();
    return r ? std::clamp(r->nextLevel, 1, GlobalDefine::TotalLevels) : 1;
}

// An empty path means nothing is wanted and stays silent, while a path with no template is logged.
// Both give null, so callers must test the result.
eng::GameObject* Spawn(const std::string& path, eng::Transform* parent) {
    if (path.empty()) return nullptr;
    const eng::Template* t = eng::Resources::TryLoad(path);
    if (!t) {
        eng::Log::Error("Level map: no model \"{}\"", path);
        return nullptr;
    }
    return eng::Instantiate(t, parent);
}
}  // namespace

// ---- tiles ----

bool LevelOne::IsOpen(int levelIndex) { return levelIndex == 1 || StarsOf(levelIndex - 1) >= 1; }

// Safe to repeat as a refresh, since the number and star steps skip what is already there. A
// locked tile returns before its number is loaded, so the number first appears once the level
// opens. Hiding bg also takes away the collider and click handler that BuildLevelMap puts on it.
void LevelOne::InitLevel() {
    open_ = IsOpen(levelIndex);
    if (!open_) {
        if (bg) bg->SetActive(false);
        if (suo) suo->SetActive(true);
        return;
    }
    LoadNum();
    if (suo) suo->SetActive(false);
    if (bg) bg->SetActive(true);
    SetStar();
}

// Digits are spawned once and kept, so a filled list ends the call. There are places for two
// digits at most, hence the limit of 99. The template paths come from the LevelShow instance, so
// that must be awake first.
void LevelOne::LoadNum() {
    if (!nums.empty() || levelIndex >= 100 || levelIndex < 0 || !LevelShow::instance) return;
    const auto& digits = LevelShow::instance->numTemplate;
    auto place = [this, &digits](int d, const eng::Vec3& at) {
        if (eng::GameObject* go = Spawn(digits[static_cast<size_t>(d)], &transform())) {
            go->transform().SetLocalPosition(at);
            nums.push_back(go);
        }
    };
    if (levelIndex >= 10) {
        // Level 47 puts a 4 at position21 and a 7 at position22; a single digit has its own place,
        // position1.
        place(levelIndex / 10, position21);
        place(levelIndex % 10, position22);
    } else {
        place(levelIndex, position1);
    }
}

// Fills the empty star slots up to the record's count: a tile that had one star and now has three
// spawns slots 1 and 2 and keeps slot 0. The clamp keeps the index within the three star places
// whatever the record holds.
void LevelOne::SetStar() {
    int stars = std::clamp(StarsOf(levelIndex), 0, 3);
    for (int i = 0; i < stars; ++i) {
        auto& slot = starsGo[static_cast<size_t>(i)];
        if (slot || !LevelShow::instance) continue;
        slot = Spawn(LevelShow::instance->starTemplate, &transform());
        if (slot) slot->transform().SetLocalPosition(starsPosition[static_cast<size_t>(i)]);
    }
}

// Numbers the tiles by their slot: with startLevel 10, slot 8 becomes level 18. An empty slot is
// skipped but still uses up its number, so the tiles after it keep theirs.
void LevelTen::InitLevel() {
    for (size_t j = 0; j < Ten.size(); ++j) {
        if (!Ten[j]) continue;
        Ten[j]->levelIndex = startLevel + static_cast<int>(j);
        Ten[j]->InitLevel();
    }
}

void LevelShow::Awake() { instance = this; }

// Clears the pointer only while it is still this object's, so an old map destroyed late does not
// wipe out a newer one.
void LevelShow::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelShow::Start() { StartCoroutine(StartRoutine()); }

// The tiles are set up one frame after Start. Until then they have no numbers and the marker is
// not on a tile.
eng::Routine LevelShow::StartRoutine() {
    co_await eng::NextFrame();
    InitLevels();
}

// Group i begins at level 1 + 9i, so group 2 begins at 19. Tile relies on the same nine levels per
// group, so the two must change together.
void LevelShow::InitLevels() {
    for (size_t i = 0; i < levelTens.size(); ++i) {
        if (!levelTens[i]) return;  // a gap ends the map; the marker is not placed
        levelTens[i]->startLevel = 1 + 9 * static_cast<int>(i);
        levelTens[i]->InitLevel();
    }
    initialised_ = true;
    SetEffect();
}

// Reverses the numbering of InitLevels: level 20 gives 19 / 9 = group 2 and 19 % 9 = slot 1.
// Levels below 1, missing groups and slots past a short group's end give null.
LevelOne* LevelShow::Tile(int level) const {
    if (level < 1) return nullptr;
    size_t group = static_cast<size_t>((level - 1) / 9), tile = static_cast<size_t>((level - 1) % 9);
    if (group >= levelTens.size() || !levelTens[group] || tile >= levelTens[group]->Ten.size()) return nullptr;
    return levelTens[group]->Ten[tile];
}

// Moves the one marker instead of making a new one, so calling it again after progress shifts it
// to the new tile. The local position is set after the parent because it is measured from that
// tile.
void LevelShow::SetEffect() {
    LevelOne* tile = Tile(NextLevel());
    if (!selectParticles || !tile) return;
    selectParticles->transform().SetParent(&tile->transform(), false);
    selectParticles->transform().SetLocalPosition({-0.1f, 0.1634f, 0.3525f});
    selectParticles->SetActive(true);
}

void LevelClick::Awake() {
    OnMessage("OnClick", [this] { OnClick(); });
}

// The handler sits on the tile's bg child, so the level is read from the parent. All the refusals
// come before the selected level is written, so an ignored tap leaves the earlier selection as it
// was.
void LevelClick::OnClick() {
    eng::Transform* parent = transform().parent();
    LevelOne* tile = parent ? parent->gameObject().GetComponent<LevelOne>() : nullptr;
    if (!tile) return;
    // The lock is more than looks: a level the record has not opened never starts.
    if (!LevelOne::IsOpen(tile->levelIndex)) {
        eng::Log::Info("Level {} is locked", tile->levelIndex);
        return;
    }
    // A finger that moved the map (or stopped its glide) lifted on a tile by chance.
    if (MoveCamera::instance && MoveCamera::instance->touchMovedMap()) return;
    UIManager* ui = UIManager::instance();
    // Taps count only while the main window is the current one; with another window in front, the
    // tile below must not change the selection.
    if (!ui || !ui->missionWin || ui->currentWin != ui->mainWin) return;
    // Stored before the pop-up opens, so the mission window can already read it while showing.
    GlobalData::SelectedLevelIndex = tile->levelIndex;
    ui->ShowPopWin(ui->missionWin);
}

// ---- map camera ----

void MoveCamera::DragSpeed::addSp(float speed) {
    // idx is the next slot to write, so once the ring is full the new speed replaces the oldest
    // one.
    a[static_cast<size_t>(idx)] = speed;
    idx = (idx + 1) % static_cast<int>(a.size());
}

// The zeros matter, not just the index: avgSp reads an untouched slot as a sign that the ring is
// not full yet.
void MoveCamera::DragSpeed::Clear() {
    a.fill(0.0f);
    idx = 0;
}

float MoveCamera::DragSpeed::avgSp() const {
    float sum = 0.0f;
    for (float v : a) sum += v;
    // A nonzero value in the next slot to write means the ring has wrapped, so the sum is divided
    // by its full size; otherwise by idx. After three samples in a longer ring, slot 3 is still
    // zero and the divisor is 3.
    int count = a[static_cast<size_t>(idx)] != 0.0f ? static_cast<int>(a.size()) : idx;
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

// Spreads the levels evenly between the two ends of the camera's travel. A level with remainder 4
// by nine is placed as the one before it: with 99 levels, level 49 gives 48 / 99, about 0.485 of
// the way, while level 50 gives 50 / 99, about 0.505.
float MoveCamera::StartZ(int nextLevel, float zMin, float zMax) {
    int c = nextLevel % 9 == 4 ? 1 : 0;
    float t = std::clamp(static_cast<float>(nextLevel - c) / static_cast<float>(GlobalDefine::TotalLevels), 0.0f, 1.0f);
    return zMin + (zMax - zMin) * t;
}

// Fills in only the references that are still empty, so ones set by the builder are kept.
void MoveCamera::Awake() {
    instance = this;
    if (!cameraTrans) cameraTrans = &transform();
    if (!cam) cam = gameObject().GetComponent<eng::Camera>();
    if (!uiCamera) uiCamera = gameObject().GetComponent<eng::TouchPicker>();
}

void MoveCamera::OnDestroy() {
    if (instance == this) instance = nullptr;
}

float MoveCamera::z() const { return cameraTrans ? cameraTrans->localPosition().z : 0.0f; }

// Changes z alone; the height and sideways place set by the builder stay, as the map scrolls along
// one axis.
void MoveCamera::SetZ(float z) {
    if (!cameraTrans) return;
    Vec3 p = cameraTrans->localPosition();
    p.z = z;
    cameraTrans->SetLocalPosition(p);
}

// Each enabling puts the camera back at the player's next level, so a place scrolled to by hand is
// not kept.
void MoveCamera::OnEnable() {
    SetZ(StartZ(NextLevel(), zMin, zMax));
    if (cam) cam->SetEnabled(true);
    if (uiCamera) uiCamera->SetEnabled(true);
}

// Drops any press and running movement, so the next enabling does not begin in the middle of a
// drag. Only the input is switched off here, not the camera.
void MoveCamera::OnDisable() {
    if (uiCamera) uiCamera->SetEnabled(false);
    StopMoving();
    isPressed = isDrag = false;
}

// A stopped coroutine never reaches its own last line, so the glide flag has to be cleared here
// too.
void MoveCamera::StopMoving() {
    if (move_) StopCoroutine(move_);
    move_ = {};
    gliding_ = false;
}

// The steps build on each other: the field of view is fitted first, the drag factor is worked out
// from it, and the touch then moves the map by that factor.
void MoveCamera::LateUpdate() {
    // The map takes touches only while its input camera is on (the main menu shows).
    if (!uiCamera || !uiCamera->enabled()) {
        // Forgets the press, so a finger lifted while input is off does not leave a drag open for
        // later.
        isPressed = isDrag = false;
        return;
    }
    // Widens the vertical angle on narrow screens until fitHalfWidth fits on both sides at
    // fitDistance. With a half width of 2.3 at distance 10, an aspect of 0.5 needs about 49
    // degrees and is raised to the 55 set by BuildLevelMap, while 0.4 needs about 60 and gets it.
    // fieldOfView is the lower bound and must not exceed 90.
    if (fitHalfWidth > 0.0f && cam && eng::Screen::height() > 0) {
        float aspect = static_cast<float>(eng::Screen::width()) / static_cast<float>(eng::Screen::height());
        float need = glm::degrees(2.0f * std::atan(fitHalfWidth / (fitDistance * aspect)));
        cam->fieldOfView = std::clamp(need, fieldOfView, 90.0f);
    }
    // World units of ground per pixel at the screen's centre. The view distance is height /
    // sin(pitch), and the slanted ground stretches a pixel by 1 / sin(pitch) again, hence s * s.
    // Height 8, pitch 54, field of view 55 and 1280 pixels give about 0.01. The lower pitch limit
    // keeps the divisor away from zero.
    if (followFinger && cam && cameraTrans && eng::Screen::height() > 0) {
        float pitch = glm::radians(std::clamp(cameraTrans->eulerAngles().x, 10.0f, 90.0f));
        float s = std::sin(pitch);
        moveFactor = 2.0f * cameraTrans->position().y * std::tan(glm::radians(cam->fieldOfView) * 0.5f) /
                     (static_cast<float>(eng::Screen::height()) * s * s);
    }
    if (eng::Input::touchCount() == 0) return;
    eng::Touch t = eng::Input::GetTouch(0);
    // The interface is asked only before a press is taken, so a drag begun on the map goes on when
    // the finger passes over a button. Ended and cancelled touches skip the test so that they can
    // still reset the flags.
    if (!isPressed && t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled) {
        eng::UISystem* ui = eng::UISystem::Current();
        if (ui && ui->TargetUnder(t.position)) return;
    }
    switch (t.phase) {
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Canceled:
            // Only a touch that became a drag may glide or spring back; a plain tap leaves the
            // camera where it is.
            if (isDrag) DragEnd();
            isDrag = false;
            isPressed = false;
            break;
        case eng::TouchPhase::Began:
            // Must come before DragStart, which clears the glide flag through StopMoving.
            touchMovedMap_ = gliding_;  // a tap that stops a glide only stops it
            lastPos = t.position;
            isPressed = true;
            DragStart();
            break;
        case eng::TouchPhase::Moved:
            // A touch can first be noticed while already moving, for example after starting on a
            // button. It is taken as a press at the present point, so the map does not jump by the
            // distance already covered.
            if (!isPressed) {
                DragStart();
                isPressed = true;
                lastPos = t.position;
                break;
            }
            delta = t.position - lastPos;
            if (!isDrag) {
                // lastPos stays put until the limit is passed, so small moves add up: three moves
                // of 4 pixels read as 4, 8 and 12, and the third begins the drag with all 12.
                // Sideways movement alone never starts one.
                if (std::abs(delta.y) <= 10.0f) break;  // measured from the press point
                isDrag = true;
                touchMovedMap_ = true;
            }
            lastPos = t.position;
            Drag(delta);
            break;
        case eng::TouchPhase::Stationary: break;
    }
}

// Catches a map that is still moving, and drops the old speeds so that an earlier swipe does not
// add to the next glide.
void MoveCamera::DragStart() {
    StopMoving();
    dragSpeed.Clear();
}

// The camera moves against the finger so that the ground seems to move with it. Past the ends the
// step is cut but not stopped; DragEnd brings the camera back.
void MoveCamera::Drag(eng::Vec2 d) {
    float z0 = z();
    if (z0 < zMin || z0 > zMax) d.y *= 0.3f;  // rubber band past the ends
    float dt = eng::Time::deltaTime();
    // Speeds are kept in pixels per second, after the cut above. The test avoids dividing by zero
    // in a frame without elapsed time.
    if (dt > 0.0f) dragSpeed.addSp(-d.y / dt);
    SetZ(z0 + moveFactor * -d.y);
}

// Past either end the swipe speed is ignored and the camera returns to that end. Otherwise it
// glides, or stays where it is if the swipe was too slow.
void MoveCamera::DragEnd() {
    float z0 = z();
    if (z0 < zMin) {
        move_ = StartCoroutine(MoveToPos(z0, zMin));
        return;
    }
    if (z0 > zMax) {
        move_ = StartCoroutine(MoveToPos(z0, zMax));
        return;
    }
    // An average of 1000 pixels per second becomes 700, and at 0.01 units per pixel the glide
    // starts at 7 units per second. The limit is applied in pixels, before the change to world
    // units.
    float v = std::clamp(0.7f * dragSpeed.avgSp(), -2000.0f, 2000.0f);
    if (std::abs(v * moveFactor) > speedThreold) move_ = StartCoroutine(MoveOn(v * moveFactor));
}

// Slows evenly by 20 units per second each second: a start of 10 lasts 0.5 seconds and covers
// about 2.5 units. A new press ends it, as does reaching an end of the map.
eng::Routine MoveCamera::MoveOn(float sp) {
    gliding_ = true;
    co_await eng::NextFrame();
    float d = std::abs(sp) / 20.0f;
    float elapsed = 0.0f;
    while (elapsed <= d && !isPressed) {
        float s = sp + (0.0f - sp) * (elapsed / d);
        float nz = z() + s * eng::Time::deltaTime();
        // The glide stops exactly on the end it reaches, so unlike a finger drag it never needs
        // the spring back.
        if (nz <= zMin || nz >= zMax) {
            SetZ(std::clamp(nz, zMin, zMax));
            break;
        }
        SetZ(nz);
        co_await eng::NextFrame();
        elapsed += eng::Time::deltaTime();
    }
    gliding_ = false;
}

// Moves in a straight line over 0.2 seconds. The last SetZ is needed because the loop ends on a
// frame past that time without having set the exact end.
eng::Routine MoveCamera::MoveToPos(float start, float end) {
    float elapsed = 0.0f;
    while (elapsed < 0.2f) {
        SetZ(start + (end - start) * (elapsed / 0.2f));
        co_await eng::NextFrame();
        elapsed += eng::Time::deltaTime();
    }
    SetZ(end);
}

// ---- models and scenery ----

namespace {

// Seven segments per digit: top, top right, bottom right, bottom, bottom left, top left, middle.
constexpr uint8_t kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// Bit s of the digit's mask switches segs[s], so this list must keep the order given for
// kSegments. The digit must be 0 to 9, as it is used as an index unchecked.
void AddDigit(MeshBuilder& b, int d) {
    const float w = 0.3f, h = 0.5f, t = 0.1f;
    struct Seg {
        Vec3 pos, size;
    };
    const Seg segs[7] = {{{0, h, 0}, {w, t, 0}},          {{w / 2, h * 0.75f, 0}, {t, h / 2, 0}},
                         {{w / 2, h * 0.25f, 0}, {t, h / 2, 0}}, {{0, 0, 0}, {w, t, 0}},
                         {{-w / 2, h * 0.25f, 0}, {t, h / 2, 0}}, {{-w / 2, h * 0.75f, 0}, {t, h / 2, 0}},
                         {{0, h / 2, 0}, {w, t, 0}}};
    for (int s = 0; s < 7; ++s) {
        if (!(kSegments[d] >> s & 1)) continue;
        // A one is the right-hand segments alone: centre them.
        Vec3 p = segs[s].pos + Vec3(d == 1 ? -w / 2 : 0.0f, t / 2, 0);
        Vec3 z = segs[s].size;
        // The dark box is 0.045 larger both ways and its front lies 0.035 behind the white one's,
        // so it shows as a rim around each segment. The readable side faces -z.
        b.Box({z.x + 0.045f, z.y + 0.045f, 0.06f}, p + Vec3(0, 0, 0.03f), 0x1B2A4A);  // the outline behind
        b.Box({z.x, z.y, 0.07f}, p, 0xFFFFFF);
    }
}

// A five-pointed star in the xy plane, `r` across, both faces and its rim.
void AddStar(MeshBuilder& b, float r, float depth, uint32_t front, uint32_t side) {
    std::array<Vec3, 10> p;
    // The ten points start straight up and go round in steps of 36 degrees, tips at distance r
    // alternating with inner corners at 0.45 r.
    for (int k = 0; k < 10; ++k) {
        float a = 3.14159265f * (0.5f + static_cast<float>(k) / 5.0f);
        float rr = k % 2 == 0 ? r : r * 0.45f;
        p[static_cast<size_t>(k)] = {rr * std::cos(a), rr * std::sin(a), 0.0f};
    }
    Vec3 f(0, 0, -depth / 2), bk(0, 0, depth / 2);
    for (size_t k = 0; k < 10; ++k) {
        Vec3 a = p[k], c = p[(k + 1) % 10];
        // Each slice is a quad with two corners in the same spot, which makes it a triangle. Front
        // and rim are added in both windings so that they can be seen from either side; the centre
        // stands 0.01 forward for a slight bulge.
        b.Quad(f + Vec3(0, 0, -0.01f), a + f, c + f, f + Vec3(0, 0, -0.01f), front);
        b.Quad(f + Vec3(0, 0, -0.01f), c + f, a + f, f + Vec3(0, 0, -0.01f), front);
        b.Quad(bk, c + bk, a + bk, bk, side);
        b.Quad(a + f, a + bk, c + bk, c + f, side);
        b.Quad(a + f, c + f, c + bk, a + bk, side);
    }
}

// Each group of nine has its own colours: the tile faces and the ground patch under it.
struct Theme {
    uint32_t face, rim, ground;
};
// Users take the group number modulo the table's length, so the seventh group starts again with
// the first colours and entries can be added freely.
constexpr Theme kThemes[] = {{0xFF8A3D, 0xD8601A, 0x8FDC7A}, {0x3FB8F0, 0x1E86C8, 0xF2DDA0},
                             {0xF05A8A, 0xC83A66, 0x9AD88A}, {0x9B7BEA, 0x6E52C4, 0xC9EFA6},
                             {0x2FCB9A, 0x1E9A72, 0xF6E2B0}, {0xFF6B5A, 0xC8463A, 0x87D07E}};

// A group's three rows take 3 * 1.25 = 3.75 units of z, which is also the length of its ground
// strip in BuildScenery.
constexpr float kRowPitch = 1.25f;
constexpr float kColPitch = 1.6f;
constexpr float kFirstRowZ = 5.2f;

// Where level k+1's tile stands on the map: rows of three that turn back at each end.
Vec3 TilePos(int k) {
    int row = k / 3, col = k % 3;
    // Odd rows run backwards, so the path never crosses the map: k = 2 ends the first row in
    // column 2, and k = 3 stands right behind it, also in column 2.
    if (row % 2 == 1) col = 2 - col;
    // The sideways shift is a function of k and not a random draw, because tiles and stepping
    // stones ask for the same position separately.
    float wob = 0.18f * std::sin(static_cast<float>(k) * 1.7f);
    return {(static_cast<float>(col) - 1.0f) * kColPitch + wob, 0.0f, kFirstRowZ + kRowPitch * static_cast<float>(row)};
}

void AddTree(MeshBuilder& b, const Vec3& at, float s, uint32_t leaf) {
    b.Cylinder(0.07f * s, 0.5f * s, at + Vec3(0, 0.25f * s, 0), 0x8A5A3C);
    b.Sphere(0.32f * s, at + Vec3(0, 0.68f * s, 0), leaf);
    b.Sphere(0.22f * s, at + Vec3(0.1f * s, 0.95f * s, -0.05f * s), leaf == 0x4DB85A ? 0x6CCB63 : 0x7FD98B);
}

void AddHouse(MeshBuilder& b, const Vec3& at, uint32_t wall, uint32_t roof, float s) {
    b.Box({0.8f * s, 0.6f * s, 0.7f * s}, at + Vec3(0, 0.3f * s, 0), wall);
    b.Tapered({0.92f * s, 0.4f * s, 0.82f * s}, at + Vec3(0, 0.8f * s, 0), roof, 0.05f, 1.0f);
    // Door and window are centred at 0.36 s, just beyond the wall's half depth of 0.35 s, so they
    // stand out of the wall on the -z side.
    b.Box({0.18f * s, 0.32f * s, 0.02f}, at + Vec3(0, 0.16f * s, -0.36f * s), 0x6B4A3A);
    b.Box({0.18f * s, 0.16f * s, 0.02f}, at + Vec3(0.24f * s, 0.38f * s, -0.36f * s), 0xBFE3FF);
}

// Ground, the stepping stones from tile to tile, and trees and houses beside the path.
eng::GameObject* BuildScenery(int group, eng::Transform* parent, eng::Rng& rng) {
    const Theme& th = kThemes[group % std::size(kThemes)];
    MeshBuilder b;
    // Starts half a row before the group's first tiles so that the strips join: group 0 covers
    // 4.575 to 8.325, and group 1 starts at 8.325.
    float z0 = kFirstRowZ + kRowPitch * 3.0f * static_cast<float>(group) - kRowPitch * 0.5f;
    float len = kRowPitch * 3.0f;
    b.Box({5.6f, 0.1f, len}, {0.0f, -0.06f, z0 + len / 2}, th.ground);
    for (int k = group * 9; k < group * 9 + 9 && k < GlobalDefine::TotalLevels; ++k) {
        // The last level has no next tile to lead to. The last tile of an earlier group does get
        // stones, which run on into the next strip.
        if (k + 1 >= GlobalDefine::TotalLevels) break;
        Vec3 a = TilePos(k), c = TilePos(k + 1);
        for (int s = 1; s <= 3; ++s) {
            Vec3 p = a + (c - a) * (static_cast<float>(s) / 4.0f);
            b.Cylinder(0.09f, 0.04f, p + Vec3(0, 0.01f, 0), 0xFFF6E0, Vec3(0.0f), 10);
        }
    }
    // Nothing here stands nearer than 3.1 to the middle, while the tiles reach about 2.4 with
    // their shift and radius. All draws come from one generator shared by every group, so adding a
    // draw changes the scenery after it as well.
    for (float side : {-1.0f, 1.0f})
        for (float z = z0 + 0.3f; z < z0 + len; z += rng.Range(0.7f, 1.2f)) {
            float x = side * rng.Range(3.1f, 5.6f);
            if (rng.Range(0.0f, 1.0f) < 0.3f) {
                const uint32_t walls[] = {0xF6E7C8, 0xFFD6C0, 0xD8ECFF, 0xFFF1A8};
                const uint32_t roofs[] = {0xE8453C, 0x3AA7FF, 0x37C24A, 0x9B7BEA};
                AddHouse(b, {x, 0.0f, z}, walls[rng.Range(0, 4)], roofs[rng.Range(0, 4)], rng.Range(0.8f, 1.1f));
            } else {
                AddTree(b, {x, 0.0f, z}, rng.Range(0.8f, 1.3f), rng.Range(0.0f, 1.0f) < 0.5f ? 0x4DB85A : 0x5FC46A);
            }
        }
    // Woods further out, seen on wide screens: low pines, cheap to draw.
    for (float z = z0; z < z0 + len; z += 0.9f)
        for (float side : {-1.0f, 1.0f})
            for (int k = 0; k < 2; ++k) {
                Vec3 at(side * rng.Range(6.0f, 12.0f), 0.0f, z + rng.Range(-0.3f, 0.3f));
                float sc = rng.Range(0.9f, 1.4f);
                b.Cylinder(0.07f * sc, 0.3f * sc, at + Vec3(0, 0.15f * sc, 0), 0x8A5A3C, Vec3(0.0f), 5);
                b.Cone(0.36f * sc, 0.6f * sc, at + Vec3(0, 0.55f * sc, 0), k ? 0x3FA455 : 0x4DB85A, Vec3(0.0f), 7);
                b.Cone(0.26f * sc, 0.5f * sc, at + Vec3(0, 0.85f * sc, 0), k ? 0x4DB85A : 0x5FC46A, Vec3(0.0f), 7);
            }
    // The whole strip becomes one mesh on one node, its colours held in the vertices.
    eng::GameObject* go = model_kit::Node(parent, "Scenery", Vec3(0.0f), b.Done("MapScenery"), model_kit::VertexColour());
    return go;
}

// Built at the first call and then shared by all tiles, so the mesh must not be changed for a
// single tile.
std::shared_ptr<eng::Mesh> TileBase() {
    static std::shared_ptr<eng::Mesh> mesh = [] {
        MeshBuilder b;
        b.Cylinder(0.58f, 0.16f, {0, 0.08f, 0}, 0x7C8598, Vec3(0.0f), 24);
        b.Cylinder(0.5f, 0.02f, {0, 0.165f, 0}, 0xA7AFBF, Vec3(0.0f), 24);
        return b.Done("MapTileBase");
    }();
    return mesh;
}

// Keeps one mesh per colour set, made when first asked for. Its top is at 0.195 and the grey
// base's at 0.175, so an open tile's face covers the base, which is never hidden.
std::shared_ptr<eng::Mesh> TileFace(size_t theme) {
    static std::vector<std::shared_ptr<eng::Mesh>> meshes(std::size(kThemes));
    auto& m = meshes[theme % meshes.size()];
    if (!m) {
        const Theme& th = kThemes[theme % std::size(kThemes)];
        MeshBuilder b;
        b.Cylinder(0.58f, 0.17f, {0, 0.085f, 0}, th.rim, Vec3(0.0f), 24);
        b.Cylinder(0.5f, 0.03f, {0, 0.18f, 0}, th.face, Vec3(0.0f), 24);
        m = b.Done("MapTileFace");
    }
    return m;
}

std::shared_ptr<eng::Mesh> LockMesh() {
    static std::shared_ptr<eng::Mesh> mesh = [] {
        MeshBuilder b;
        b.Box({0.34f, 0.27f, 0.14f}, {0, 0.135f, 0}, 0xFFC629);
        b.Box({0.3f, 0.04f, 0.15f}, {0, 0.25f, 0}, 0xFFE27A);
        b.Box({0.06f, 0.16f, 0.06f}, {-0.1f, 0.33f, 0}, 0xC7CCD6);
        b.Box({0.06f, 0.16f, 0.06f}, {0.1f, 0.33f, 0}, 0xC7CCD6);
        b.Box({0.26f, 0.06f, 0.06f}, {0, 0.41f, 0}, 0xC7CCD6);
        // The keyhole is set just proud of the body's front at -0.07, on the side that faces the
        // map camera.
        b.Cylinder(0.035f, 0.02f, {0, 0.15f, -0.075f}, 0x5A3A00, {90, 0, 0}, 10);
        b.Box({0.03f, 0.06f, 0.02f}, {0, 0.1f, -0.075f}, 0x5A3A00);
        return b.Done("MapLock");
    }();
    return mesh;
}

// Bobs its object up and down (the marker's pin).
class Bob : public eng::Component {
public:
    float height = 0.12f, speed = 4.0f;
    // The resting place is read once, so the object must be positioned before Start; later moves
    // are overwritten by the next Update.
    void Start() override { base_ = transform().localPosition(); }
    void Update() override {
        // The absolute value turns the wave into hops that never go below the resting place. At
        // speed 4 a hop takes about 0.79 seconds.
        float y = std::abs(std::sin(eng::Time::time() * speed)) * height;
        transform().SetLocalPosition(base_ + Vec3(0, y, 0));
    }

private:
    Vec3 base_{0.0f};
};

// Turns its object about its up axis.
class Spin : public eng::Component {
public:
    float degreesPerSecond = 90.0f;
    // Scaled by frame time, so a full turn takes 4 seconds at any frame rate.
    void Update() override { transform().Rotate({0.0f, degreesPerSecond * eng::Time::deltaTime(), 0.0f}); }
};

// The parent given here is temporary: SetEffect later hangs the marker on the next level's tile
// and switches it on.
eng::GameObject* BuildMarker(eng::Transform* parent) {
    eng::GameObject* root = eng::GameObject::Create("SelectParticles", parent, false);
    // The tile's centre, from where the marker is put on it.
    eng::GameObject* centre = model_kit::Node(&root->transform(), "Centre", {0.1f, -0.1634f, -0.3525f});
    MeshBuilder ring;
    for (int i = 0; i < 16; ++i) {
        // Sixteen bars stand 22.5 degrees apart at radius 0.7, outside the tile's 0.58. Each is
        // turned to lie along the circle: the bar at angle 0 sits on the x axis and is turned by
        // 90 degrees.
        float a = 6.2831853f * static_cast<float>(i) / 16.0f;
        ring.Box({0.16f, 0.05f, 0.07f}, {0.7f * std::cos(a), 0.2f, 0.7f * std::sin(a)}, 0xFFE27A, {0, -a * 57.29578f + 90.0f, 0});
    }
    model_kit::Node(&centre->transform(), "Ring", Vec3(0.0f), ring.Done("MapMarkerRing"), model_kit::Glow())
        ->AddComponent<Spin>();
    MeshBuilder pin;
    // Turned by 180 degrees so that the cone's point is at the bottom, aimed at the tile.
    pin.Cone(0.16f, 0.34f, {0, 0.17f, 0}, 0xE8453C, {180, 0, 0}, 12);
    pin.Sphere(0.2f, {0, 0.42f, 0}, 0xE8453C);
    pin.Sphere(0.08f, {0, 0.44f, -0.17f}, 0xFFFFFF);
    eng::GameObject* p = model_kit::Node(&centre->transform(), "Pin", {0, 0.75f, 0.1f}, pin.Done("MapMarkerPin"),
                                         model_kit::VertexColour());
    p->AddComponent<Bob>();
    eng::GameObject* sparkle = model_kit::Node(&centre->transform(), "Sparkles", {0, 0.2f, 0});
    auto* ps = sparkle->AddComponent<eng::ParticleSystem>();
    ps->emissionRate = 12.0f;
    ps->startLifetime = 0.9f;
    ps->startSpeed = 0.9f;
    ps->startSize = 0.06f;
    ps->coneAngle = 40.0f;
    // At 12 particles a second living 0.9 seconds about 11 exist at once, so this cap is not
    // reached in steady running.
    ps->maxParticles = 40;
    ps->startColor = {1.0f, 0.93f, 0.55f, 1.0f};
    ps->shrink = true;
    return root;
}

}  // namespace

void RegisterLevelMapModels() {
    // The star is registered last, so finding it means the digits are there too and a repeated
    // call can stop here.
    if (eng::Resources::TryLoad("Model/MapStar")) return;
    for (int d = 0; d < 10; ++d) {
        // The digit is captured by value because the function runs at a later spawn, when the loop
        // variable is gone.
        eng::Resources::RegisterTemplate(fmt::format("Model/MapNum{}", d), [d](eng::Transform* p) {
            // One array serves all ten templates, with d picking the entry, so each digit's mesh
            // is built once however many tiles show it.
            static std::shared_ptr<eng::Mesh> meshes[10];
            if (!meshes[d]) {
                MeshBuilder b;
                AddDigit(b, d);
                meshes[d] = b.Done("MapDigit");
            }
            eng::GameObject* root = eng::GameObject::Create(fmt::format("Num{}", d), p);
            // The number stands at the back of the tile, leaning back to face the map camera.
            model_kit::Node(&root->transform(), "Digit", Vec3(0.0f), meshes[d], model_kit::VertexColour())
                ->transform()
                .SetLocalEulerAngles({62.0f, 0.0f, 0.0f});
            return root;
        });
    }
    eng::Resources::RegisterTemplate("Model/MapStar", [](eng::Transform* p) {
        static std::shared_ptr<eng::Mesh> mesh = [] {
            MeshBuilder b;
            AddStar(b, 0.17f, 0.05f, 0xFFC629, 0xC98A00);
            return b.Done("MapStar");
        }();
        eng::GameObject* root = eng::GameObject::Create("Star", p);
        eng::GameObject* s = model_kit::Node(&root->transform(), "Body", {0, 0.26f, 0}, mesh, model_kit::VertexColour());
        s->transform().SetLocalEulerAngles({55.0f, 0.0f, 0.0f});
        return root;
    });
}

// Builds the map object with its tiles, scenery and marker, then the camera that scrolls over it,
// which is returned. The templates are registered first because the tiles load them by path.
eng::Camera* BuildLevelMap(eng::Engine& e) {
    RegisterLevelMapModels();
    eng::GameObject* mapRoot = e.CreateObject("LevelMap");
    auto* show = mapRoot->AddComponent<LevelShow>();
    for (int d = 0; d < 10; ++d) show->numTemplate[static_cast<size_t>(d)] = fmt::format("Model/MapNum{}", d);
    show->starTemplate = "Model/MapStar";
    eng::Rng rng(99);  // the same scenery every time, away from the run's draws
    // Rounds up, so 99 levels make 11 groups and a hundredth would open a twelfth.
    const int groups = (GlobalDefine::TotalLevels + 8) / 9;
    for (int g = 0; g < groups; ++g) {
        eng::GameObject* groupGo = eng::GameObject::Create(fmt::format("LevelTen{}", g), &mapRoot->transform());
        auto* ten = groupGo->AddComponent<LevelTen>();
        BuildScenery(g, &groupGo->transform(), rng);
        for (int j = 0; j < 9; ++j) {
            int k = g * 9 + j;
            if (k >= GlobalDefine::TotalLevels) break;
            eng::GameObject* tileGo = eng::GameObject::Create(fmt::format("Level{}", k + 1), &groupGo->transform());
            tileGo->transform().SetLocalPosition(TilePos(k));
            auto* tile = tileGo->AddComponent<LevelOne>();
            // The number lies back on the face, the stars along its front rim.
            tile->position1 = {0.0f, 0.2f, -0.2f};
            tile->position21 = {-0.19f, 0.2f, -0.2f};
            tile->position22 = {0.19f, 0.2f, -0.2f};
            // Keeps the default sideways spread, slightly narrowed, and gives all the stars the
            // same height and depth.
            for (auto& p : tile->starsPosition) p = {p.x * 0.95f, 0.05f, -0.52f};
            model_kit::Node(&tileGo->transform(), "base", Vec3(0.0f), TileBase(), model_kit::VertexColour());
            tile->bg = model_kit::Node(&tileGo->transform(), "bg", Vec3(0.0f), TileFace(static_cast<size_t>(g)),
                                       model_kit::VertexColour());
            // The box goes on bg, so it is gone while the tile is locked, and it is a little wider
            // than the face to make tapping easier.
            auto* box = tile->bg->AddComponent<eng::BoxCollider>();
            box->isTrigger = true;
            box->center = {0.0f, 0.35f, 0.1f};
            box->size = {1.2f, 0.7f, 1.3f};
            tile->bg->AddComponent<LevelClick>();
            tile->suo = model_kit::Node(&tileGo->transform(), "suo", {0.0f, 0.16f, 0.05f}, LockMesh(),
                                        model_kit::VertexColour());
            // The order matters: LevelTen numbers tiles by their place in this list, and it must
            // agree with the k used for the position.
            ten->Ten.push_back(tile);
        }
        show->levelTens.push_back(ten);
    }
    // Beyond the last row the map ends in a plain meadow rather than the sky.
    MeshBuilder edge;
    // Its top is at -0.03, just under the strips' -0.01, so the coloured ground stays visible
    // where the two overlap.
    edge.Box({40.0f, 0.1f, 90.0f}, {0.0f, -0.08f, 20.0f}, 0x6FC46A);
    model_kit::Node(&mapRoot->transform(), "Meadow", Vec3(0.0f), edge.Done("MapMeadow"), model_kit::VertexColour());
    {
        // Before level 1: a path from the bottom of the map up to a start gate, among trees.
        MeshBuilder b;
        Vec3 first = TilePos(0);
        for (float z = -2.0f; z < first.z - 0.7f; z += 0.42f)
            b.Cylinder(0.1f, 0.04f, {first.x + 0.25f * std::sin(z * 0.9f), 0.01f, z}, 0xFFF6E0, Vec3(0.0f), 10);
        // Stands 1.9 before the first tile, at z = 3.3, with its posts half a unit to either side
        // of that tile's x.
        float gz = first.z - 1.9f;
        for (float side : {-1.0f, 1.0f}) {
            b.Box({0.1f, 0.7f, 0.1f}, {first.x + side * 0.5f, 0.35f, gz}, 0xFFFFFF);
            b.Sphere(0.09f, {first.x + side * 0.5f, 0.74f, gz}, 0xFFC629);
        }
        b.Box({1.16f, 0.24f, 0.08f}, {first.x, 0.6f, gz}, 0xE8453C);
        b.Box({1.08f, 0.05f, 0.09f}, {first.x, 0.69f, gz}, 0xFF8A7A);
        for (int i = 0; i < 14; ++i) {
            float z = -2.0f + 0.5f * static_cast<float>(i);
            for (float side : {-1.0f, 1.0f}) {
                float x = side * rng.Range(1.2f, 5.5f);
                // Keeps the path free: the first tile is at x = -1.6, so no tree stands between
                // -2.5 and -0.7.
                if (std::abs(x - first.x) < 0.9f) continue;
                AddTree(b, {x, 0.0f, z + rng.Range(-0.2f, 0.2f)}, rng.Range(0.6f, 0.9f), i % 2 ? 0x4DB85A : 0x5FC46A);
            }
        }
        for (int i = 0; i < 30; ++i)  // flowers
            b.Sphere(0.05f, {rng.Range(-5.0f, 5.0f), 0.03f, rng.Range(-2.5f, first.z - 1.4f)},
                     i % 3 == 0 ? 0xFFFFFF : i % 3 == 1 ? 0xFFC629 : 0xF05A8A);
        model_kit::Node(&mapRoot->transform(), "Start", Vec3(0.0f), b.Done("MapStart"), model_kit::VertexColour());
    }
    {
        // After level 99: a finish podium with a cup, and woods to the edge of the meadow.
        MeshBuilder b;
        Vec3 last = TilePos(GlobalDefine::TotalLevels - 1);
        // The podium is centred at x = 0 whatever column the last tile is in; only its depth
        // follows the tile.
        float fz = last.z + 2.2f;
        b.Cylinder(1.0f, 0.3f, {0, 0.15f, fz}, 0xFFF6E0, Vec3(0.0f), 28);
        b.Cylinder(0.75f, 0.3f, {0, 0.45f, fz}, 0x3AA7FF, Vec3(0.0f), 28);
        b.Cylinder(0.12f, 0.4f, {0, 0.8f, fz}, 0xD89A00, Vec3(0.0f), 12);
        b.Cylinder(0.3f, 0.06f, {0, 0.62f, fz}, 0xD89A00, Vec3(0.0f), 16);
        // The cup is a cone with its point down, closed at the top by a sphere flattened to a
        // quarter of its height.
        b.Cone(0.42f, 0.6f, {0, 1.3f, fz}, 0xFFC629, {180, 0, 0}, 16);
        b.Sphere(0.42f, {0, 1.55f, fz}, 0xFFC629, {1.0f, 0.25f, 1.0f});
        for (float side : {-1.0f, 1.0f}) {
            b.Box({0.1f, 1.6f, 0.1f}, {side * 1.5f, 0.8f, fz - 0.4f}, 0xFFFFFF);
            b.Box({0.5f, 0.3f, 0.04f}, {side * 1.5f + side * 0.27f, 1.45f, fz - 0.4f}, 0xE8453C);
        }
        // With 99 levels the woods run from about 48.8 to 59.2, inside the meadow that ends at 65.
        for (float z = fz + 1.4f; z < last.z + 14.0f; z += 0.8f)
            for (int k = 0; k < 5; ++k)
                AddTree(b, {rng.Range(-6.0f, 6.0f), 0.0f, z + rng.Range(-0.3f, 0.3f)}, rng.Range(0.9f, 1.4f),
                        k % 2 ? 0x4DB85A : 0x5FC46A);
        model_kit::Node(&mapRoot->transform(), "Finish", Vec3(0.0f), b.Done("MapFinish"), model_kit::VertexColour());
    }
    show->selectParticles = BuildMarker(&mapRoot->transform());

    eng::GameObject* camGo = e.CreateObject("Main Camera");
    camGo->SetTag("MainCamera");
    // From height 8 with a 54 degree pitch the view's centre meets the ground about 5.8 units
    // ahead. The z given here is replaced when MoveCamera is enabled.
    camGo->transform().SetLocalPosition({0.0f, 8.0f, 0.0f});
    camGo->transform().SetLocalEulerAngles({54.0f, 0.0f, 0.0f});
    auto* cam = camGo->AddComponent<eng::Camera>();
    cam->fieldOfView = 55.0f;
    cam->farClipPlane = 60.0f;
    auto* picker = camGo->AddComponent<eng::TouchPicker>();
    picker->SetEnabled(false);  // the main menu turns the map's input on
    auto* mover = camGo->AddComponent<MoveCamera>();
    mover->uiCamera = picker;
    mover->cam = cam;
    // Makes LateUpdate work out the drag factor from the real view, so the ground keeps pace with
    // the finger on different screen sizes.
    mover->followFinger = true;
    mover->fitHalfWidth = 2.3f;
    // The starting angle doubles as the lower bound of the width fit, so wide screens keep it.
    mover->fieldOfView = cam->fieldOfView;
    return cam;
}
