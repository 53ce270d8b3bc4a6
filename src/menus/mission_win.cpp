// The level preview: title, stars, reward, the three mission lines, start and close.
#include "src/menus/mission_win.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "src/data/csv_data.h"
#include "src/menus/level_map.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/screens/loading.h"
#include "src/screens/mission_text.h"

// Fills the level preview and starts the level it describes. On each Show the window reads the
// selected level number from GlobalData, its stars from the saved record and its missions from the
// level table, then pushes them into the view, which only holds the parts and writes to them. Play
// passes the level on through shared statics and loads the loading scene. Register has to bind the
// view first; without a view the window skips the drawing.
void MissionView::Bind() {
    playBt = Part<eng::UIButton>("playBt");
    closeBt = Part<eng::UIButton>("closeBt");
    getRewardMark = FindPart("getRewardMark");
    coinLabel = Part<eng::UILabel>("coinLabel");
    title = Part<eng::UILabel>("title");
    for (size_t i = 0; i < 3; ++i) {
        contentLabels[i] = Part<eng::UILabel>(fmt::format("contentLabel{}", i));
        starTexs[i] = Part<eng::UISprite>(fmt::format("starTex{}", i));
    }
}

void MissionView::SetStars(int n) {
    for (size_t i = 0; i < 3; ++i)
        if (starTexs[i]) starTexs[i]->gameObject().SetActive(static_cast<int>(i) < n);
}

void MissionView::SetGetReward(bool got) {
    if (getRewardMark) getRewardMark->SetActive(got);
}

void MissionView::SetCoin(int n) {
    if (coinLabel) coinLabel->text = "x" + std::to_string(n);
}

void MissionView::SetContent(int index, const std::string& text) {
    if (index < 0 || index > 2) return;
    if (eng::UILabel* l = contentLabels[static_cast<size_t>(index)]) l->text = text;
}

void MissionWin::Register() {
    gameView = ViewAs<MissionView>(view, "MissionWin", viewTemplatePath, "MissionView");
    if (!gameView) return;
    gameView->Bind();
    gameView->OnClick("playBt", [this] { Play(); });
    gameView->OnClick("closeBt", [this] { Close(); });
}

void MissionWin::Show() {
    WindowBase::Show();
    level_ = GlobalData::SelectedLevelIndex;
    PlayerDataManager* m = PlayerDataManager::instance;
    // Levels count from 1 and the star list from 0, so level 5 reads element 4. Without a record,
    // or with a number outside 1 to TotalLevels, the preview shows no stars.
    int s = m && m->playerData && level_ >= 1 && level_ <= GlobalDefine::TotalLevels
                ? m->playerData->levelStar()[static_cast<size_t>(level_ - 1)]
                : 0;
    const MissionData* row = CSVData::instance ? CSVData::instance->Level(level_) : nullptr;
    if (gameView) {
        if (gameView->title) gameView->title->text = fmt::format("Level {:02}", level_);
        gameView->SetStars(s);
        // The reward mark needs all three stars; one or two leave it off.
        gameView->SetGetReward(s == 3);
        gameView->SetCoin(row ? row->coins : 0);
    }
    if (row) {
        SetContent(0, row->mission1, row->mission1_need, row->star1_number);
        SetContent(1, row->mission2, row->mission2_need, row->star2_number);
        SetContent(2, row->mission3, row->mission3_need, row->star3_number);
        // The run mode is chosen here, while the preview fills, and not in Play: scene 1 runs, any
        // other value flies.
        GlobalData::startGameMode = row->scene == 1 ? GameMode::Running : GameMode::FLy;
    } else {
        eng::Log::Warning("MissionWin: no level {} in the tables", level_);
    }
}

void MissionWin::SetContent(int index, int type, int itemID, int num) {
    if (gameView) gameView->SetContent(index, mission_text::Build(type, itemID, num));
}

void MissionWin::Play() {
    // However the preview was reached, a locked level does not start.
    if (!LevelOne::IsOpen(level_)) {
        eng::Log::Warning("MissionWin: level {} is locked", level_);
        return;
    }
    // SelectedLevelIndex is shared and may have changed since Show, so the level on display is
    // written back before the scene changes.
    GlobalData::SelectedLevelIndex = level_;
    Loading::nextLevel = GlobalDefine::Game_Scene;
    engine().scenes().LoadScene(GlobalDefine::Loading_Scene);
}
