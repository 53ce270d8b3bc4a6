// The title window: play (straight into level 1 on the very first launch), more games with its
// red dot, the exit question on the back key, and the fade out to the main menu.
#include "src/menus/play_win.h"

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "src/camera/camera_fade.h"
#include "src/host/android_controller.h"
#include "src/host/flurry_manager.h"
#include "src/menus/daily_mission_win.h"
#include "src/menus/host_hook.h"
#include "src/player/player_animation_data.h"
#include "src/player/runner_models.h"
#include "src/run/global_data.h"
#include "src/run/quality_manager.h"
#include "src/save/player_data_manager.h"
#include "src/screens/demo_scene.h"
#include "src/screens/loading.h"
#include "src/ui/window_view.h"

namespace {
// Null covers both a missing manager and a manager without a record, so callers need one check.
// The pointer leads into the manager's own record: a write through it, as in MoreGame(), changes
// the live data. Callers fetch it again at each use instead of keeping it.
PlayerData* Record() {
    PlayerDataManager* m = PlayerDataManager::instance;
    return m && m->playerData ? &*m->playerData : nullptr;
}
}  // namespace

void PlayWin::Register() {
    // Without a view nothing is bound and redDot_ stays null, which ShowMoreGameDot() allows for.
    if (!view) return;
    view->OnClick("playButton", [this] { Play(); });
    view->OnClick("moreGamesButton", [this] { MoreGame(); });
    redDot_ = view->FindPart("redDot");
}

void PlayWin::Show() {
    WindowBase::Show();
    if (PlayerDataManager::isFirstEnter()) {
        // Kept in the window because Play() decides much later, on the tap, whether to open level
        // 1 or the main menu. No method here sets it back to false.
        isFirst = true;
        PlayerDataManager::isFirstEnter(true);
    }
    DailyMissionWin::CheckDailyMission();
    ShowMoreGameDot();
    if (PlayWin3D::instance) PlayWin3D::instance->Show();
    // The flag turns true in the delayed call, not here, so Play() keeps ignoring taps for this
    // half second as well. Being static, it also spares later windows of the same process the
    // wait.
    if (!hasHideLoading) Invoke("_HideLoading", 0.5f, [this] { _HideLoading(); });
}

void PlayWin::_HideLoading() {
    AndroidController::HideLoading();
    hasHideLoading = true;
}

void PlayWin::ShowMoreGameDot() {
    PlayerData* r = Record();
    // All four conditions must hold. The null test on r comes before r->hasShowRedDot, so a
    // missing record simply turns the dot off.
    bool on = AndroidController::IsConnectServer() && r && !r->hasShowRedDot && !PlayerDataManager::isFirstEnter();
    if (redDot_) redDot_->SetActive(on);
}

void PlayWin::Play() {
    FlurryManager::Function("Play");
    // Taps are dropped while the start-up overlay is still up and while the fade of Hide() runs,
    // so a second window change cannot start on top of the first.
    if (!hasHideLoading || isHiding) return;
    UIManager* ui = UIManager::instance();
    if (!isFirst) {
        if (ui && ui->mainWin) ui->ChangeToNextWin(ui->mainWin);
        return;
    }
    // The very first launch goes straight into the first level.
    FlurryManager::Tutorial(1);
    // The level and the scene to follow are put in statics before the loading scene is requested,
    // so both are in place whenever that scene comes to read them.
    GlobalData::SelectedLevelIndex = 1;
    Loading::nextLevel = GlobalDefine::Game_Scene;
    engine().scenes().LoadScene(GlobalDefine::Loading_Scene);
}

void PlayWin::MoreGame() {
    FlurryManager::Function("MoreGame");
    // The dot counts as seen only when the tap happens with a connection. An offline tap leaves
    // the flag alone, so the dot can still appear later. The host is called in both cases.
    if (AndroidController::IsConnectServer())
        if (PlayerData* r = Record()) r->hasShowRedDot = true;
    HostHook::Call("MoreGames");
    ShowMoreGameDot();
}

void PlayWin::OnEscape() {
    // During the fade the window is already leaving, so the back key must not raise the exit
    // question over it.
    if (isHiding) return;
    if (UIManager* ui = UIManager::instance(); ui && ui->exitWin) ui->ShowPopWin(ui->exitWin);
}

