// Messages to the runner's state machine: swipes and taps from the touch screen, hits from
// the track, and the ends of flight moves.
#pragma once

enum class MsgType {
    Null = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4,
    Click = 5,
    Restart = 6,
    HitOb = 7,
    HitObRoll = 8,
    BumpBack = 9,
    Bump = 10,
    UpEnd = 11,
    FlyEnd = 12,
    DownEnd = 13,
};

// The member's name ("Left"), for logs and the trace; "?" for a value outside the list.
const char* ToString(MsgType m);
