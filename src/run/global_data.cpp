// Program-start values of the run settings.
#include "src/run/global_data.h"

void GlobalData::Reset() {
    ShowDaily = false;
    currentGameMode = GameMode::EndlessMode;
    startGameMode = GameMode::Running;
    SelectedLevelIndex = 2;
    fallBackWard = true;
    ShowBoost = false;
    ShowLevel = false;
    noDeath = false;
}
