// The record widgets as layouts use them: counters that follow the record only while shown,
// the click sound, the pressed highlight and the bottom bar's dots.
#include <gtest/gtest.h>

#include "menu_test_support.h"

namespace {

class WidgetTest : public MenuTest {
protected:
    // Hangs the layout under the window manager and runs one frame, so its components have started
    // before the caller looks at them.
    eng::GameObject* Build(const char* json) {
        eng::GameObject* go = eng::ui::BuildLayout(json, &mgr->transform(), "test");
        engine.Step();  // Start
        return go;
    }
    // The result of Find is used unchecked, so the name must exist under root.
    eng::UILabel* Label(eng::GameObject* root, const char* name) {
        return root->transform().Find(name)->gameObject().GetComponent<eng::UILabel>();
    }
};

TEST_F(WidgetTest, CountersFollowTheRecordOnlyWhileShown) {
    // Set before the build, so 120 and 7 prove the first read. The later 150 arrives with no
    // engine step in between, so the label is updated within the record's own setter call.
    record->CoinNum(120);
    record->GemNum(7);
    eng::GameObject* bar = Build(R"({"name": "Bar", "components": ["CoinGemUpdate"], "children": [
        {"name": "coinLabel", "label": {"text": ""}}, {"name": "gemLabel", "label": {"text": ""}}]})");
    eng::UILabel* coins = Label(bar, "coinLabel");
    eng::UILabel* gems = Label(bar, "gemLabel");
    EXPECT_EQ(coins->text, "120");
    EXPECT_EQ(gems->text, "7");
    record->CoinNum(150);
    EXPECT_EQ(coins->text, "150");

    // Hidden: no longer told; shown again: the current count, and one subscription each.
    for (int round = 0; round < 3; ++round) {
        // Each round stores a count the label is not showing: it goes from 150 to 200, 201 and
        // 202, so a missed refresh cannot pass by chance. A subscription left behind while hidden
        // fails the zero checks, and a doubled one fails the checks for 1.
        bar->SetActive(false);
        EXPECT_EQ(record->onCoinChange.Count(), 0u);
        EXPECT_EQ(record->onGemChange.Count(), 0u);
        std::string shown = coins->text;
        record->CoinNum(200 + round);
        EXPECT_EQ(coins->text, shown) << "a hidden counter is not updated";
        bar->SetActive(true);
        EXPECT_EQ(coins->text, std::to_string(200 + round));
        EXPECT_EQ(record->onCoinChange.Count(), 1u);
        EXPECT_EQ(record->onGemChange.Count(), 1u);
    }
    record->GemNum(9);
    EXPECT_EQ(gems->text, "9");

    // A counter with only a coin label leaves the gem list alone.
    Build(R"({"name": "CoinsOnly", "components": ["CoinGemUpdate"], "children": [{"name": "coinLabel", "label": {}}]})");
    EXPECT_EQ(record->onCoinChange.Count(), 2u);
    EXPECT_EQ(record->onGemChange.Count(), 1u);
}

TEST_F(WidgetTest, AClickPlaysTheClickSoundAtEightTenths) {
    eng::GameObject* bt = Build(R"({"name": "Bt", "sprite": {"name": "white", "width": 200, "height": 100},
        "button": {}, "components": ["ButtonClick"]})");
    // Tap needs a widget on the button's own object. The layout's sprite provides it, along with
    // the 200 by 100 area whose centre is hit.
    Tap(bt->GetComponent<eng::UIButton>());
    ASSERT_NE(audio->sound, nullptr);
    EXPECT_EQ(audio->sound->clip, audio->buttonClick);
    EXPECT_FLOAT_EQ(audio->sound->volume, 0.8f);
    EXPECT_TRUE(audio->sound->isPlaying());
    // With the sound switched off the click is silent.
    audio->sound->Stop();
    // The Stop before this matters: the first click might still be sounding, and isPlaying would
    // then say nothing about the second.
    audio->isSoundOn = false;
    Tap(bt->GetComponent<eng::UIButton>());
    EXPECT_FALSE(audio->sound->isPlaying());
}

