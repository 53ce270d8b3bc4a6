// The chest window: deals a chest's contents as cards. Here it remembers which chest to give;
// the cards come with the chest window's own work.
#pragma once

#include "src/ui/ui_manager.h"

class OpenBoxWin : public WindowBase {
public:
    int boxIndex = -1;  // chest-table row to deal
    bool isRandom = false;

    // Chooses the chest to deal the next time the window shows.
    void SetBox(int index, bool random);
};
