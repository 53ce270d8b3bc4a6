// A headless menu scene for window tests: the run test's engine, tables and record, plus the
// UI system with the game's atlas and layouts, a window manager, a sound manager, and a plain
// full-screen window to open pop-ups over.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/resources.h"
#include "engine/ui/ui.h"
#include "run_test_support.h"
#include "src/audio/audio_manager.h"
#include "src/audio/sound_bank.h"
#include "src/menus/menu_views.h"
#include "src/ui/record_widgets.h"
#include "src/ui/sprite_art.h"
#include "src/ui/ui_manager.h"
#include "src/ui/window_view.h"

// A window that notes every pop-up that hands back to it, in `events` shared with others.
struct NotingWin : WindowBase {
    std::vector<std::string>* events = nullptr;
    std::vector<WindowBase*> backs;
    void ChildWinBack(WindowBase* child) override {
        backs.push_back(child);
        if (events) events->push_back(gameObject().name() + " back from " + child->gameObject().name());
    }
};

class MenuTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        ui.SetAtlas(BuildSpriteAtlas());
        eng::ui::RegisterLayoutLoader();
        RegisterSoundClips();
        WindowView::RegisterComponents();
        RegisterMenuViews();
        RegisterRecordWidgets();
        eng::GameObject* root = engine.CreateObject("UI Root");
        root->AddComponent<eng::UICamera>();
        mgr = root->AddComponent<UIManager>();
        audio = AudioManager::AddToScene(engine, false);
        main = Add<NotingWin>("MainWin", "");
        main->events = &events;
        mgr->ShowWin(main);
        engine.Step();
    }

    template <class W>
    W* Add(const char* name, const char* viewPath) {
        W* w = eng::GameObject::Create(name, &mgr->transform())->template AddComponent<W>();
        w->viewTemplatePath = viewPath;
        return w;
    }

    // A tap at the centre of a widget, as a finger would (down, then up a frame later).
    void Tap(eng::Component* target) {
        ASSERT_NE(target, nullptr);
        auto* w = target->gameObject().GetComponent<eng::UIWidget>();
        ASSERT_NE(w, nullptr);
        eng::Vec2 c[4];
        w->ScreenCorners(c);
        eng::Vec2 px = (c[0] + c[2]) * 0.5f;
        input.Push({eng::InputEvent::Kind::Down, 0, px.x, px.y, 0});
        engine.Step();
        input.Push({eng::InputEvent::Kind::Up, 0, px.x, px.y, 0});
        engine.Step();
    }
    void Back() {
        input.Push({eng::InputEvent::Kind::Back, 0, 0, 0, 0});
        engine.Step();
    }

    eng::AudioMixer mixer{engine, 100};
    eng::UISystem ui{engine};
    UIManager* mgr = nullptr;
    AudioManager* audio = nullptr;
    NotingWin* main = nullptr;
    std::vector<std::string> events;
};
