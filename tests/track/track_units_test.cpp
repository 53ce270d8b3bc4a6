// The track's parts one by one: the queue, the contact zones, the block choice, coin counts,
// vehicle timing and the chest roll.
#include <gtest/gtest.h>

#include "src/items/obstacle_zones.h"
#include "src/track/item_pattern.h"
#include "src/track/my_queue.h"

namespace {
// Takes the low corner first and then the high corner, each as x, y, z, so a row in the tables
// below reads as two points.
eng::Bounds Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    return eng::Bounds::FromMinMax({x0, y0, z0}, {x1, y1, z1});
}

TEST(MyQueue, KeepsOrderAcrossWrapAndGrowth) {
    MyQueue<int> q(4);
    for (int i = 1; i <= 3; ++i) q.Enqueue(i);
    // Taking two out moves the head forward before the next batch goes in, so the later items have
    // to run past the end of the storage and the growth has to copy from a head that is not at
    // slot 0.
    EXPECT_EQ(q.Dequeue(), 1);
    EXPECT_EQ(q.Dequeue(), 2);
    for (int i = 4; i <= 9; ++i) q.Enqueue(i);  // wraps, then doubles twice over
    // Three in, two out and six more in leaves 7, the values 3 to 9.
    EXPECT_EQ(q.Count(), 7);
    // The index counts from the head, not from the start of the storage: 3 is at 0, so 4 is at 1.
    EXPECT_EQ(q.CheckObj(1), 4);
    for (int want = 3; want <= 9; ++want) EXPECT_EQ(q.Dequeue(), want);
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.Top(), 0);      // the cleared slot
    EXPECT_EQ(q.Dequeue(), 0);  // an empty queue hands out nothing
    q.Enqueue(5);
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.Top(), 0);
}

// Runner box 0.6 wide (the capsule), obstacle a 1.6-wide barrier 0.3 deep at z 10.
struct ContactCase {
    // Printed when a row fails, since the loop reports the same source line for every row.
    const char* what;
    eng::Bounds runner;
    eng::Bounds obstacle;
    ObstacleType type;
    RunnerMove move;
    ContactOutcome want;
};

// One table row per rule. The outcome depends on the side and depth of the overlap, on the
// obstacle's type and on what the runner was doing, so neighbouring rows change one of these and
// keep the rest close.
TEST(ObstacleZones, OutcomeByZoneTypeAndMove) {
    const eng::Bounds barrier = Box(-0.8f, 0.0f, 9.8f, 0.8f, 1.0f, 10.2f);
    // The bus is 8 deep, so a runner at z 9.7 to 10.3 is well inside its length and touches its
    // side. The same move against the barrier's front is a plain hit.
    const eng::Bounds bus = Box(-1.0f, 0.1f, 6.0f, 1.0f, 3.1f, 14.0f);
    // Only 0.2 deep: too thin to have a side that could push a runner back.
    const eng::Bounds fence = Box(-0.8f, 0.0f, 9.9f, 0.8f, 0.9f, 10.1f);
    const ContactCase cases[] = {
        {"head-on", Box(-0.3f, 0, 9.5f, 0.3f, 1.6f, 9.9f), barrier, ObstacleType::Obstacle, RunnerMove::Other, ContactOutcome::HitOb},
        {"left third while moving left", Box(-1.0f, 0, 9.5f, -0.5f, 1.6f, 9.9f), barrier, ObstacleType::Obstacle,
         RunnerMove::MoveLeft, ContactOutcome::Bump},
        {"right third while moving left", Box(0.5f, 0, 9.5f, 1.0f, 1.6f, 9.9f), barrier, ObstacleType::Obstacle,
         RunnerMove::MoveLeft, ContactOutcome::HitOb},
        {"into a bus's side", Box(0.7f, 0, 9.7f, 1.3f, 1.6f, 10.3f), bus, ObstacleType::Car, RunnerMove::MoveLeft,
         ContactOutcome::BumpBack},
        {"thin fence never pushes back", Box(0.6f, 0, 9.8f, 1.2f, 1.6f, 10.2f), fence, ObstacleType::Obstacle,
         RunnerMove::MoveLeft, ContactOutcome::HitOb},
        {"jump onto a barrier's top", Box(-0.3f, 1.02f, 9.9f, 0.3f, 2.62f, 10.1f), barrier, ObstacleType::Obstacle,
         RunnerMove::Jump, ContactOutcome::JumpBump},
        {"jump onto a car's roof edge", Box(-0.3f, 2.9f, 9.0f, 0.3f, 4.5f, 9.6f), bus, ObstacleType::Car, RunnerMove::Jump,
         ContactOutcome::HitOb},
        {"slide-under bar", Box(-0.3f, 0, 9.5f, 0.3f, 1.6f, 9.9f), barrier, ObstacleType::Obstacle_Roll, RunnerMove::Other,
         ContactOutcome::HitObRoll},
        {"missile whatever the zone", Box(-1.0f, 0, 9.5f, -0.5f, 1.6f, 9.9f), barrier, ObstacleType::Missile,
         RunnerMove::MoveLeft, ContactOutcome::Explode},
        {"back zone while changing lane", Box(0.5f, 0, 13.9f, 1.1f, 1.6f, 14.5f), bus, ObstacleType::Car, RunnerMove::MoveRight,
         ContactOutcome::Bump},
    };
    for (const ContactCase& c : cases)
        EXPECT_EQ(DecideContact(c.runner, c.obstacle, c.type, c.move), c.want) << c.what;
    // This call gets no boxes and no move, so the type alone has to be enough to tell a
    // slide-under bar from other obstacles.
    EXPECT_EQ(CrashOutcome(ObstacleType::Obstacle_Roll), ContactOutcome::HitObRoll);
}