// Hiding takes two steps: this one starts the fade and _Hide() does the real work 0.3 seconds
// later. The delay equals the fade time, so the swap happens on a black screen; change both
// numbers together. isHiding makes repeated calls harmless in between.
void PlayWin::Hide() {
    if (!isShowing || isHiding) return;
    UIManager* ui = UIManager::instance();
    if (ui && ui->cameraFade) ui->cameraFade->FadeToBlack(0.3f);
    isHiding = true;
    Invoke("_Hide", 0.3f, [this] { _Hide(); });
}

// The window and the backdrop go off before the fade back to light begins, otherwise the old
// picture would show again as the screen brightens.
void PlayWin::_Hide() {
    WindowBase::Hide();
    isHiding = false;
    if (PlayWin3D::instance) PlayWin3D::instance->Hide();
    UIManager* ui = UIManager::instance();
    if (ui && ui->cameraFade) ui->cameraFade->FadeToLight(0.2f);
}

// ---- the backdrop ----

void PlayWin3D::Awake() { instance = this; }

void PlayWin3D::OnDestroy() {
    // The comparison matters when a newer backdrop has already taken over the static in its
    // Awake(): destroying the older one must not clear the newer one's pointer.
    if (instance == this) instance = nullptr;
}

// Read from the content object itself, so there is no second flag to keep in step. No content
// counts as not showing.
bool PlayWin3D::showing() const { return content && content->activeSelf(); }

void PlayWin3D::Show() {
    if (sceneMainCamera) sceneMainCamera->SetActive(false);
    if (showing()) return;  // already rolling (from the scene's start): no jump back
    end = 0;
    pos = -80.0f;
    playerPos = {0.0f, 0.0f, -100.0f};
    for (size_t i = 0; i < buildings.size(); ++i) {
        // Lays the pieces one after another towards -z, each step being the length of the piece
        // placed. With lengths 26, 22, 30 they land at -80, -102 and -132. Afterwards pos is the
        // place of the farthest piece, from which Update() carries on.
        if (i > 0) pos -= buildings[i].length;
        if (buildings[i].go) buildings[i].go->transform().SetLocalPosition({0.0f, 0.0f, i == 0 ? -80.0f : pos});
    }
    // First threshold: with a first piece of 26 and the rider at -100 it is -126.
    nextChangePos = playerPos.z - (buildings.empty() ? 0.0f : buildings[0].length);
    if (player) player->SetLocalPosition(playerPos);
    if (content) content->SetActive(true);
    if (playerShadow && QualityManager::CurrentQuality() == Quality::Low) playerShadow->SetActive(false);
}

void PlayWin3D::Hide() {
    if (content) content->SetActive(false);
}

void PlayWin3D::Update() {
    if (!showing() || buildings.empty()) return;
    playerPos.z -= speed * eng::Time::deltaTime();
    if (player) player->SetLocalPosition(playerPos);
    // At most one piece moves per frame. With the eight lengths set in BuildPlayWin3D(), pos
    // starts at -262; once the rider passes -126, piece 0 goes to -262 - 26 = -288, end becomes 1
    // and the next threshold lies 22 beyond the rider.
    if (playerPos.z < nextChangePos) {
        pos -= buildings[static_cast<size_t>(end)].length;
        if (eng::GameObject* go = buildings[static_cast<size_t>(end)].go) go->transform().SetLocalPosition({0.0f, 0.0f, pos});
        // end is the piece that has waited longest, and so the next to move. The modulo closes the
        // ring: after piece 7 comes piece 0 again.
        end = (end + 1) % static_cast<int>(buildings.size());
        nextChangePos = playerPos.z - buildings[static_cast<size_t>(end)].length;
    }
}

