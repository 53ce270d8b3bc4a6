// The dialog pop-up: a message with yes and no, chosen by the dialog type the opener sets
// right before opening it. `yesClick` tells the opener how the last dialog closed.
#pragma once

#include "src/ui/ui_manager.h"

class DialogView;

enum class DialogType { ShowRate = 1, NoCoin = 2, NoGem = 3, NoPatch = 4, NoItem = 5, NoStar = 6 };

class DialogWin : public WindowBase {
public:
    static inline DialogType dialogType = DialogType::NoCoin;
    static inline bool yesClick = true;

    // The three texts of a dialog type (the spaces place the label's line breaks).
    struct Texts {
        const char* content;
        const char* yes;
        const char* no;
    };
    static const Texts& TextsOf(DialogType type);

    DialogView* gameView = nullptr;

    using WindowBase::Show;
    // Shows the dialog with the texts of `dialogType`; the rating question marks the record
    // so that it is asked only once.
    void Show() override;
    // No and close: `yesClick` cleared, then hidden.
    void No();
    // `yesClick` set, hidden, then the type's action (so the window below gets its
    // ChildWinBack before a shop opens over it).
    void Yes();
    // The back key closes the dialog as "no": the opener must not read the last yes.
    void OnEscape() override { No(); }

protected:
    void Register() override;
};