TEST_F(WidgetTest, TheHighlightShowsOnlyWhilePressed) {
    eng::GameObject* item = Build(R"({"name": "Tab", "sprite": {"name": "white", "width": 200, "height": 100},
        "button": {}, "components": ["BottomItem"], "children": [
        {"name": "selectedSprite", "active": false, "sprite": {"name": "glow"}}]})");
    eng::GameObject* glow = &item->transform().Find("selectedSprite")->gameObject();
    // Down and up are pushed by hand, because Tap sends both and leaves no chance to look in
    // between. Corners 0 and 2 are opposite each other, so their average is the centre.
    eng::Vec2 c[4];
    item->GetComponent<eng::UIWidget>()->ScreenCorners(c);
    eng::Vec2 px = (c[0] + c[2]) * 0.5f;
    input.Push({eng::InputEvent::Kind::Down, 0, px.x, px.y, 0});
    engine.Step();
    EXPECT_TRUE(glow->activeSelf());
    input.Push({eng::InputEvent::Kind::Up, 0, px.x, px.y, 0});
    engine.Step();
    EXPECT_FALSE(glow->activeSelf());
}

TEST_F(WidgetTest, BottomDotsFollowTheChecksAndTheDroneWaitsForLevelFive) {
    eng::GameObject* bar = Build(R"({"name": "Bottom", "components": ["BottomItemSign"], "children": [
        {"name": "characterSign", "sprite": {"name": "redDot"}}, {"name": "boardSign", "sprite": {"name": "redDot"}},
        {"name": "superPowerSign", "sprite": {"name": "redDot"}}, {"name": "droneSign", "sprite": {"name": "redDot"}}]})");
    auto* sign = bar->GetComponent<BottomItemSign>();
    struct Case {
        const char* what;
        int level5Stars;
        int characterWithWork;  // -1: none
        bool boards, superPower, drone;
        // Expected lights in the order of itemSign: character, board, super power, drone.
        std::array<bool, 4> dots;
    };
    const Case cases[] = {
        {"nothing set: all off", 3, -1, false, false, false, {false, false, false, false}},
        {"second character", 0, 1, false, false, false, {true, false, false, false}},
        {"boards and super power", 0, -1, true, true, false, {false, true, true, false}},
        {"drone before level 5 has a star", 0, -1, false, false, true, {false, false, false, false}},
        {"drone once it has", 1, -1, false, false, true, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Index 4 is level 5. The drone dot needs both its check and a star here: with the check
        // true, 0 stars keep it dark and 1 lights it.
        Record().levelStar()[4] = c.level5Stars;
        BottomItemSign::characterCheck = [&c](int i) { return i == c.characterWithWork; };
        BottomItemSign::boardCheck = [&c] { return c.boards; };
        BottomItemSign::superPowerCheck = [&c] { return c.superPower; };
        BottomItemSign::droneCheck = [&c] { return c.drone; };
        // In the first case no check would say yes, so all four are left unset and SetSign has to
        // cope with empty functions. Its 3 stars on level 5 mean that the level condition is not
        // what keeps the drone dot off.
        if (c.characterWithWork < 0 && !c.boards && !c.superPower && !c.drone)
            BottomItemSign::characterCheck = nullptr, BottomItemSign::boardCheck = nullptr,
            BottomItemSign::superPowerCheck = nullptr, BottomItemSign::droneCheck = nullptr;
        sign->SetSign();
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(sign->itemSign[i]->activeSelf(), c.dots[i]) << "dot " << i;
    }
    // The checks are static and hold references into this test's cases, so they are emptied before
    // the cases go out of scope.
    BottomItemSign::characterCheck = nullptr;
    BottomItemSign::boardCheck = BottomItemSign::superPowerCheck = BottomItemSign::droneCheck = nullptr;
}

}  // namespace
