// The guided first level: counts the deaths it is told about; checkpoints come with the
// tutorial's stages.
#include "src/tutorial/tutorial.h"

void Tutorial::Awake() { instance = this; }

void Tutorial::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Tutorial::PlayerDie() { ++deaths; }
