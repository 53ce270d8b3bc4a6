// The shop pop-up. What the dialogs need of it so far: the scroll position it opens at, a
// one-shot the opener sets (0 the top, 150 the chest offers) and the shop's Hide resets.
#pragma once

#include "src/ui/ui_manager.h"

class ShopWin : public WindowBase {
public:
    static inline float position = 0.0f;
};
