// Names of the runner messages.
#include "src/run/msg_type.h"

#include <iterator>

const char* ToString(MsgType m) {
    // The message's value is the index, so the names must stay in enum order without gaps: HitOb =
    // 7 picks the eighth entry.
    static constexpr const char* kNames[] = {"Null",     "Left",    "Right",  "Up",        "Down",
                                             "Click",    "Restart", "HitOb",  "HitObRoll", "BumpBack",
                                             "Bump",     "UpEnd",   "FlyEnd", "DownEnd"};
    int i = static_cast<int>(m);
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "?";
}