TEST(ObstacleZones, ZonesOfAnOverlap) {
    // Three units wide and deep, so the thirds meet at 1 and 2 and the expected zone can be read
    // off the numbers.
    const eng::Bounds o = Box(0.0f, 0.0f, 0.0f, 3.0f, 1.0f, 3.0f);
    // The runner reaches from -1 to 0.5, but only the shared part, 0 to 0.5, matters, and that
    // lies in the left third.
    EXPECT_EQ(GetXColliderPos(Box(-1, 0, 0, 0.5f, 1, 1), o), XColliderPos::left);
    EXPECT_EQ(GetXColliderPos(Box(1.2f, 0, 0, 1.8f, 1, 1), o), XColliderPos::mid);
    EXPECT_EQ(GetXColliderPos(Box(2.5f, 0, 0, 4, 1, 1), o), XColliderPos::right);
    EXPECT_EQ(GetZColliderPos(Box(0, 0, -1, 1, 1, 0.4f), o), ZColliderPos::front);
    EXPECT_EQ(GetZColliderPos(Box(0, 0, 1, 1, 1, 2), o), ZColliderPos::mid);
    EXPECT_EQ(GetZColliderPos(Box(0, 0, 2.8f, 1, 1, 4), o), ZColliderPos::back);
    // The runner touches only the front 0.1, which on a deep obstacle would be the front zone. At
    // a depth of 0.25 the answer is mid all the same.
    EXPECT_EQ(GetZColliderPos(Box(0, 0, -1, 1, 1, 0.1f), Box(0, 0, 0, 3, 1, 0.25f)), ZColliderPos::mid);
    // With the runner's box widened by 0.8 both ways, "high" means its feet were above the top.
    EXPECT_EQ(GetYColliderPos(Box(0, 1.01f, 0, 1, 2.6f, 1), o), YColliderPos::high);
    // Feet at 0.9 are just under the top at 1.0, so this is low, although most of the runner is
    // above the obstacle.
    EXPECT_EQ(GetYColliderPos(Box(0, 0.9f, 0, 1, 2.5f, 1), o), YColliderPos::low);
    // A runner wholly below the obstacle also counts as low.
    EXPECT_EQ(GetYColliderPos(Box(0, -2.0f, 0, 1, -0.3f, 1), o), YColliderPos::low);
}

TEST(PatternFiles, ReadItemsAndRefuseFaults) {
    std::vector<ItemPattern> list;
    std::string error;
    // The items leave out fields on purpose: the coin has no extend and the bus has no y, and the
    // list must still parse.
    ASSERT_TRUE(ParsePatternList(R"({"patterns":[{"name":"a","length":50,"items":[
        {"item":"Coin","x":-1.8,"y":0.8,"z":5},{"item":"Bus1","x":1.8,"z":30,"extend":2}]}]})",
                                 list, error))
        << error;
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].itemArray[1].name, ItemName::Bus1);
    EXPECT_FLOAT_EQ(list[0].itemArray[1].extend, 2.0f);
    EXPECT_FLOAT_EQ(list[0].itemArray[0].position.y, 0.8f);
    // Each faulty text is paired with a fragment of the message it must give, so a text refused
    // for the wrong reason fails too.
    struct Bad {
        const char* json;
        const char* says;
    } bad[] = {
        {R"({"patterns":[{"length":50,"items":[{"item":"Tank","z":5}]}]})", "unknown item 'Tank'"},
        {R"({"patterns":[{"length":0,"items":[]}]})", "positive 'length'"},
        {R"({"patterns":[{"length":50,"items":[{"item":"Coin","z":9},{"item":"Coin","z":5}]}]})", "comes before"},
        {R"({"patterns":[{"length":50,"items":[{"item":"Coin","z":"far"}]}]})", "'z' is not a number"},
        {"not json", "not valid JSON"},
    };
    for (const Bad& b : bad) {
        // The list still holds the good pattern when the first bad text is parsed, so finding it
        // empty afterwards shows that a failed parse clears old content.
        EXPECT_FALSE(ParsePatternList(b.json, list, error)) << b.json;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        EXPECT_TRUE(list.empty());
    }
}
}  // namespace
