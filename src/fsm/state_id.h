// Identifiers of the states and named transitions shared by the runner's and the camera's machines.
#pragma once

enum class StateID {
    NullStateID = 0,
    StartMove = 1,
    Rock = 2,
    MoveLeft = 3,
    MoveRight = 4,
    Jump = 5,
    Down = 6,
    Die = 7,
    Fall = 8,
    SecondJump = 9,
    Fly = 10,
    Building = 11,
    Sprint = 12,
    SpecialSkill = 13,
    Showing = 14,
    CamFollowOnGround = 15,
    CamFollowOnCloud = 16,
    CamJumpOffBuilding = 17,
    CamTrick = 18,
};

enum class Transition {
    NullTransition = 0,
    GetOnBoard = 1,
    MoveLeft = 2,
    MoveRight = 3,
    Jump = 4,
    SecondJump = 5,
    Down = 6,
    FinishMoveLeft = 7,
    FinishMoveRight = 8,
    FinishJump = 9,
    FinishDown = 10,
    HitOb = 11,
};

// The enumeration name of a state ("Rock"); "Unknown" for a value outside the list.
const char* ToString(StateID id);
// The enumeration name of a transition ("Jump"); "Unknown" for a value outside the list.
const char* ToString(Transition t);
