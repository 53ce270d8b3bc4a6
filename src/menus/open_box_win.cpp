// The chest window's choice of chest.
#include "src/menus/open_box_win.h"

void OpenBoxWin::SetBox(int index, bool random) {
    boxIndex = index;
    isRandom = random;
}
