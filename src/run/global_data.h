// Run settings shared by the menus and the run (GlobalData), the game's constants
// (GlobalDefine) and the kind of run (GameMode).
#pragma once

#include <array>
#include <string_view>

enum class GameMode { EndlessMode = 0, Running = 1, FLy = 2, Building = 3 };

// Static run settings: written by the menus before the run scene loads and by the run itself.
struct GlobalData {
    static inline bool ShowDaily = false;
    static inline GameMode currentGameMode = GameMode::EndlessMode;
    static inline GameMode startGameMode = GameMode::Running;
    static inline int SelectedLevelIndex = 2;  // 1-based level number
    static inline bool fallBackWard = true;
    static inline bool ShowBoost = false;
    static inline bool ShowLevel = false;
    // Developer (--no-death): a death is revived on the spot, so long runs go on for ever.
    static inline bool noDeath = false;

    // A running run of level 1 (the tutorial level).
    static bool IsLevelOne() { return startGameMode == GameMode::Running && SelectedLevelIndex == 1; }
    // Puts every field back to its program-start value (tests, a fresh process).
    static void Reset();
};

struct GlobalDefine {
    static constexpr float PlayerGroundLaneOffset = 1.8f;
    static constexpr float PlayerSkyLaneOffset = 4.0f;
    static constexpr float PlayerBuildingOffset = 3.0f;
    static constexpr float BridgeLength = 129.5f;
    static constexpr float SlopeLength = 56.8f;
    static constexpr float HighBuildingLength = 124.9f;
    static constexpr float SlopeHeight = 13.28f;
    static constexpr int BridgeModeID = 100;
    static constexpr int SlopeModeID = 110;
    static constexpr int HighBuildingModeID = 120;
    static constexpr float SaveMeTime = 3.0f;
    static constexpr int UI_Scene = 0;
    static constexpr int Game_Scene = 1;
    static constexpr int Loading_Scene = 2;
    static constexpr int TotalLevels = 99;
    static constexpr int EndlessUnlockLevel = 7;
    static constexpr std::string_view magnetSpriteName = "xiTieShi";
    static constexpr std::string_view doubleScoreSpriteName = "daoJu_cheng er";
    static constexpr std::string_view doubleJumpSpriteName = "daoJu_ErDuanTiao";
    static constexpr std::string_view superPowerSpriteName = "daoJu_ChaoJiZhuangBei";
    static constexpr std::string_view OneLifeName = "daoJu_fuHuo";
    static constexpr std::string_view Start500mName = "daoJu_500";
    static constexpr std::string_view Start1000mName = "daoJu_1000";
    // Sprites of the five collectable piece kinds, by piece index 0 to 4.
    static constexpr std::array<std::string_view, 5> FivePatchName = {
        "daoju_shouji", "daoju_WenJianJia", "daoju_PenQiPing", "daoju_SD", "daoju_DiTu"};
};
