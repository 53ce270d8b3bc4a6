// Shared scene effects of the run.
#include "src/track/scene_objects_manager.h"

void SceneObjectsManager::Awake() { instance = this; }

void SceneObjectsManager::OnDestroy() {
    // Only the object still registered clears the pointer, so destroying an older one leaves a
    // newer one's registration in place.
    if (instance == this) instance = nullptr;
}

void SceneObjectsManager::ShowStar() {
    starShown = true;
    if (starEffect) starEffect->SetActive(true);
}

void SceneObjectsManager::HideStar() {
    starShown = false;
    if (starEffect) starEffect->SetActive(false);
}