namespace {

eng::GameObject* SpawnModel(const std::string& path, eng::Transform* parent) {
    const eng::Template* t = eng::Resources::TryLoad(path);
    return t ? eng::Instantiate(t, parent) : nullptr;
}

void Mount(eng::GameObject* go, eng::Transform* parent, const eng::Vec3& pos, const eng::Vec3& euler) {
    // If the bone is missing, the part stays under the parent it was spawned on.
    if (!go || !parent) return;
    go->transform().SetParent(parent, false);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalEulerAngles(euler);
}

// The record's character on the record's board, riding: the run's own models and clip sets.
void BuildRider(eng::Transform* parent) {
    PlayerData* r = Record();
    // Without a record the rider is character 0 on board 0.
    int character = r ? r->currentCharacter : 0, skate = r ? r->currentSkate : 0;
    // One model serves as the test for the whole set: if it cannot be loaded, the runner models
    // are registered before the first spawn.
    if (!eng::Resources::TryLoad("Model/Woman")) RegisterRunnerModels();
    eng::GameObject* model = SpawnModel(character == 0 ? "Model/Woman" : "Model/Man", parent);
    if (!model) return;
    // The street runs towards -z; the model faces +z.
    model->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    // Odd board numbers use the sk_ models and the skateboard clips, even ones the hb_ models and
    // the hoverboard clips. File numbers start at 1, so board 2 loads hb_board3 and board 3 loads
    // sk_board4.
    bool isSkate = skate % 2 == 1;
    std::string num = std::to_string(skate + 1);
    eng::Transform* bone = model->transform().Find("Bip001/Bone001");
    eng::Transform* wheelBone = model->transform().Find("Bip001/Bone001/Bone002");
    if (isSkate) {
        Mount(SpawnModel("Model/sk_board" + num, parent), bone, {-0.065f, -0.0016f, -0.0015f}, {270.0f, 90.0f, 0.0f});
        Mount(SpawnModel("Model/sk_wheel" + num, parent), wheelBone, {0.069f, 0.0023f, 0.0f}, {270.0f, 90.0f, 0.0f});
    } else {
        if (bone) bone->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        Mount(SpawnModel("Model/hb_board" + num, parent), bone, eng::Vec3(0.0f), {0.0f, 180.0f, 270.0f});
        if (wheelBone) {
            wheelBone->SetLocalPosition(eng::Vec3(0.0f));
            wheelBone->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        }
        Mount(SpawnModel("Model/hb_wheel" + num, parent), wheelBone, eng::Vec3(0.0f), {-90.0f, 90.0f, 0.0f});
    }
    auto* anim = model->GetComponent<eng::Animation>();
    if (!anim) anim = model->AddComponent<eng::Animation>();
    if (auto set = PlayerAnimationData::Load(isSkate ? "anim/skateboard.json" : "anim/hoverboard.json")) {
        if (!anim->GetState(set->idle1.name)) anim->AddClip(set->idle1.MakeClip());
        anim->Play(set->idle1.name);
    }
}

}  // namespace

PlayWin3D* BuildPlayWin3D(eng::Engine& e, eng::GameObject* sceneMainCamera) {
    eng::GameObject* root = e.CreateObject("PlayWin3D");
    // Far from the level map, so neither camera sees the other's world.
    root->transform().SetLocalPosition({600.0f, 0.0f, 0.0f});
    auto* backdrop = root->AddComponent<PlayWin3D>();
    backdrop->sceneMainCamera = sceneMainCamera;
    eng::GameObject* content = eng::GameObject::Create("content", &root->transform(), false);
    backdrop->content = content;
    const float lengths[] = {26.0f, 22.0f, 30.0f, 24.0f, 28.0f, 22.0f, 26.0f, 30.0f};
    for (size_t i = 0; i < std::size(lengths); ++i) {
        eng::GameObject* piece = BuildStreetPiece(&content->transform(), lengths[i], 7001 + static_cast<uint32_t>(i) * 31);
        // The length is kept beside the piece because Show() and Update() space the street by it;
        // it must match the one the piece was built with.
        backdrop->buildings.push_back({piece, lengths[i]});
    }
    eng::GameObject* player = eng::GameObject::Create("player", &content->transform());
    backdrop->player = &player->transform();
    BuildRider(&player->transform());
    eng::GameObject* shadow = eng::GameObject::Create("playerShadow", &player->transform());
    shadow->transform().SetLocalPosition({0.0f, 0.03f, 0.0f});
    shadow->transform().SetLocalScale({0.9f, 1.0f, 1.3f});
    auto shadowMat = std::make_shared<eng::Material>();
    shadowMat->shadow = true;
    shadowMat->name = "Shadow";
    shadow->AddComponent<eng::MeshRenderer>(eng::Mesh::Cylinder(0.5f, 0.02f, 20), shadowMat);
    backdrop->playerShadow = shadow;
    // A low camera behind and beside the rider, looking down the street with it.
    eng::GameObject* cam = eng::GameObject::Create("BackdropCamera", &player->transform());
    cam->transform().SetLocalPosition({1.5f, 1.9f, 4.2f});
    cam->transform().SetLocalEulerAngles({12.0f, 196.0f, 0.0f});
    auto* c = cam->AddComponent<eng::Camera>();
    c->fieldOfView = 60.0f;
    c->farClipPlane = 170.0f;
    return backdrop;
}
