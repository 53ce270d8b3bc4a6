// 3D previews of the characters, boards, drone and super power for the upgrade and character
// windows. The models are created under the loader, in front of its own camera, which draws
// them into a render texture; a window shows that picture on a UITexture of its view (a
// UI3DPreview on the same object frames one model), so the preview takes the panel depth of
// the window it sits in and pop-ups and backgrounds stack with it like any widget.
//
//   UI3DLoader::instance->LoadSkate(2);                     // the board window shows board 3
//   view->Part<UI3DPreview>("Preview")->Show(UI3DPreview::Subject::Skate, 2);
//   ...
//   UI3DLoader::instance->HideSkate(2);                     // the window hides
//
// The models sit far below the world (kStageHeight) on their own layer (kPreviewLayer), out of
// reach of the scene's cameras.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class UI3DLoader : public eng::Component {
public:
    static inline UI3DLoader* instance = nullptr;
    static constexpr int kPreviewLayer = 9;
    static constexpr float kStageHeight = -5000.0f;

    std::vector<std::string> playerTemplatePath;
    std::vector<std::string> skateTemplatePath;
    std::string uavTemplatePath;
    std::string superPowerPath;
    std::string characterUpgrade;
    std::string uiUpdatePath;
    // The opening window's chests by level 1 to 3.
    std::vector<std::string> boxTemplatePath{"3DUI/box1", "3DUI/box2", "3DUI/box3"};
    std::vector<eng::Ref<eng::GameObject>> players, skates;
    eng::Ref<eng::GameObject> uav, superPower, upgrade, uiUpdate;
    // One chest at a time: the model of `boxLevel` (0 when none is loaded).
    eng::Ref<eng::GameObject> box;
    int boxLevel = 0;
    eng::Camera* objCam = nullptr;
    eng::UICamera* uiCam = nullptr;

    // The picture objCam draws, and the texture a UITexture shows it through.
    std::shared_ptr<eng::RenderTexture> picture;
    eng::Texture pictureView;

    // Sets the paths every preview uses (the menu scene's loader: both characters, the ten
    // boards, the drone, the super power and the two effects) and registers their models.
    void UseGamePreviews();

    void Awake() override;
    void OnDestroy() override;

    void LoadPlayer(int index);
    void HidePlayer(int index);
    void ShowUpgrade(bool visible);
    void LoadSkate(int index);
    void HideSkate(int index);
    void LoadUAV();
    void HideUAV();
    void LoadSuperPower();
    void HideSuperPower();
    void LoadUIUpdate();
    void HideUIUpdate();
    // The chest of `level` (1 to 3), shown with the camera: the loaded one when it is that
    // level, else the old one goes and this one is made. Null for a level without a model.
    eng::GameObject* LoadBox(int level);
    void HideBox();
    // Destroys the chest model (the next LoadBox makes it again).
    void UnloadBox();
    // The scene's loader, made (chests only) when the scene has none yet.
    static UI3DLoader* Ensure();

    // Hides the object; on Low quality destroys it (the slot empties, the next Load creates it).
    void Hide(eng::Ref<eng::GameObject>& object);
    void SetCamera(bool visible);

    // Sizes the picture (pixels); a UI3DPreview asks for its widget's size on screen.
    void SetPictureSize(int w, int h);

private:
    // Creates or re-shows a slot; true when it was created now (the caller places it).
    bool CreateOrShow(eng::Ref<eng::GameObject>& slot, const std::string& path);
    void SetUp();
    bool surplus_ = false;
    bool cameraBeforeBox_ = false;  // a window under the chest may be showing its own preview
};

// On a UITexture of a window's view: shows the loader's picture, framed on one preview model
// (its bounds when first created, so a turning model does not make the frame breathe). Shows
// nothing while the loader's camera is off or the model is absent.
class UI3DPreview : public eng::Component {
public:
    enum class Subject { None, Player, Skate, UAV, SuperPower, Box };
    Subject subject = Subject::None;
    int index = 0;
    float margin = 0.12f;  // of the frame, around the model

    void Show(Subject s, int i = 0) {
        subject = s;
        index = i;
    }
    void LateUpdate() override;
    // The model the preview frames, or null.
    eng::GameObject* model() const;

private:
    eng::Ref<eng::GameObject> framed_;
    eng::Vec4 box_{0.0f};  // the model in the view: x0, y0, x1, y1 from the bottom-left, 0..1
};

// Makes "UI3DPreview" known to layouts (idempotent).
void RegisterPreviewComponents();
// Registers the preview templates under "3DUI/" (idempotent).
void RegisterPreviewModels();
