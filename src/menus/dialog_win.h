// The dialog pop-up: a message with yes and no, chosen by the dialog type the opener sets
// right before opening it. `yesClick` tells the opener how the last dialog closed.
#pragma once

#include "src/ui/ui_manager.h"

enum class DialogType { ShowRate = 1, NoCoin = 2, NoGem = 3, NoPatch = 4, NoItem = 5, NoStar = 6 };

class DialogWin : public WindowBase {
public:
    static inline DialogType dialogType = DialogType::NoCoin;
    static inline bool yesClick = true;
};
