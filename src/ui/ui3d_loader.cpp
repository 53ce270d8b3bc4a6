// The preview loader and the widget part that shows its picture.
#include "src/ui/ui3d_loader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/run/quality_manager.h"
#include "src/ui/box_model.h"

namespace {
using eng::Vec3;

// Keeps a stage of preview models, films it into one render texture and shows a crop of that
// picture on a widget. A load call switches the camera on, then creates the model in its slot or
// shows it again; a hide call switches the camera off and hides the model. Each LateUpdate, the
// widget part looks up its model by subject and index, measures it once, sets the crop and asks
// the loader to resize the shared picture. The widget part creates no models, so it stays
// transparent until the matching load call has filled the slot.
constexpr Vec3 kPlayerPos{0.0f, -0.64f, 0.94f};
constexpr Vec3 kSkatePos{-0.23f, 0.39f, 1.39f};
constexpr Vec3 kSkateEvenTurn{14.962f, 171.141f, 341.591f};
constexpr Vec3 kSkateOddTurn{316.167f, 93.378f, 50.322f};
constexpr Vec3 kUIUpdatePos{-15.44f, 0.15f, 0.0f};
// The chest stands three-quarters on, tipped towards the camera so its open mouth shows.
constexpr Vec3 kBoxPos{0.0f, -0.45f, 3.0f};
constexpr Vec3 kBoxTurn{-26.0f, 28.0f, 0.0f};
constexpr int kView = 1024;  // picture size the frames are worked out in

// The preview camera draws by layer, so a child left on another layer would be missing from the
// picture.
void SetLayerDown(eng::GameObject& go, int layer) {
    go.SetLayer(layer);
    for (eng::Transform* c : go.transform().children()) SetLayerDown(c->gameObject(), layer);
}

bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The box around every mesh drawn under `go` (world space); false when none draws.
bool ModelBounds(eng::GameObject& go, eng::Bounds& out) {
    bool any = false;
    Vec3 lo(0.0f), hi(0.0f);
    for (eng::MeshRenderer* r : go.GetComponentsInChildren<eng::MeshRenderer>()) {
        if (!r->mesh) continue;
        eng::Bounds b = r->worldBounds();
        // The first mesh seeds both corners. Starting from the zero vectors would stretch the box
        // to the world origin, about 5000 units above the stage.
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    out = eng::Bounds::FromMinMax(lo, hi);
    return any;
}
}  // namespace

void UI3DLoader::UseGamePreviews() {
    RegisterPreviewModels();
    playerTemplatePath = {"3DUI/Woman", "3DUI/Man"};
    skateTemplatePath.clear();
    for (int n = 1; n <= 10; ++n) skateTemplatePath.push_back("3DUI/Board" + std::to_string(n));
    uavTemplatePath = "3DUI/UAV";
    superPowerPath = "3DUI/SuperPower";
    characterUpgrade = "3DUI/CharacterUpgrade";
    uiUpdatePath = "3DUI/UIUpdate";
    // Load calls check an index against the slots and then use it on the paths, so both lists must
    // keep the same length.
    players.resize(playerTemplatePath.size());
    skates.resize(skateTemplatePath.size());
}

// The first loader becomes the shared instance. A later one skips SetUp, so it has no camera or
// picture, and it leaves the instance alone when destroyed.
void UI3DLoader::Awake() {
    if (instance) {
        eng::Log::Error("UI3DLoader !");
        surplus_ = true;
        return;
    }
    instance = this;
    SetUp();
}

void UI3DLoader::SetUp() {
    players.resize(playerTemplatePath.size());
    skates.resize(skateTemplatePath.size());
    transform().SetPosition({0.0f, kStageHeight, 0.0f});
    gameObject().SetLayer(kPreviewLayer);
    objCam = gameObject().GetComponent<eng::Camera>();
    // The settings below apply only to a camera made here; one already on the object keeps its
    // own.
    if (!objCam) {
        objCam = gameObject().AddComponent<eng::Camera>();
        objCam->orthographic = true;
        objCam->orthographicSize = 1.25f;
        objCam->nearClipPlane = 0.05f;
        objCam->farClipPlane = 20.0f;
        objCam->clearFlags = eng::CameraClearFlags::SolidColor;
        // Clear to nothing: the panel behind shows through. The colour is what the edges of a
        // model blend towards when the picture is scaled.
        objCam->backgroundColor = {0.55f, 0.62f, 0.74f, 0.0f};
        objCam->cullingMask = 1u << kPreviewLayer;
    }
    uiCam = gameObject().GetComponent<eng::UICamera>();
    if (!uiCam) {
        uiCam = gameObject().AddComponent<eng::UICamera>();
        uiCam->eventReceiverMask = 1u << kPreviewLayer;
    }
    picture = std::make_shared<eng::RenderTexture>();
    picture->name = "UI3DLoader";
    picture->width = picture->height = 1024;
    objCam->targetTexture = picture;
    pictureView.name = "UI3DLoader";
    pictureView.width = picture->width;
    pictureView.height = picture->height;
    pictureView.renderTarget = picture->uid;
    // Both cameras stay off until a load call needs them.
    SetCamera(false);
}

void UI3DLoader::OnDestroy() {
    if (!surplus_ && instance == this) instance = nullptr;
}

void UI3DLoader::SetPictureSize(int w, int h) {
    if (!picture) return;
    // The picture and the texture that shows it change size together, and an unchanged size
    // returns early, so widgets can ask every frame.
    w = std::clamp(w, 64, 2048);
    h = std::clamp(h, 64, 2048);
    if (picture->width == w && picture->height == h) return;
    picture->width = pictureView.width = w;
    picture->height = pictureView.height = h;
}

// False means either that the model was already there or that creation failed, so a caller that
// must tell them apart tests the slot. A model shown again keeps its earlier position and turn.
bool UI3DLoader::CreateOrShow(eng::Ref<eng::GameObject>& slot, const std::string& path) {
    if (slot) {
        slot->SetActive(true);
        return false;
    }
    const eng::Template* t = eng::Resources::Load(path);
    if (!t) return false;  // the resource layer has named the missing path
    eng::GameObject* go = eng::Instantiate(t, &transform());
    if (!go) return false;
    SetLayerDown(*go, kPreviewLayer);
    go->SetActive(true);
    slot = go;
    return true;
}

void UI3DLoader::LoadPlayer(int index) {
    SetCamera(true);
    if (!InRange(index, players.size())) return;
    if (CreateOrShow(players[static_cast<size_t>(index)], playerTemplatePath[static_cast<size_t>(index)]))
        players[static_cast<size_t>(index)]->transform().SetLocalPosition(kPlayerPos);
    // The test on the upgrade slot matters: CreateOrShow would otherwise switch a hidden effect
    // back on with every player load.
    if (QualityManager::CurrentQuality() == Quality::Low || upgrade || characterUpgrade.empty()) return;
    if (CreateOrShow(upgrade, characterUpgrade)) {
        upgrade->transform().SetLocalPosition(kPlayerPos);
        // The effect is prepared hidden and waits for ShowUpgrade.
        upgrade->SetActive(false);
    }
}

void UI3DLoader::HidePlayer(int index) {
    SetCamera(false);
    if (InRange(index, players.size())) Hide(players[static_cast<size_t>(index)]);
}

void UI3DLoader::ShowUpgrade(bool visible) {
    if (upgrade) upgrade->SetActive(visible);
}

void UI3DLoader::LoadSkate(int index) {
    SetCamera(true);
    if (!InRange(index, skates.size())) return;
    eng::Ref<eng::GameObject>& slot = skates[static_cast<size_t>(index)];
    if (!CreateOrShow(slot, skateTemplatePath[static_cast<size_t>(index)])) return;
    slot->transform().SetLocalPosition(kSkatePos);
    // Index 0 is Board1, so even indices are the odd-numbered hoverboards and odd indices the
    // skateboards. Index 2, for example, shows Board3 with the even turn.
    slot->transform().SetLocalEulerAngles(index % 2 == 0 ? kSkateEvenTurn : kSkateOddTurn);
}

void UI3DLoader::HideSkate(int index) {
    SetCamera(false);
    if (InRange(index, skates.size())) Hide(skates[static_cast<size_t>(index)]);
}

void UI3DLoader::LoadUAV() {
    SetCamera(true);
    if (CreateOrShow(uav, uavTemplatePath)) uav->transform().SetLocalPosition(Vec3(0.0f));
}

void UI3DLoader::HideUAV() {
    SetCamera(false);
    Hide(uav);
}

void UI3DLoader::LoadSuperPower() {
    SetCamera(true);
    if (CreateOrShow(superPower, superPowerPath)) superPower->transform().SetLocalPosition(Vec3(0.0f));
}

void UI3DLoader::HideSuperPower() {
    SetCamera(false);
    Hide(superPower);
}

// Unlike the other load calls, this leaves the cameras as they are.
void UI3DLoader::LoadUIUpdate() {
    if (CreateOrShow(uiUpdate, uiUpdatePath)) uiUpdate->transform().SetLocalPosition(kUIUpdatePos);
}

void UI3DLoader::HideUIUpdate() { Hide(uiUpdate); }

eng::GameObject* UI3DLoader::LoadBox(int level) {
    // Remembers the camera state only while no chest is showing. A second call with the chest up
    // would otherwise record the camera this method itself switched on, and HideBox would leave it
    // running.
    if (!(box && box->activeSelf())) cameraBeforeBox_ = objCam && objCam->enabled();
    SetCamera(true);
    if (!InRange(level - 1, boxTemplatePath.size())) return nullptr;
    // A loader made by Ensure has not been through UseGamePreviews, so the chest templates are
    // registered here before the path is loaded.
    RegisterChestModels();
    // CreateOrShow shows whatever fills the slot, whichever level it is. Going from level 1 to 3
    // therefore empties the slot first, then creates the third path.
    if (box && boxLevel != level) UnloadBox();
    if (CreateOrShow(box, boxTemplatePath[static_cast<size_t>(level - 1)])) {
        box->transform().SetLocalPosition(kBoxPos);
        box->transform().SetLocalEulerAngles(kBoxTurn);
    }
    // A failed creation leaves the slot empty and the level at 0.
    boxLevel = box ? level : 0;
    return box.get();
}

void UI3DLoader::HideBox() {
    // Read before Hide changes it. With no chest showing, the camera is left to whichever preview
    // is using it.
    bool shown = box && box->activeSelf();
    if (shown) SetCamera(cameraBeforeBox_);
    Hide(box);
    // On Low quality Hide empties the slot, and the level has to follow.
    if (!box) boxLevel = 0;
}

void UI3DLoader::UnloadBox() {
    if (box) eng::GameObject::Destroy(box.get());
    box.reset();
    boxLevel = 0;
}

UI3DLoader* UI3DLoader::Ensure() {
    if (instance) return instance;
    eng::GameObject* go = eng::GameObject::Create("UI3DLoader", nullptr, false);
    go->AddComponent<UI3DLoader>();
    go->SetActive(true);
    // Relies on Awake having set the instance by now, when the object was activated.
    return instance;
}

// Takes the slot by reference so that the reset empties the caller's own slot. The object is
// destroyed first, while the slot still points to it.
void UI3DLoader::Hide(eng::Ref<eng::GameObject>& object) {
    if (!object) return;
    object->SetActive(false);
    if (QualityManager::CurrentQuality() != Quality::Low) return;
    eng::GameObject::Destroy(object.get());
    object.reset();
}

void UI3DLoader::SetCamera(bool visible) {
    if (objCam) objCam->SetEnabled(visible);
    if (uiCam) uiCam->SetEnabled(visible);
}

// ---- the widget part ----

eng::GameObject* UI3DPreview::model() const {
    UI3DLoader* l = UI3DLoader::instance;
    if (!l) return nullptr;
    eng::Ref<eng::GameObject> slot;
    switch (subject) {
        case Subject::Player:
            if (InRange(index, l->players.size())) slot = l->players[static_cast<size_t>(index)];
            break;
        case Subject::Skate:
            if (InRange(index, l->skates.size())) slot = l->skates[static_cast<size_t>(index)];
            break;
        case Subject::UAV: slot = l->uav; break;
        case Subject::SuperPower: slot = l->superPower; break;
        case Subject::Box: slot = l->box; break;
        case Subject::None: break;
    }
    eng::GameObject* go = slot.get();
    // Above Low quality a hidden model stays in its slot, so a filled slot alone does not mean
    // there is something to show.
    return go && go->activeInHierarchy() ? go : nullptr;
}

void UI3DPreview::LateUpdate() {
    auto* tex = gameObject().GetComponent<eng::UITexture>();
    if (!tex) return;
    UI3DLoader* l = UI3DLoader::instance;
    eng::GameObject* go = model();
    bool on = l && l->objCam && l->objCam->enabled() && go;
    tex->mainTexture = on ? &l->pictureView : nullptr;
    tex->color.w = on ? 1.0f : 0.0f;
    if (!on) return;

    // The crop takes the widget's shape and the picture its size on screen: nothing stretches.
    float px = eng::UISystem::Current() ? eng::UISystem::Current()->pixelScale() : 1.0f;
    Vec3 s = transform().lossyScale();
    // At least one pixel, so the aspect and picture size below never divide by zero; the absolute
    // value allows for mirrored widgets.
    float wPx = std::max(1.0f, static_cast<float>(tex->width) * std::abs(s.x) * px);
    float hPx = std::max(1.0f, static_cast<float>(tex->height) * std::abs(s.y) * px);
    // The model's box in the loader's view (0..1 from the bottom-left), taken once per model.
    if (framed_ != go) {
        eng::Bounds b;
        // With no mesh to measure yet, framed_ stays unchanged and the next frame tries again.
        if (!ModelBounds(*go, b)) return;
        framed_ = go;
        // Measuring against a fixed size keeps the box independent of the picture's current size,
        // which this method changes itself.
        eng::Rect view = l->objCam->PixelRect(kView, kView);
        Vec3 lo(1e9f), hi(-1e9f);
        // The bits of i pick the corner: 5 is binary 101, giving max x, min y, max z. All eight
        // are projected because the box may lie at an angle to the camera.
        for (int i = 0; i < 8; ++i) {
            Vec3 c{(i & 1) ? b.max().x : b.min().x, (i & 2) ? b.max().y : b.min().y, (i & 4) ? b.max().z : b.min().z};
            Vec3 p = l->objCam->WorldToScreenPoint(c, kView, kView);
            p.x /= std::max(1.0f, view.w);
            p.y /= std::max(1.0f, view.h);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        box_ = {lo.x, lo.y, hi.x, hi.y};
    }
    Vec3 mid{(box_.x + box_.z) * 0.5f, (box_.y + box_.w) * 0.5f, 0.0f};
    float aspect = wPx / hPx;
    // The larger need wins, so the model fits both ways. A box 0.4 wide and 0.8 high on a 300 by
    // 600 widget has aspect 0.5: both terms give 0.4, the 0.12 margin on each side makes halfH
    // 0.496, and halfW is 0.248.
    float halfH = std::max((box_.w - box_.y) * 0.5f, (box_.z - box_.x) * 0.5f / aspect) * (1.0f + margin * 2.0f);
    float halfW = halfH * aspect;
    // The picture is square: sized so that the crop lands about 1:1 on screen.
    int side = static_cast<int>(std::lround(hPx / std::max(halfH * 2.0f, 1e-3f)));
    // In that example the side is 600 / 0.992, or 605 pixels, so the crop covers about 600 of
    // them. The loader clamps the side to 64 to 2048; beyond that the crop is scaled on screen but
    // keeps its shape.
    l->SetPictureSize(side, side);
    // The widget's top edge takes v0; the camera's picture runs from the bottom-left, so the
    // top of the crop is the larger v.
    tex->uvRect = {mid.x - halfW, mid.y + halfH, mid.x + halfW, mid.y - halfH};
}
