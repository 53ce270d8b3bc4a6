// Track items from primitive parts. A visual language the runner can read at speed: red and
// white means low (jump it), yellow and black hung high means duck under it, big solid blocks
// fill the lane (change lane). Sizes follow the trigger volumes in items.json.
#include "src/items/item_models.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/render/render.h"
#include "src/player/model_kit.h"

namespace {

using eng::Mesh;
using eng::Vec3;
using model_kit::MeshBuilder;
using model_kit::Node;
using MeshPtr = std::shared_ptr<Mesh>;

// Palette.
constexpr uint32_t kRed = 0xE53935, kWhite = 0xF7F7F2, kYellow = 0xFFC928, kBlack = 0x23252B,
                   kOrange = 0xFF7A1A, kSteel = 0x8E98A6, kDarkSteel = 0x4A5260, kGlass = 0x26344F,
                   kTyre = 0x2A2B30, kWood = 0xC98B4B, kDarkWood = 0x8A5A34, kGold = 0xF2B01E,
                   kLightGold = 0xFFD84A, kSkin = 0xF2C29B, kBlue = 0x1E6FD9, kGreen = 0x3DBB5A;

// A turn of 90 degrees about x takes the cylinder's y axis onto z, so its flat ends face the
// runner. Coins, lamps and the missile body rely on this.
constexpr Vec3 kAlongZ{90.0f, 0.0f, 0.0f};  // turns an upright cylinder to lie along z
constexpr Vec3 kAlongX{0.0f, 0.0f, 90.0f};  // ... along x

// A model drawn with one shared solid mesh and, when it has lamps, one shared glowing mesh.
struct Look {
    // Built once at registration and held by the template's lambda, so copies of an item share
    // this mesh. A change made to it at run time would show on them all.
    MeshPtr solid;
    // Null for a model without lamps. BuildPlain tests for that and then adds no "Glow" node.
    MeshPtr glow;
};

// The meshes are modelled in the item's own space, with the ground at y 0, so both nodes sit at
// zero offset. The root carries the bare name, without the "Model/" prefix the template is
// registered under.
eng::GameObject* BuildPlain(const std::string& name, const Look& look, eng::Transform* parent) {
    eng::GameObject* root = eng::GameObject::Create(name, parent);
    Node(&root->transform(), "Model", Vec3(0.0f), look.solid);
    // Glowing parts need a node of their own because they are drawn with another material than the
    // solid ones.
    if (look.glow) Node(&root->transform(), "Glow", Vec3(0.0f), look.glow, model_kit::Glow());
    return root;
}

// The mesh work is already done when this is called: the caller passes a finished Look. The lambda
// takes copies of `name` and `look`, since it runs long after this call has returned, and its
// shared pointers keep the meshes alive for as long as the template exists.
void RegisterPlain(const std::string& name, Look look) {
    eng::Resources::RegisterTemplate("Model/" + name, [name, look](eng::Transform* parent) {
        return BuildPlain(name, look, parent);
    });
}

// Stripes of two colours across a bar of `size` at `pos`, `count` of them along x.
void StripedBar(MeshBuilder& b, const Vec3& size, const Vec3& pos, int count, uint32_t a, uint32_t c) {
    // `count` must be above zero. Barrier1's top bar is 1.6 wide with 5 stripes, so w is 0.32 and
    // the centres run -0.64, -0.32, 0, 0.32, 0.64. An odd count ends in the colour it began with,
    // here red at both ends.
    float w = size.x / static_cast<float>(count);
    for (int i = 0; i < count; ++i)
        b.Box({w, size.y, size.z}, {pos.x - size.x * 0.5f + w * (static_cast<float>(i) + 0.5f), pos.y, pos.z},
              i % 2 ? c : a);
}

// A wedge rising towards +z: flat at z0, `height` at z1, `width` across centred on x.
void Wedge(MeshBuilder& b, float x, float width, float z0, float z1, float height, float y0, uint32_t hex) {
    // `x` is the centre line, so the side rails of the trick ramps can reuse this with a small
    // width and an offset x.
    float l = x - width * 0.5f, r = x + width * 0.5f;
    // Hull takes eight corners: x changes fastest, then y, then z. The height at z0 is zero, so
    // the two upper near corners are the same points as the lower ones and the front face shrinks
    // to an edge.
    b.Hull({Vec3(l, y0, z0), Vec3(r, y0, z0), Vec3(l, y0, z0), Vec3(r, y0, z0), Vec3(l, y0, z1), Vec3(r, y0, z1),
            Vec3(l, y0 + height, z1), Vec3(r, y0 + height, z1)},
           hex);
}

// ---- coin ----

Look Coin() {
    // One builder serves both detail levels. The second coin is added after the first Done, so
    // this depends on Done leaving the builder empty; otherwise the far mesh would carry the
    // twelve sided parts too.
    MeshBuilder b;
    auto coin = [&b](int sides) {
        // Each layer is thicker than the one around it, so it shows on both faces without sharing
        // a plane: the rim ends at z 0.05, the inner disc at 0.075 and the stamp at 0.085.
        b.Cylinder(0.42f, 0.1f, Vec3(0.0f), kGold, kAlongZ, sides);
        b.Cylinder(0.3f, 0.15f, Vec3(0.0f), kLightGold, kAlongZ, sides);
        b.Box({0.08f, 0.32f, 0.17f}, Vec3(0.0f), kGold);  // the stamp
    };
    coin(12);
    auto near = b.Done("Coin");
    coin(8);  // a coin 40 units ahead is a dozen pixels across: eight sides look the same there
    // The far mesh hangs on the near one, so Look and RegisterPlain need to know nothing about
    // detail levels.
    near->lowDetail = b.Done("CoinFar");
    near->lowDetailBeyond = 40.0f;
    return {near, nullptr};
}

// ---- low obstacles: jump over ----

Look Barrier1() {
    MeshBuilder b;
    for (float x : {-0.68f, 0.68f}) {
        b.Box({0.12f, 0.96f, 0.1f}, {x, 0.48f, 0.0f}, kWhite);
        b.Box({0.3f, 0.08f, 0.3f}, {x, 0.04f, 0.0f}, kBlack);  // feet
    }
    // The bars are centred at z -0.06 and reach -0.11, while the posts end at -0.05, so the
    // stripes pass in front of the posts on the side the runner comes from.
    StripedBar(b, {1.6f, 0.34f, 0.1f}, {0.0f, 0.8f, -0.06f}, 5, kRed, kWhite);
    // The colours are swapped against the top bar, so red stands under white and the two rows
    // don't merge into upright bands.
    StripedBar(b, {1.5f, 0.2f, 0.08f}, {0.0f, 0.4f, -0.06f}, 5, kWhite, kRed);
    return {b.Done("Barrier1"), nullptr};
}

Look Fence1() {
    MeshBuilder b;
    for (int i = 0; i < 7; ++i) {
        // Seven pickets from -0.72 to 0.72. At a width of 0.13 and a step of 0.24 there is a gap
        // of 0.11 between neighbours.
        float x = -0.72f + 0.24f * static_cast<float>(i);
        b.Box({0.13f, 0.72f, 0.05f}, {x, 0.36f, -0.04f}, kWhite);
        // The last two numbers scale the top face in x and z. The picket narrows to a tenth of its
        // width but keeps its depth; it starts at 0.72, where the straight part ends, and peaks at
        // 0.88.
        b.Tapered({0.13f, 0.16f, 0.05f}, {x, 0.8f, -0.04f}, kWhite, 0.1f, 1.0f);  // pointed picket
    }
    for (float y : {0.25f, 0.6f}) b.Box({1.6f, 0.1f, 0.05f}, {0.0f, y, 0.01f}, 0xE8503A);
    for (float x : {-0.72f, 0.72f}) b.Box({0.1f, 0.06f, 0.2f}, {x, 0.03f, 0.0f}, kDarkWood);
    return {b.Done("Fence1"), nullptr};
}

Look Box1() {
    MeshBuilder b;
    // The panels end at 0.56 and the frame at 0.60, so the frame stands 0.04 proud. The body also
    // stops short of the frame at top and bottom, 0.04 to 0.96 inside 0 to 1.
    b.Box({1.12f, 0.92f, 1.12f}, {0.0f, 0.5f, 0.0f}, kWood);
    // The frame along all twelve edges, so the crate's outline shows at any distance.
    for (float x : {-0.55f, 0.55f})
        for (float z : {-0.55f, 0.55f}) b.Box({0.1f, 1.0f, 0.1f}, {x, 0.5f, z}, kDarkWood);
    for (float y : {0.05f, 0.95f}) {
        for (float z : {-0.55f, 0.55f}) b.Box({1.2f, 0.1f, 0.1f}, {0.0f, y, z}, kDarkWood);
        for (float x : {-0.55f, 0.55f}) b.Box({0.1f, 0.1f, 1.2f}, {x, y, 0.0f}, kDarkWood);
    }
    // The brace spans z -0.59 to -0.55: it bites into the panel at -0.56 yet stays behind the
    // frame's face at -0.60. Turned by 45 degrees it reaches about 0.43 from the centre, which
    // keeps it inside the frame.
    b.Box({0.12f, 1.1f, 0.04f}, {0.0f, 0.5f, -0.57f}, kDarkWood, {0.0f, 0.0f, 45.0f});  // front brace
    b.Box({0.12f, 1.1f, 0.04f}, {-0.57f, 0.5f, 0.0f}, kDarkWood, {0.0f, 90.0f, 45.0f});
    // The side braces are turned by 90 degrees about y to lie on the x faces, and the opposite
    // roll here mirrors the one on the other side.
    b.Box({0.12f, 1.1f, 0.04f}, {0.57f, 0.5f, 0.0f}, kDarkWood, {0.0f, 90.0f, -45.0f});
    return {b.Done("Box1"), nullptr};
}

Look Dog() {
    // Side on to the runner: it trots across the lanes, head towards +x.
    constexpr uint32_t fur = 0xB0713A, light = 0xF1D7B0;
    MeshBuilder b;
    b.Box({0.56f, 0.26f, 0.28f}, {-0.02f, 0.42f, 0.0f}, fur);
    b.Box({0.36f, 0.1f, 0.26f}, {0.0f, 0.3f, 0.0f}, light);  // belly
    for (float x : {-0.22f, 0.2f})
        for (float z : {-0.09f, 0.09f}) {
            b.Box({0.08f, 0.3f, 0.08f}, {x, 0.15f, z}, fur);
            b.Box({0.1f, 0.05f, 0.1f}, {x + 0.01f, 0.025f, z}, light);
        }
    b.Box({0.24f, 0.24f, 0.24f}, {0.32f, 0.56f, 0.0f}, fur);  // head
    b.Box({0.13f, 0.11f, 0.14f}, {0.48f, 0.52f, 0.0f}, light);  // snout
    b.Box({0.04f, 0.04f, 0.05f}, {0.55f, 0.56f, 0.0f}, kBlack);  // nose
    for (float z : {-0.1f, 0.1f}) {
        // The sign of z picks the tilt, so the two ears lean in mirror image. The factor 1.1 puts
        // them at 0.11 from the middle, near the edge of a head that is 0.12 to each side.
        b.Box({0.08f, 0.14f, 0.05f}, {0.26f, 0.69f, z * 1.1f}, 0x7A4A22, {z > 0 ? 15.0f : -15.0f, 0.0f, 0.0f});  // ears
        b.Box({0.03f, 0.04f, 0.02f}, {0.4f, 0.6f, z * 0.9f}, kBlack);  // eyes
    }
    b.Box({0.05f, 0.25f, 0.05f}, {-0.35f, 0.58f, 0.0f}, fur, {0.0f, 0.0f, 35.0f});  // tail up
    // The collar is 0.29 deep around a body of 0.28, so a thin rim of red shows on both sides.
    b.Box({0.07f, 0.06f, 0.29f}, {0.2f, 0.47f, 0.0f}, kRed);  // collar
    return {b.Done("Dog1"), nullptr};
}

Look SteelBeam() {
    MeshBuilder b;
    for (float x : {-1.1f, 1.1f}) b.Box({0.3f, 0.1f, 0.5f}, {x, 0.05f, 0.0f}, kDarkWood);  // chocks
    for (float y : {0.13f, 0.57f}) b.Box({3.0f, 0.06f, 0.5f}, {0.0f, y, 0.0f}, 0xD9462B);
    b.Box({3.0f, 0.4f, 0.08f}, {0.0f, 0.35f, 0.0f}, 0xB23A22);
    // The marks are slightly deeper than the flange, 0.52 against 0.5, and rise above it, so the
    // paint shows from the front as well as from above.
    for (float x : {-1.3f, 0.0f, 1.3f}) b.Box({0.1f, 0.06f, 0.52f}, {x, 0.61f, 0.0f}, kYellow);  // paint marks
    return {b.Done("TiaoLou_GangGin"), nullptr};
}

// A striped tape between two posts; `high` hangs a banner up top with room to slide beneath.
Look WarningTape(bool high) {
    MeshBuilder b;
    // The post height follows from the variant, and both post and cap are placed from it: the post
    // stands from 0 to `top`, the red cap ends level with it.
    float top = high ? 2.3f : 1.0f;
    for (float x : {-1.45f, 1.45f}) {
        b.Cone(0.15f, 0.5f, {x, 0.25f, 0.0f}, kOrange, Vec3(0.0f), 8);  // a traffic cone at each end
        b.Box({0.32f, 0.05f, 0.3f}, {x, 0.025f, 0.0f}, kBlack);
        b.Box({0.08f, top, 0.08f}, {x, top * 0.5f, 0.0f}, kWhite);
        b.Box({0.12f, 0.08f, 0.12f}, {x, top - 0.04f, 0.0f}, kRed);
    }
    if (high) {
        // The banner is 2.82 wide, just the space between the inner faces of the posts (1.45 less
        // 0.04, twice). It covers y 1.2 to 2.2.
        StripedBar(b, {2.82f, 1.0f, 0.04f}, {0.0f, 1.7f, 0.0f}, 9, kYellow, kBlack);
        // The lower trim is centred at 1.15 and 0.1 tall, so its underside at 1.10 is the true
        // clearance for the slide. Moving it changes what the player judges by, and it must stay
        // in line with the trigger volume.
        for (float y : {1.15f, 2.25f}) StripedBar(b, {2.9f, 0.1f, 0.08f}, {0.0f, y, 0.0f}, 9, kBlack, kYellow);
    } else {
        for (float y : {0.85f, 0.45f}) StripedBar(b, {2.9f, 0.16f, 0.05f}, {0.0f, y, 0.0f}, 9, kRed, kWhite);
    }
    return {b.Done(high ? "TiaoLou_JingJieXian1" : "TiaoLou_JingJieXian2"), nullptr};
}

Look HandCart() {
    MeshBuilder b;
    // The wheels below have radius 0.1 and stand at y 0.1, so they touch the ground and their tops
    // meet the underside of the platform at 0.20.
    b.Box({1.2f, 0.1f, 1.4f}, {0.0f, 0.25f, -0.05f}, 0x2F8F4E);  // platform
    for (float x : {-0.48f, 0.48f})
        for (float z : {-0.55f, 0.45f}) b.Cylinder(0.1f, 0.08f, {x, 0.1f, z}, kTyre, kAlongX, 8);
    for (float x : {-0.55f, 0.55f}) b.Box({0.06f, 0.95f, 0.06f}, {x, 0.75f, 0.68f}, kDarkSteel);  // handle at the back
    b.Box({1.16f, 0.07f, 0.07f}, {0.0f, 1.18f, 0.68f}, kOrange);
    b.Box({0.9f, 0.45f, 0.6f}, {-0.08f, 0.53f, -0.35f}, 0xD7A86E);  // cardboard boxes
    b.Box({0.7f, 0.42f, 0.55f}, {0.1f, 0.51f, 0.3f}, 0xC9935A);
    b.Box({0.6f, 0.36f, 0.5f}, {0.0f, 0.93f, -0.3f}, 0xE0B57E);
    // The two lower boxes differ in height: their tops are at 0.755 and 0.72. The tape takes its y
    // from the sign of z so that it lies on the right one.
    for (float z : {-0.35f, 0.3f}) b.Box({0.08f, 0.02f, 0.62f}, {0.0f, z < 0 ? 0.76f : 0.73f, z}, 0x8C6A45);  // tape
    return {b.Done("TiaoLou_ShouTuiChe"), nullptr};
}

// ---- duck under ----

Look Barrier2() {
    MeshBuilder b;
    for (float x : {-0.76f, 0.76f}) {
        b.Box({0.08f, 2.3f, 0.08f}, {x, 1.15f, 0.0f}, kSteel);
        b.Box({0.3f, 0.08f, 0.3f}, {x, 0.04f, 0.0f}, kBlack);
    }
    // The banner runs from 1.10 to 2.20, but the yellow rail below it reaches down to 1.00, which
    // is the clearance the eye sees.
    StripedBar(b, {1.52f, 1.1f, 0.08f}, {0.0f, 1.65f, 0.0f}, 6, kYellow, kBlack);
    for (float y : {1.05f, 2.25f}) b.Box({1.6f, 0.1f, 0.12f}, {0.0f, y, 0.0f}, kYellow);
    // A white chevron pointing down: go under.
    b.Box({0.5f, 0.12f, 0.04f}, {-0.17f, 1.68f, -0.07f}, kWhite, {0.0f, 0.0f, -35.0f});
    // The left bar falls towards the middle and the right one rises away from it, so together they
    // form a V. Both float 0.01 in front of the banner, whose face is at z -0.04.
    b.Box({0.5f, 0.12f, 0.04f}, {0.17f, 1.68f, -0.07f}, kWhite, {0.0f, 0.0f, 35.0f});
    // A second builder collects the glowing parts, as one mesh is drawn with one material. The
    // lamps start at y 2.30, right on top of the posts.
    MeshBuilder g;
    for (float x : {-0.76f, 0.76f}) g.Box({0.16f, 0.12f, 0.16f}, {x, 2.36f, 0.0f}, 0xFF5A3C);
    return {b.Done("Barrier2"), g.Done("Barrier2Lamps")};
}

// ---- lane blockers: tall ----

Look Barrier3() {
    MeshBuilder b;
    b.Tapered({1.6f, 0.7f, 0.5f}, {0.0f, 0.35f, 0.0f}, 0xE3E0D8, 0.92f, 0.45f);  // a concrete footing
    // The footing narrows upwards, to 0.45 of its depth. At the stripe's lower edge it is still
    // about 0.33 deep, so a stripe of 0.36 stays visible all the way round.
    StripedBar(b, {1.6f, 0.12f, 0.36f}, {0.0f, 0.5f, 0.0f}, 4, kRed, kWhite);
    // The wall begins at 0.70, where the footing ends, and rises to 2.80. The lamps are centred at
    // 2.86 with radius 0.12, so they sink a little into its top edge.
    b.Box({1.6f, 2.1f, 0.14f}, {0.0f, 1.75f, 0.0f}, kWhite);
    for (float y : {0.85f, 2.68f}) StripedBar(b, {1.6f, 0.24f, 0.16f}, {0.0f, y, 0.0f}, 6, kRed, kWhite);
    b.Cylinder(0.52f, 0.04f, {0.0f, 1.78f, -0.08f}, kRed, kAlongZ, 14);  // no entry
    // The layers of the sign step towards the runner: wall face at z -0.07, red disc at -0.10,
    // white bar at -0.125.
    b.Box({0.7f, 0.16f, 0.03f}, {0.0f, 1.78f, -0.11f}, kWhite);
    MeshBuilder g;
    for (float x : {-0.62f, 0.62f}) g.Cylinder(0.12f, 0.16f, {x, 2.86f, 0.0f}, 0xFFB020, kAlongZ, 8);
    return {b.Done("Barrier3"), g.Done("Barrier3Lamps")};
}

Look Fence2() {
    MeshBuilder b;
    for (float x : {-0.76f, 0.76f}) {
        b.Box({0.08f, 2.6f, 0.08f}, {x, 1.3f, 0.0f}, kSteel);
        b.Box({0.2f, 0.14f, 0.2f}, {x, 0.07f, 0.0f}, 0x9A9A94);  // concrete feet
    }
    // The panel is 1.44 wide and fills the space between the inner faces of the posts exactly. The
    // yellow rails are 1.6 wide and cover the posts up to their outer faces.
    b.Box({1.44f, 2.1f, 0.04f}, {0.0f, 1.35f, 0.0f}, kBlue);  // the hoarding panel
    b.Box({1.44f, 0.2f, 0.05f}, {0.0f, 1.55f, 0.0f}, kWhite);
    b.Box({1.6f, 0.12f, 0.1f}, {0.0f, 2.54f, 0.0f}, kYellow);
    b.Box({1.6f, 0.1f, 0.1f}, {0.0f, 0.25f, 0.0f}, kYellow);
    for (float x : {-0.45f, 0.0f, 0.45f}) b.Box({0.04f, 0.16f, 0.06f}, {x, 2.66f, 0.0f}, kDarkSteel);  // barbs
    return {b.Done("Fence2"), nullptr};
}

// Two halves, each one mesh, so no piece is longer than 3 along z.
Look ContainerHalf(bool front) {
    constexpr uint32_t paint = 0xE0542E, rib = 0xC4421F, frame = 0x8C2B15;
    MeshBuilder b;
    // The front half covers z -3 to 0 and the back half 0 to 3. They meet at the item's origin, so
    // both nodes can be placed at zero offset.
    float z0 = front ? -3.0f : 0.0f, zc = z0 + 1.5f;
    b.Box({1.6f, 2.6f, 3.0f}, {0.0f, 1.4f, zc}, paint);
    for (int i = 0; i < 7; ++i) {
        // Seven ribs, 0.42 apart. The first starts 0.18 into the half and the last ends 0.16
        // before its far end, so none crosses the seam between the halves.
        float z = z0 + 0.25f + 0.42f * static_cast<float>(i);
        for (float x : {-0.82f, 0.82f}) b.Box({0.05f, 2.5f, 0.14f}, {x, 1.4f, z}, rib);
        b.Box({1.5f, 0.05f, 0.14f}, {0.0f, 2.72f, z}, rib);
    }
    // The long rails are drawn in each half for its own 3 units and line up at z 0, because y, x
    // and thickness are the same in both.
    for (float y : {0.14f, 2.73f})
        for (float x : {-0.8f, 0.8f}) b.Box({0.1f, 0.16f, 3.0f}, {x, y, zc}, frame);
    if (front) {
        for (float x : {-0.8f, 0.8f}) b.Box({0.12f, 2.8f, 0.14f}, {x, 1.4f, -2.95f}, frame);
        // The door parts lie at different depths on the end face at z -3: the label reaches -3.03,
        // the seam -3.05 and the steel bars -3.06.
        b.Box({0.03f, 2.4f, 0.06f}, {0.0f, 1.4f, -3.02f}, frame);  // the doors' seam
        for (float x : {-0.55f, -0.3f, 0.3f, 0.55f}) b.Box({0.05f, 2.3f, 0.06f}, {x, 1.4f, -3.03f}, kSteel);
        b.Box({1.1f, 0.5f, 0.02f}, {0.0f, 2.15f, -3.02f}, kWhite);  // a label
    } else {
        for (float x : {-0.8f, 0.8f}) b.Box({0.12f, 2.8f, 0.14f}, {x, 1.4f, 2.95f}, frame);
    }
    return {b.Done(front ? "Container1Front" : "Container1Back"), nullptr};
}

Look Pillar() {
    MeshBuilder b;
    b.Box({0.9f, 0.3f, 0.9f}, {0.0f, 0.15f, 0.0f}, 0xB8BCC4);
    b.Box({0.76f, 3.5f, 0.76f}, {0.0f, 2.05f, 0.0f}, 0x6F86B8);
    // The bands start at the top of the base, 0.30, and six of 0.16 end at 1.26. Even indexes are
    // yellow, so the lowest band is yellow and the highest black.
    for (int i = 0; i < 6; ++i)
        b.Box({0.8f, 0.16f, 0.8f}, {0.0f, 0.38f + 0.16f * static_cast<float>(i), 0.0f}, i % 2 ? kBlack : kYellow);
    b.Box({0.9f, 0.2f, 0.9f}, {0.0f, 3.9f, 0.0f}, 0xB8BCC4);
    b.Box({0.8f, 0.18f, 0.8f}, {0.0f, 3.7f, 0.0f}, kRed);
    return {b.Done("Zhuzi"), nullptr};
}

// ---- people ----

struct Person {
    // Used both as the mesh name and, through RegisterItemModels, as the template name.
    const char* name;
    // `hat` is not read for kind 1, which is why Men2 can hold 0 there. What `accent` paints
    // depends on the kind: vest stripes, tie, vest or the pattern on the shirt.
    uint32_t top, legs, shoes, skin, hair, hat, accent;
    // Besides the outfit in the switch, 1 gives long sleeves and 3 gives shorts. Another value
    // would fall into the tourist outfit but with long trousers.
    int kind;  // 0 worker, 1 office, 2 police, 3 tourist
};

// The rows are filled by position, so a field added to Person in the middle would shift the
// colours after it without a compile error.
constexpr Person kPeople[] = {
    {"Men1", kOrange, 0x3556A8, 0x5A3A22, 0xE0A77A, 0x3A2A20, kYellow, 0xE8FF3A, 0},
    {"Men2", 0x2F3542, 0x2F3542, kBlack, kSkin, 0x2B2B30, 0, kRed, 1},
    {"Men3", 0x1F3F8F, 0x1A2A55, kBlack, 0xC98E62, kBlack, 0x1A2A55, 0xE8FF3A, 2},
    {"Men4", 0xE84A8A, 0xD8B47A, 0xF5F5F5, kSkin, 0x8A4A22, 0xF4E2A0, 0x3AC0D0, 3},
};

// Facing the runner: 0.7 across with the arms, 1.8 tall with the hat.
Look Man(const Person& p) {
    MeshBuilder b;
    bool shorts = p.kind == 3;
    for (float x : {-0.11f, 0.11f}) {
        // Shorts end at 0.48 and the bare leg reaches up to 0.495, so the two overlap and no gap
        // shows. Long trousers are one box from 0.04 to 0.82.
        if (shorts) {
            b.Box({0.19f, 0.34f, 0.22f}, {x, 0.65f, 0.0f}, p.legs);
            b.Box({0.13f, 0.45f, 0.14f}, {x, 0.27f, 0.0f}, p.skin);
        } else {
            b.Box({0.19f, 0.78f, 0.22f}, {x, 0.43f, 0.0f}, p.legs);
        }
        b.Box({0.2f, 0.1f, 0.34f}, {x, 0.05f, -0.06f}, p.shoes);
        // The arms are built in the same loop as the legs, and only the sign of x is used to pick
        // the side.
        float ax = x < 0 ? -0.29f : 0.29f;
        b.Box({0.13f, 0.34f, 0.16f}, {ax, 1.22f, 0.0f}, p.top, {0.0f, 0.0f, x < 0 ? -6.0f : 6.0f});
        // The upper arm leans outwards by 6 degrees, so forearm and hand are set slightly further
        // out, at 1.04 and 1.05 times the shoulder offset, to follow it.
        b.Box({0.11f, 0.3f, 0.13f}, {ax * 1.04f, 0.9f, 0.0f}, p.kind == 1 ? p.top : p.skin);
        b.Box({0.1f, 0.1f, 0.11f}, {ax * 1.05f, 0.71f, 0.0f}, p.skin);
    }
    // The top is 1.15 times as wide as the waist, 0.46 growing to about 0.53, which gives
    // shoulders.
    b.Tapered({0.46f, 0.64f, 0.28f}, {0.0f, 1.14f, 0.0f}, p.top, 1.15f, 1.0f);
    b.Box({0.1f, 0.08f, 0.1f}, {0.0f, 1.5f, 0.0f}, p.skin);  // neck
    b.Sphere(0.14f, {0.0f, 1.6f, 0.0f}, p.skin, {1.0f, 1.1f, 1.0f});
    // The hair is a slightly larger ball than the head, pushed back by 0.03. Its front ends at z
    // -0.115 behind the face at -0.14, so it covers the skull and leaves the face free.
    b.Sphere(0.145f, {0.0f, 1.64f, 0.03f}, p.hair, {1.0f, 0.9f, 1.0f});
    for (float x : {-0.05f, 0.05f}) b.Box({0.03f, 0.035f, 0.02f}, {x, 1.62f, -0.14f}, kBlack);  // eyes
    switch (p.kind) {
        case 0:  // hi-vis vest and hard hat
            // The bands are 0.3 deep around a torso of 0.28, so they show 0.01 in front of it.
            for (float y : {1.0f, 1.2f}) b.Box({0.5f, 0.05f, 0.3f}, {0.0f, y, 0.0f}, p.accent);
            b.Sphere(0.16f, {0.0f, 1.7f, 0.0f}, p.hat, {1.0f, 0.7f, 1.0f});
            b.Box({0.36f, 0.03f, 0.38f}, {0.0f, 1.69f, -0.02f}, p.hat);
            b.Box({0.2f, 0.02f, 0.12f}, {0.0f, 1.79f, 0.0f}, p.hat);
            break;
        case 1:  // suit, tie and briefcase
            // Shirt and tie are thin plates stacked towards the runner. The torso's face is at z
            // -0.14, the shirt's at -0.155 and the tie's at -0.165.
            b.Box({0.14f, 0.4f, 0.02f}, {0.0f, 1.27f, -0.145f}, kWhite);
            b.Box({0.05f, 0.34f, 0.02f}, {0.0f, 1.25f, -0.155f}, p.accent);
            // The case hangs on the +x side only. Its top at 0.70 lies inside the hand, which
            // spans 0.66 to 0.76.
            b.Box({0.1f, 0.3f, 0.38f}, {0.35f, 0.55f, 0.0f}, 0x6B4A3A);
            b.Box({0.2f, 0.08f, 0.2f}, {0.0f, 1.77f, 0.02f}, p.hair);
            break;
        case 2:  // police: vest, belt and a peaked cap
            b.Box({0.5f, 0.36f, 0.3f}, {0.0f, 1.16f, 0.0f}, p.accent);
            b.Box({0.48f, 0.08f, 0.3f}, {0.0f, 0.86f, 0.0f}, kBlack);
            b.Cylinder(0.16f, 0.1f, {0.0f, 1.75f, 0.0f}, p.hat, Vec3(0.0f), 8);
            b.Box({0.22f, 0.03f, 0.12f}, {0.0f, 1.71f, -0.16f}, kBlack);
            b.Box({0.06f, 0.06f, 0.02f}, {0.0f, 1.77f, -0.165f}, kGold);
            break;
        default:  // tourist: sun hat and a camera on the chest
            b.Cylinder(0.3f, 0.03f, {0.0f, 1.72f, 0.0f}, p.hat, Vec3(0.0f), 10);
            b.Cylinder(0.15f, 0.12f, {0.0f, 1.78f, 0.0f}, p.hat, Vec3(0.0f), 10);
            b.Box({0.2f, 0.13f, 0.1f}, {0.0f, 1.2f, -0.18f}, kBlack);
            b.Cylinder(0.04f, 0.06f, {0.0f, 1.2f, -0.25f}, kSteel, kAlongZ, 6);
            // Three squares at x -0.12, 0 and 0.12; the odd index lifts the middle one from y 1.0
            // to 1.15.
            for (int i = 0; i < 3; ++i)
                b.Box({0.08f, 0.08f, 0.02f}, {-0.12f + 0.12f * static_cast<float>(i), 1.0f + 0.15f * static_cast<float>(i % 2), -0.145f},
                      p.accent);
            break;
    }
    return {b.Done(p.name), nullptr};
}

// ---- missile ----

Look Missile() {
    MeshBuilder b;
    // The parts join end to end along z: nose -0.85 to -0.45, body -0.45 to 0.55, nozzle to 0.66,
    // and the flame from about there to 0.905. The axis is at y 1.0, so the model already includes
    // its flying height.
    b.Cylinder(0.2f, 1.0f, {0.0f, 1.0f, 0.05f}, kWhite, kAlongZ, 8);
    b.Cone(0.2f, 0.4f, {0.0f, 1.0f, -0.65f}, kRed, {-90.0f, 0.0f, 0.0f}, 8);  // nose towards the runner
    b.Cylinder(0.205f, 0.12f, {0.0f, 1.0f, -0.2f}, kRed, kAlongZ, 8);
    b.Cylinder(0.15f, 0.12f, {0.0f, 1.0f, 0.6f}, kDarkSteel, kAlongZ, 8);
    b.Box({0.7f, 0.04f, 0.3f}, {0.0f, 1.0f, 0.4f}, kRed);
    b.Box({0.04f, 0.7f, 0.3f}, {0.0f, 1.0f, 0.4f}, kRed);
    MeshBuilder g;
    // The flame is turned the opposite way to the nose, so its tip points away from the runner.
    g.Cone(0.13f, 0.25f, {0.0f, 1.0f, 0.78f}, 0xFFB040, {90.0f, 0.0f, 0.0f}, 8);  // exhaust flame
    return {b.Done("Missile"), g.Done("MissileFlame")};
}

// ---- tricks: kickers the runner flips off ----

Look Trick(int n) {
    MeshBuilder b;
    // The ramp's profile, shared by the wedges, the plank and the arrows: it rises 0.8 over a run
    // of 1.7.
    constexpr float z0 = -0.6f, z1 = 1.1f, h = 0.8f;
    // The slope's angle in degrees, about -25.2. It is negative because a positive turn about x
    // would push the +z end down, and the ramp rises that way.
    float tilt = -std::atan2(h, z1 - z0) * 57.2957795f;
    // Height of the slope at a given z: 0 at z0, 0.4 at z 0.25, 0.8 at z1. It is a straight line
    // and isn't clamped, so z should stay between z0 and z1.
    auto onSlope = [&](float z) { return (z - z0) / (z1 - z0) * h; };
    switch (n) {
        case 1:  // wooden kicker
            Wedge(b, 0.0f, 1.6f, z0, z1, h, 0.0f, kWood);
            // The cheeks are 0.03 higher than the ramp at the lip and start level with it at the
            // foot, so they grow into a low rim.
            for (float x : {-0.78f, 0.78f}) Wedge(b, x, 0.06f, z0, z1, h + 0.03f, 0.0f, kDarkWood);
            b.Box({1.6f, 0.06f, 0.08f}, {0.0f, h, z1 - 0.04f}, kSteel);  // the lip
            break;
        case 2:  // blue steel ramp with a yellow lip
            Wedge(b, 0.0f, 1.6f, z0, z1, h, 0.0f, 0x2C7BE5);
            b.Box({1.6f, 0.08f, 0.12f}, {0.0f, h - 0.02f, z1 - 0.06f}, kYellow);
            for (float x : {-0.6f, 0.6f}) b.Box({0.08f, h, 0.08f}, {x, h * 0.5f, z1 - 0.06f}, kDarkSteel);
            break;
        case 3:  // a plank propped on a crate
            b.Box({1.0f, 0.6f, 0.5f}, {0.0f, 0.3f, 0.8f}, 0xD7A86E);
            // The plank is centred on the middle of the slope, y 0.4 at z 0.25, and turned by the
            // same tilt. The slope is about 1.88 long, so 1.9 covers it from end to end.
            b.Box({1.6f, 0.08f, 1.9f}, {0.0f, 0.4f, 0.25f}, kWood, {tilt, 0.0f, 0.0f});
            for (float x : {-0.5f, 0.5f}) b.Box({0.06f, 0.1f, 1.9f}, {x, 0.43f, 0.25f}, kDarkWood, {tilt, 0.0f, 0.0f});
            break;
        // Takes 4 and would take other numbers too, but the name lookup at the end allows only 1
        // to 4.
        default:  // orange plastic ramp with bumps
            Wedge(b, 0.0f, 1.6f, z0, z1, h, 0.0f, kOrange);
            for (float x : {-0.81f, 0.81f}) Wedge(b, x, 0.04f, z0, z1, h, 0.0f, kWhite);
            break;
    }
    // Arrows up the slope: this one is for riding, not for dodging.
    float midZ = (z0 + z1) * 0.5f;
    // Two arrows, at z -0.10 and 0.45. The slope is about 0.235 and 0.494 high there, and the
    // small lift added below keeps them from sinking into it.
    for (float dz : {-0.35f, 0.2f}) {
        float z = midZ + dz;
        float y = onSlope(z) + (n == 3 ? 0.09f : 0.03f);  // the plank lies on top of the slope
        // The two bars of an arrow are mirrored by `s`: their inner ends turn towards +z and form
        // the point, so the arrow shows the direction of the run.
        for (float s : {-1.0f, 1.0f})
            b.Box({0.45f, 0.03f, 0.1f}, {s * 0.15f, y, z}, kWhite, {tilt, s * 35.0f, 0.0f});
    }
    static const char* names[] = {"Trick01", "Trick02", "Trick03", "Trick04"};
    // `n` must be 1 to 4, as it indexes the table directly. RegisterItemModels loops over just
    // these values and builds the same names for the templates.
    return {b.Done(names[n - 1]), nullptr};
}

// ---- target, pickups and chests ----

Look TargetPad() {
    MeshBuilder b;
    const uint32_t rings[] = {kWhite, kRed, kWhite, kRed};
    // Radii 0.70, 0.54, 0.38 and 0.22. Each smaller disc ends 0.015 higher than the one around it,
    // so the rings don't flicker against one another.
    for (int i = 0; i < 4; ++i)
        b.Cylinder(0.7f - 0.16f * static_cast<float>(i), 0.04f, {0.0f, 0.02f + 0.015f * static_cast<float>(i), 0.0f},
                   rings[i], Vec3(0.0f), 14);
    return {b.Done("Target"), nullptr};
}

// Boosts float about 1 up, inside the pickup volume.
Look Magnet() {
    MeshBuilder b;
    for (float x : {-0.27f, 0.27f}) {
        b.Box({0.22f, 0.4f, 0.22f}, {x, 1.1f, 0.0f}, kRed);
        b.Box({0.23f, 0.18f, 0.23f}, {x, 1.39f, 0.0f}, 0xDDE3EA);  // the poles
        // The elbows sit closer to the middle, at 0.75 of the arm's x, and their lower ends turn
        // inwards to meet the block at the bottom, closing the U.
        b.Box({0.22f, 0.26f, 0.22f}, {x * 0.75f, 0.82f, 0.0f}, kRed, {0.0f, 0.0f, x < 0 ? 40.0f : -40.0f});
    }
    b.Box({0.3f, 0.22f, 0.22f}, {0.0f, 0.68f, 0.0f}, kRed);
    MeshBuilder g;
    for (float x : {-0.27f, 0.27f})
        for (float dx : {-0.1f, 0.1f}) g.Box({0.06f, 0.06f, 0.06f}, {x + dx, 1.56f + std::fabs(dx), 0.0f}, 0x8FF4FF);
    return {b.Done("Boost_Magnet"), g.Done("Boost_MagnetSparks")};
}

// A "2" and an "x" in blocky strokes on a purple badge.
Look DoubleScore() {
    MeshBuilder b;
    b.Cylinder(0.5f, 0.1f, {0.0f, 1.0f, 0.0f}, 0x8E3FD8, kAlongZ, 14);
    b.Cylinder(0.44f, 0.12f, {0.0f, 1.0f, 0.0f}, 0xB46CFF, kAlongZ, 14);
    // The strokes reach from z -0.10 back to -0.06, where the face of the inner disc lies, so they
    // stand on the badge. `x2` is the centre of the digit; the cross sits at the left, x -0.18.
    constexpr float z = -0.08f, t = 0.07f, x2 = 0.1f;
    b.Box({0.24f, t, 0.04f}, {x2, 1.2f, z}, kLightGold);
    // The digit comes from three bars at y 1.2, 1.0 and 0.8 joined by two uprights: right side
    // above, left side below. Swapping the signs of 0.09 would turn the 2 into a 5.
    b.Box({t, 0.2f, 0.04f}, {x2 + 0.09f, 1.1f, z}, kLightGold);
    b.Box({0.24f, t, 0.04f}, {x2, 1.0f, z}, kLightGold);
    b.Box({t, 0.2f, 0.04f}, {x2 - 0.09f, 0.9f, z}, kLightGold);
    b.Box({0.24f, t, 0.04f}, {x2, 0.8f, z}, kLightGold);
    for (float a : {45.0f, -45.0f}) b.Box({0.26f, t, 0.04f}, {-0.18f, 0.92f, z}, kLightGold, {0.0f, 0.0f, a});
    return {b.Done("Boost_DoubleScore"), nullptr};
}

// A sneaker on a coil spring.
Look SpringShoe() {
    MeshBuilder b;
    // Flat discs 0.05 thick and 0.1 apart read as the coils. The thin core ends at 0.88, just
    // where the sole begins.
    for (int i = 0; i < 4; ++i) b.Cylinder(0.2f, 0.05f, {0.0f, 0.55f + 0.1f * static_cast<float>(i), 0.0f}, kSteel, Vec3(0.0f), 10);
    b.Cylinder(0.06f, 0.4f, {0.0f, 0.68f, 0.0f}, kDarkSteel, Vec3(0.0f), 6);
    // The shoe side on, toe to the left, so its outline reads from behind.
    b.Box({0.7f, 0.08f, 0.36f}, {0.0f, 0.92f, 0.0f}, kWhite);
    b.Box({0.62f, 0.2f, 0.34f}, {-0.02f, 1.06f, 0.0f}, kGreen);
    b.Box({0.28f, 0.28f, 0.3f}, {0.16f, 1.26f, 0.0f}, kGreen);
    b.Box({0.3f, 0.06f, 0.31f}, {0.16f, 1.42f, 0.0f}, kWhite);
    b.Box({0.12f, 0.12f, 0.35f}, {-0.3f, 1.0f, 0.0f}, kWhite);  // toe cap
    for (int i = 0; i < 3; ++i) b.Box({0.04f, 0.025f, 0.2f}, {-0.12f + 0.08f * static_cast<float>(i), 1.18f, -0.16f}, kWhite);
    return {b.Done("Boost_SecondJump"), nullptr};
}

Look Jetpack() {
    MeshBuilder b;
    b.Box({0.34f, 0.6f, 0.16f}, {0.0f, 1.08f, 0.08f}, kDarkSteel);
    for (float x : {-0.24f, 0.24f}) {
        // The stack for each tank has no gaps: nozzle 0.70 to 0.80, tank 0.80 to 1.40, tip 1.40 to
        // 1.60.
        b.Cylinder(0.14f, 0.6f, {x, 1.1f, 0.0f}, kRed, Vec3(0.0f), 10);
        b.Cone(0.14f, 0.2f, {x, 1.5f, 0.0f}, kLightGold, Vec3(0.0f), 10);
        b.Cylinder(0.1f, 0.1f, {x, 0.75f, 0.0f}, kSteel, Vec3(0.0f), 10);
    }
    for (float y : {0.92f, 1.28f}) b.Box({0.06f, 0.05f, 0.4f}, {0.0f, y, -0.05f}, kBlack);  // straps
    MeshBuilder g;
    // Turned by 180 degrees so the tip points down. The flame spans 0.40 to 0.70 and its wide end
    // touches the nozzle.
    for (float x : {-0.24f, 0.24f}) g.Cone(0.09f, 0.3f, {x, 0.55f, 0.0f}, 0xFFA030, {180.0f, 0.0f, 0.0f}, 8);
    return {b.Done("Boost_FlyMode"), g.Done("Boost_FlyModeFlames")};
}

// The five puzzle pieces, also floating about 1 up.
Look Phone() {
    MeshBuilder b;
    b.Box({0.46f, 0.84f, 0.07f}, {0.0f, 1.0f, 0.0f}, kBlack);
    b.Box({0.12f, 0.03f, 0.02f}, {0.0f, 1.36f, -0.04f}, 0x555A66);
    b.Cylinder(0.04f, 0.02f, {0.0f, 0.64f, -0.04f}, 0x555A66, kAlongZ, 8);
    MeshBuilder g;
    // The lit screen has its face at z -0.05, in front of the case at -0.035, and the icons go on
    // to -0.057. Set at equal depths, the layers would fight for the same pixels.
    g.Box({0.38f, 0.6f, 0.02f}, {0.0f, 1.02f, -0.04f}, 0x57D8FF);
    for (int i = 0; i < 3; ++i) g.Box({0.08f, 0.08f, 0.01f}, {-0.1f + 0.1f * static_cast<float>(i), 1.2f, -0.052f}, 0xFFFFFF);
    return {b.Done("Patch_shouji"), g.Done("Patch_shoujiScreen")};
}

Look Folder() {
    MeshBuilder b;
    b.Box({0.8f, 0.6f, 0.03f}, {0.0f, 1.0f, 0.04f}, 0xE8A93A);
    b.Box({0.3f, 0.1f, 0.03f}, {-0.2f, 1.35f, 0.04f}, 0xE8A93A);  // the tab
    b.Box({0.7f, 0.52f, 0.01f}, {0.02f, 1.04f, 0.01f}, kWhite);  // papers
    // The front cover is tilted so that its upper edge leans towards the runner and the papers
    // show behind it. The line below has the same tilt, so it lies flat on the cover.
    b.Box({0.8f, 0.52f, 0.03f}, {0.0f, 0.96f, -0.04f}, kYellow, {-12.0f, 0.0f, 0.0f});
    b.Box({0.3f, 0.04f, 0.01f}, {0.0f, 1.02f, -0.07f}, 0xB87A20, {-12.0f, 0.0f, 0.0f});
    return {b.Done("Patch_WenJianJia"), nullptr};
}

Look SprayCan() {
    MeshBuilder b;
    b.Cylinder(0.2f, 0.62f, {0.0f, 0.95f, 0.0f}, 0x2EC4B6, Vec3(0.0f), 10);
    // A radius 0.005 larger than the can's is enough to make the band cover it.
    b.Cylinder(0.205f, 0.14f, {0.0f, 0.95f, 0.0f}, 0xFF5C8A, Vec3(0.0f), 10);
    b.Cone(0.2f, 0.12f, {0.0f, 1.32f, 0.0f}, kSteel, Vec3(0.0f), 10);
    b.Cylinder(0.08f, 0.1f, {0.0f, 1.42f, 0.0f}, kWhite, Vec3(0.0f), 8);
    b.Box({0.04f, 0.04f, 0.08f}, {0.0f, 1.43f, -0.1f}, kBlack);
    MeshBuilder g;
    for (int i = 0; i < 3; ++i)
        g.Box({0.07f, 0.07f, 0.07f}, {-0.1f + 0.1f * static_cast<float>(i), 1.5f + 0.06f * static_cast<float>(i % 2), -0.25f},
              0xFF8AD0);  // a puff of paint
    return {b.Done("Patch_PenQiPing"), g.Done("Patch_PenQiPingPuff")};
}

Look SdCard() {
    MeshBuilder b;
    // The same corner order as in Wedge. The top edge slopes from 1.22 at the left to 1.38 at x
    // 0.14, and the small box added next fills the left corner up to 1.38.
    b.Hull({Vec3(-0.3f, 0.62f, -0.03f), Vec3(0.3f, 0.62f, -0.03f), Vec3(-0.3f, 1.22f, -0.03f), Vec3(0.14f, 1.38f, -0.03f),
            Vec3(-0.3f, 0.62f, 0.03f), Vec3(0.3f, 0.62f, 0.03f), Vec3(-0.3f, 1.22f, 0.03f), Vec3(0.14f, 1.38f, 0.03f)},
           kBlue);
    b.Box({0.14f, 0.16f, 0.06f}, {-0.23f, 1.3f, 0.0f}, kBlue);
    b.Box({0.5f, 0.34f, 0.01f}, {0.0f, 0.84f, -0.035f}, kWhite);  // the label
    for (int i = 0; i < 5; ++i) b.Box({0.06f, 0.14f, 0.01f}, {-0.2f + 0.09f * static_cast<float>(i), 1.24f, -0.035f}, kGold);
    return {b.Done("Patch_SD"), nullptr};
}

Look Map() {
    MeshBuilder b;
    const uint32_t panels[] = {0xF3E3B5, 0xE9D59C, 0xF3E3B5};
    for (int i = 0; i < 3; ++i) {
        float x = -0.28f + 0.28f * static_cast<float>(i);
        // The panels are as wide as their spacing, 0.28, and turn by 18, -18 and 18 degrees, which
        // gives the zigzag of a folded sheet. The green strip on each takes the same turn to stay
        // parallel to its panel.
        b.Box({0.28f, 0.7f, 0.03f}, {x, 1.0f, 0.0f}, panels[i], {0.0f, i % 2 ? -18.0f : 18.0f, 0.0f});
        b.Box({0.2f, 0.06f, 0.01f}, {x, 0.82f + 0.12f * static_cast<float>(i), -0.045f}, kGreen, {0.0f, i % 2 ? -18.0f : 18.0f, 0.0f});
    }
    b.Box({0.36f, 0.05f, 0.01f}, {0.0f, 1.1f, -0.04f}, kBlue, {0.0f, 0.0f, 20.0f});  // a river
    for (float a : {45.0f, -45.0f}) b.Box({0.16f, 0.05f, 0.02f}, {0.08f, 1.2f, -0.05f}, kRed, {0.0f, 0.0f, a});  // X marks it
    return {b.Done("Patch_DiTu"), nullptr};
}

// Shooting targets: stand over the target pad, big enough to hit.
Look SlotMachine() {
    MeshBuilder b;
    b.Box({1.0f, 1.4f, 0.6f}, {0.0f, 0.8f, 0.0f}, kRed);
    b.Box({1.06f, 0.18f, 0.66f}, {0.0f, 1.56f, 0.0f}, kGold);
    b.Box({1.06f, 0.14f, 0.66f}, {0.0f, 0.1f, 0.0f}, kGold);
    b.Box({0.84f, 0.44f, 0.04f}, {0.0f, 1.05f, -0.3f}, kGold);
    b.Box({0.2f, 0.08f, 0.3f}, {0.0f, 0.7f, -0.4f}, kGold);  // the tray
    b.Cylinder(0.03f, 0.5f, {0.6f, 1.1f, 0.0f}, kSteel, Vec3(0.0f), 6);  // the lever
    b.Sphere(0.08f, {0.6f, 1.38f, 0.0f}, kRed);
    MeshBuilder g;
    const uint32_t reels[] = {0xFF3B3B, 0xFFD84A, 0x3BD16F};
    for (int i = 0; i < 3; ++i) {
        float x = -0.26f + 0.26f * static_cast<float>(i);
        // The reel plates reach z -0.34, past the gold frame at -0.32, and the coloured symbols
        // reach -0.35, so each layer stays in front of the one it belongs to.
        g.Box({0.22f, 0.34f, 0.02f}, {x, 1.05f, -0.33f}, kWhite);
        g.Box({0.1f, 0.1f, 0.01f}, {x, 1.05f, -0.345f}, reels[i]);
    }
    g.Box({0.9f, 0.12f, 0.02f}, {0.0f, 1.56f, -0.34f}, 0xFFF3A0);
    return {b.Done("Target_Slot"), g.Done("Target_SlotLights")};
}

Look Robot() {
    MeshBuilder b;
    for (float x : {-0.2f, 0.2f}) {
        b.Box({0.2f, 0.6f, 0.24f}, {x, 0.3f, 0.0f}, kDarkSteel);
        b.Box({0.24f, 0.1f, 0.34f}, {x, 0.05f, -0.04f}, kBlack);
        // The arms reuse the legs' x: 0.2 times 2.8 is 0.56, which puts them outside a body that
        // is 0.4 to each side.
        b.Box({0.16f, 0.6f, 0.18f}, {x * 2.8f, 1.05f, 0.0f}, kSteel);
        b.Box({0.2f, 0.16f, 0.2f}, {x * 2.8f, 0.7f, -0.02f}, kRed);  // claws
    }
    b.Box({0.8f, 0.7f, 0.5f}, {0.0f, 1.0f, 0.0f}, 0xD6DCE4);
    b.Box({0.5f, 0.3f, 0.02f}, {0.0f, 1.02f, -0.26f}, kBlue);
    b.Box({0.5f, 0.4f, 0.42f}, {0.0f, 1.58f, 0.0f}, 0xD6DCE4);
    b.Box({0.04f, 0.24f, 0.04f}, {0.0f, 1.9f, 0.0f}, kDarkSteel);
    MeshBuilder g;
    for (float x : {-0.12f, 0.12f}) g.Box({0.1f, 0.08f, 0.02f}, {x, 1.62f, -0.22f}, 0xFF3030);
    g.Sphere(0.06f, {0.0f, 2.04f, 0.0f}, 0xFF3030);
    return {b.Done("Target_Robot"), g.Done("Target_RobotEyes")};
}

// A flying drone: body, four rotors on arms, one red eye.
Look Drone() {
    MeshBuilder b;
    b.Tapered({0.6f, 0.3f, 0.6f}, {0.0f, 1.3f, 0.0f}, 0x3A3F4B, 0.7f, 0.7f);
    b.Box({0.5f, 0.06f, 0.5f}, {0.0f, 1.12f, 0.0f}, kOrange);
    // Two crossed bars make the four arms. Half of 1.3 turned by 45 degrees ends at about 0.46 in
    // x and z, the place of the rotors below; a change of length must move both.
    for (float a : {45.0f, -45.0f}) b.Box({1.3f, 0.06f, 0.08f}, {0.0f, 1.35f, 0.0f}, kDarkSteel, {0.0f, a, 0.0f});
    for (float x : {-0.46f, 0.46f})
        for (float z : {-0.46f, 0.46f}) {
            b.Cylinder(0.24f, 0.03f, {x, 1.42f, z}, 0xB8C2D0, Vec3(0.0f), 8);
            b.Cylinder(0.04f, 0.1f, {x, 1.37f, z}, kBlack, Vec3(0.0f), 6);
        }
    for (float x : {-0.2f, 0.2f}) b.Box({0.04f, 0.3f, 0.04f}, {x, 1.0f, 0.0f}, kDarkSteel);  // legs
    MeshBuilder g;
    g.Sphere(0.09f, {0.0f, 1.26f, -0.28f}, 0xFF3030);
    return {b.Done("Target_a3"), g.Done("Target_a3Eye")};
}

// Chests sit on their origin (the game lifts them).
Look Chest(const char* name, uint32_t wood, uint32_t band, uint32_t gem) {
    MeshBuilder b;
    b.Box({0.9f, 0.42f, 0.6f}, {0.0f, 0.21f, 0.0f}, wood);
    b.Tapered({0.9f, 0.26f, 0.6f}, {0.0f, 0.55f, 0.0f}, wood, 0.96f, 0.55f);
    for (float x : {-0.3f, 0.3f}) {
        b.Box({0.1f, 0.44f, 0.62f}, {x, 0.21f, 0.0f}, band);
        // The bands take the lid's depth scale of 0.55 from a slightly larger base, 0.62 against
        // 0.6, so they stay just outside the lid along its whole slope.
        b.Tapered({0.1f, 0.27f, 0.62f}, {x, 0.55f, 0.0f}, band, 1.0f, 0.55f);
    }
    b.Box({0.92f, 0.05f, 0.62f}, {0.0f, 0.42f, 0.0f}, band);
    b.Box({0.18f, 0.22f, 0.05f}, {0.0f, 0.4f, -0.31f}, band);  // lock plate
    MeshBuilder g;
    // The gem starts at z -0.33, a little inside the lock plate, and ends at -0.36 in front of it.
    g.Box({0.08f, 0.08f, 0.03f}, {0.0f, 0.4f, -0.345f}, gem);
    return {b.Done(name), g.Done((std::string(name) + "Gem").c_str())};
}

// ---- vehicles ----

// Paint pieces (white vertices; each copy tints them with its own material), the fixed parts,
// and the front lamps facing the runner.
struct Vehicle {
    std::string name;
    // Needs at least one piece, as BuildVehicle takes the first as the body without a check.
    std::vector<MeshPtr> paint;
    // Parts that keep their own vertex colours whatever the paint: glass, wheels, bumpers and tail
    // lights.
    MeshPtr rest;
    // One mesh centred on its own origin and drawn twice, at `light1` and `light2`.
    MeshPtr lamp;
    Vec3 light1, light2;
    uint32_t colour;
};

eng::GameObject* BuildVehicle(const Vehicle& v, eng::Transform* parent) {
    eng::GameObject* root = eng::GameObject::Create(v.name, parent);
    // Made anew on each call, so one copy can be recoloured alone while the meshes stay shared.
    // Moving this into RegisterVehicle would make all copies change together.
    auto paint = eng::Material::Make(v.name + "Paint", model_kit::Rgb(v.colour));
    eng::GameObject* body = Node(&root->transform(), "Body", Vec3(0.0f), v.paint[0], paint);
    // Starts at 1 because piece 0 is the body itself. The other pieces hang under it and take the
    // same material, so one change of colour repaints the whole vehicle.
    for (size_t i = 1; i < v.paint.size(); ++i)
        Node(&body->transform(), ("Body" + std::to_string(i)).c_str(), Vec3(0.0f), v.paint[i], paint);
    Node(&root->transform(), "Trim", Vec3(0.0f), v.rest);
    // Also made for each copy, and used by both lamps of it.
    auto lamp = eng::Material::Make(v.name + "Lamp", model_kit::Rgb(0xFFF2B0), true);
    Node(&root->transform(), "Light1", v.light1, v.lamp, lamp);
    Node(&root->transform(), "Light2", v.light2, v.lamp, lamp);
    return root;
}

void RegisterVehicle(Vehicle v) {
    // The parts move into one shared constant object, so copying the lambda copies a pointer and
    // not the strings and vectors. `v` is emptied by the move, which is why the name is read from
    // `shared` afterwards.
    auto shared = std::make_shared<const Vehicle>(std::move(v));
    eng::Resources::RegisterTemplate("Model/" + shared->name,
                                     [shared](eng::Transform* parent) { return BuildVehicle(*shared, parent); });
}

// `x` is the distance of a wheel's centre from the middle. The centre height equals the radius, so
// the wheels stand on y 0; the hub is 0.02 wider than the tyre and shows 0.01 on either side.
void Wheels(MeshBuilder& b, float x, std::initializer_list<float> zs, float r, float width) {
    for (float z : zs)
        for (float s : {-1.0f, 1.0f}) {
            b.Cylinder(r, width, {s * x, r, z}, kTyre, kAlongX, 10);
            b.Cylinder(r * 0.55f, width + 0.02f, {s * x, r, z}, 0xC8CED8, kAlongX, 8);
        }
}

// A car of `size` (width, height, length): lower body, a glass cabin with a painted roof.
struct CarShape {
    const char* name;
    Vec3 size;
    float beltline;  // top of the lower body
    // Both cabin values are read only when `van` is false, so Car3 passes 0 for them. `wheel` is a
    // radius.
    float cabinLength, cabinShift, wheel;
    bool van;  // Car3: a cargo box behind the cab, flat roof at the top
    uint32_t colour;
};

Vehicle Car(const CarShape& c) {
    MeshBuilder paint, rest;
    float w = c.size.x, h = c.size.y, l = c.size.z, hl = l * 0.5f;
    // The underside is at 0.8 of the wheel radius, 0.256 for Car1, so the body hides most of the
    // upper half of the wheels.
    float bottom = c.wheel * 0.8f;
    if (c.van) {
        // The first 1.5 belong to the cab. For Car3, 5.0 long, the box runs from z -1.0 to 2.5.
        float boxStart = -hl + 1.5f;
        // The box stops 0.04 below the full height to leave room for the roof panel, which tops
        // out at exactly `h`: 1.76 and 1.80 for Car3.
        paint.Box({w, h - bottom - 0.04f, hl - boxStart}, {0.0f, (h + bottom) * 0.5f - 0.02f, (boxStart + hl) * 0.5f}, 0xFFFFFF);
        paint.Box({w, c.beltline - bottom, 1.5f}, {0.0f, (c.beltline + bottom) * 0.5f, -hl + 0.75f}, 0xFFFFFF);
        // The cab's glass ends where the box starts. The top is 0.6 as long and shifted back by
        // 0.22, so the windscreen slopes while the rear stays nearly upright against the box.
        rest.Tapered({w - 0.08f, h - 0.35f - c.beltline, 1.2f}, {0.0f, (h - 0.35f + c.beltline) * 0.5f, boxStart - 0.6f}, kGlass,
                     0.95f, 0.6f, 0.22f);
        rest.Box({w + 0.02f, 0.3f, hl - boxStart - 0.4f}, {0.0f, h * 0.55f, (boxStart + hl) * 0.5f}, kWhite);  // a stripe
        rest.Box({w * 0.9f, 0.04f, 2.4f}, {0.0f, h - 0.02f, (boxStart + hl) * 0.5f}, 0xDDE3EA);  // roof panel
    } else {
        paint.Box({w, c.beltline - bottom, l}, {0.0f, (c.beltline + bottom) * 0.5f, 0.0f}, 0xFFFFFF);
        // What is left between the beltline and the 0.07 roof plate: 1.6 less 0.07 less 0.92 is
        // 0.61 for Car1. It must come out positive.
        float cabinH = h - 0.07f - c.beltline;
        rest.Tapered({w - 0.1f, cabinH, c.cabinLength}, {0.0f, c.beltline + cabinH * 0.5f, c.cabinShift}, kGlass, 0.86f, 0.62f,
                     0.1f);
        // The roof plate repeats the glass cabin's top scales, 0.86 and 0.62, and its backward
        // shift of 0.1, so it covers the glass exactly. These numbers must change together in both
        // calls.
        paint.Box({(w - 0.1f) * 0.86f, 0.07f, c.cabinLength * 0.62f}, {0.0f, h - 0.035f, c.cabinShift + 0.1f}, 0xFFFFFF);
    }
    Wheels(rest, w * 0.5f - 0.1f, {-hl + c.wheel + 0.35f, hl - c.wheel - 0.35f}, c.wheel, 0.24f);
    rest.Box({w + 0.04f, 0.18f, 0.14f}, {0.0f, bottom + 0.1f, -hl - 0.03f}, 0x3B3F48);  // bumpers
    rest.Box({w + 0.04f, 0.18f, 0.14f}, {0.0f, bottom + 0.1f, hl + 0.03f}, 0x3B3F48);
    rest.Box({w * 0.4f, 0.14f, 0.04f}, {0.0f, c.beltline - 0.16f, -hl - 0.02f}, 0x3B3F48);  // grille
    rest.Box({0.36f, 0.1f, 0.02f}, {0.0f, bottom + 0.1f, -hl - 0.11f}, kWhite);           // plate
    // The tail lights are plain red parts of the trim, so nothing done to the lamp material
    // reaches them.
    for (float s : {-1.0f, 1.0f}) rest.Box({0.3f, 0.14f, 0.04f}, {s * (w * 0.5f - 0.22f), c.beltline - 0.16f, hl + 0.01f}, kRed);
    MeshBuilder lamp;
    lamp.Box({0.34f, 0.16f, 0.05f}, Vec3(0.0f), 0xFFFFFF);
    // The lamp is 0.05 deep, and half of that in front of the nose puts its back flush with the
    // body. Car1 gets x 0.56, y 0.76, z -1.925.
    float ly = c.beltline - 0.16f, lx = w * 0.5f - 0.24f, lz = -hl - 0.025f;
    return {c.name, {paint.Done(c.name)}, rest.Done((std::string(c.name) + "Trim").c_str()), lamp.Done("CarLamp"),
            Vec3(-lx, ly, lz), Vec3(lx, ly, lz), c.colour};
}

// Buses: a tall body cut in pieces of at most `piece` along z so the world's bend keeps them
// on the road; a school bus adds its bonnet.
Vehicle Bus(bool school) {
    const char* name = school ? "ShoolBus1" : "Bus1";
    float w = school ? 2.1f : 2.0f, top = school ? 3.2f : 3.1f, l = school ? 9.0f : 8.0f, hl = l * 0.5f;
    float bottom = 0.4f, r = 0.5f;
    float roof = school ? top : top - 0.16f;  // the city bus's roof unit tops it out
    // Everything from here to the tail is cut into equal pieces; the bonnet lies in front of it.
    float bodyStart = school ? -hl + 1.4f : -hl;  // the school bus's cab starts behind its bonnet
    int pieces = school ? 3 : 2;
    // The city bus gives 8.0 / 2 = 4.0 and the school bus (4.5 + 3.1) / 3, about 2.53.
    float pieceLen = (hl - bodyStart) / static_cast<float>(pieces);
    std::vector<MeshPtr> paint;
    MeshBuilder rest;
    for (int i = 0; i < pieces; ++i) {
        MeshBuilder p;
        float z0 = bodyStart + pieceLen * static_cast<float>(i);
        // The shell ends 0.1 below `roof`, and the roof slab further down starts at that same
        // height.
        p.Box({w, roof - bottom - 0.1f, pieceLen}, {0.0f, (roof + bottom - 0.1f) * 0.5f, z0 + pieceLen * 0.5f}, 0xFFFFFF);
        // The bonnet joins the first piece, so it shares its mesh and paint. That piece is then
        // about 3.93 long, still below the city bus's 4.0.
        if (i == 0 && school) p.Box({w * 0.84f, 1.1f, 1.4f}, {0.0f, bottom + 0.55f, -hl + 0.7f}, 0xFFFFFF);  // bonnet
        paint.push_back(p.Done((std::string(name) + "Paint" + std::to_string(i)).c_str()));
        // Side windows and the roof, in the same pieces.
        float zc = z0 + pieceLen * 0.5f;
        bool first = i == 0;
        // The first piece starts its side glass later, 1.3 back on the city bus. Other windows
        // leave 0.1 at each end, so a pillar 0.2 wide covers each cut.
        float wz0 = first ? z0 + (school ? 0.2f : 1.3f) : z0 + 0.1f;
        float wz1 = z0 + pieceLen - 0.1f;
        for (float s : {-1.0f, 1.0f}) {
            rest.Box({0.03f, 0.85f, wz1 - wz0}, {s * (w * 0.5f + 0.01f), roof - 0.75f, (wz0 + wz1) * 0.5f}, kGlass);
            rest.Box({0.03f, 0.14f, pieceLen}, {s * (w * 0.5f + 0.01f), school ? 1.5f : 1.2f, zc}, school ? kBlack : kWhite);
        }
        rest.Box({w - 0.1f, 0.06f, pieceLen}, {0.0f, roof - 0.07f, zc}, school ? 0xF2F2F2 : 0xE0E4EA);
    }
    // The plane of the windscreen and the sign, the same z as `bodyStart`. On the school bus it
    // lies 1.4 behind the nose, while bumper, grille and lamps are placed from `-hl`.
    float faceZ = school ? -hl + 1.4f : -hl;
    rest.Box({w * 0.86f, 1.0f, 0.04f}, {0.0f, roof - 0.75f, faceZ - 0.02f}, kGlass);  // windscreen
    rest.Box({w * 0.7f, 0.22f, 0.04f}, {0.0f, roof - 0.16f, faceZ - 0.03f}, school ? kBlack : 0x222222);  // route sign
    rest.Box({w * 0.8f, 0.7f, 0.04f}, {0.0f, roof - 0.8f, hl + 0.02f}, kGlass);  // rear window
    rest.Box({w + 0.04f, 0.22f, 0.16f}, {0.0f, bottom + 0.05f, -hl - 0.04f}, 0x3B3F48);
    rest.Box({w + 0.04f, 0.22f, 0.16f}, {0.0f, bottom + 0.05f, hl + 0.04f}, 0x3B3F48);
    if (school) {
        rest.Box({0.8f, 0.3f, 0.04f}, {0.0f, 1.0f, -hl - 0.02f}, 0x3B3F48);  // grille
        rest.Box({0.05f, 0.45f, 0.45f}, {-w * 0.5f - 0.05f, 2.0f, faceZ + 0.6f}, kRed);  // the stop sign
    } else {
        rest.Box({1.2f, 0.16f, 1.6f}, {0.0f, roof + 0.08f, 0.5f}, 0xDDE3EA);  // roof unit
    }
    // Half of the 0.3 width around this x brings the tyres 0.03 outside the body, so they don't
    // vanish into its sides.
    Wheels(rest, w * 0.5f - 0.12f, {-hl + 1.5f, hl - 1.6f}, r, 0.3f);
    for (float s : {-1.0f, 1.0f}) rest.Box({0.3f, 0.2f, 0.04f}, {s * (w * 0.5f - 0.25f), 0.9f, hl + 0.03f}, kRed);
    MeshBuilder lamp;
    lamp.Box({0.4f, 0.22f, 0.05f}, Vec3(0.0f), 0xFFFFFF);
    float lx = w * 0.5f - 0.3f, lz = -hl - 0.025f, ly = school ? 1.2f : 0.85f;
    // The lamps have to fit the bonnet, which is narrower than the body: it reaches 0.882 to each
    // side, and a lamp centred at 0.662 ends at 0.862.
    if (school) lx = w * 0.42f - 0.22f;
    return {name, std::move(paint), rest.Done((std::string(name) + "Trim").c_str()),
            lamp.Done(school ? "SchoolBusLamp" : "BusLamp"), Vec3(-lx, ly, lz), Vec3(lx, ly, lz),
            school ? 0xFFC20Eu : 0xFFB81Cu};
}

}  // namespace

// All meshes are built here, before any item is asked for, so this must run before the first
// "Model/..." template is used. The names are the keys the catalog's `model` strings refer to, so
// their spelling must not be tidied up here alone.
void RegisterItemModels() {
    RegisterPlain("Coin", Coin());
    RegisterPlain("Barrier1", Barrier1());
    RegisterPlain("Barrier2", Barrier2());
    RegisterPlain("Barrier3", Barrier3());
    RegisterPlain("Box1", Box1());
    RegisterPlain("Dog1", Dog());
    RegisterPlain("Fence1", Fence1());
    RegisterPlain("Fence2", Fence2());
    for (const Person& p : kPeople) RegisterPlain(p.name, Man(p));
    RegisterPlain("Missile", Missile());
    RegisterPlain("Target", TargetPad());
    RegisterPlain("TiaoLou_GangGin", SteelBeam());
    RegisterPlain("TiaoLou_JingJieXian1", WarningTape(true));
    RegisterPlain("TiaoLou_JingJieXian2", WarningTape(false));
    RegisterPlain("TiaoLou_ShouTuiChe", HandCart());
    for (int n = 1; n <= 4; ++n) RegisterPlain("Trick0" + std::to_string(n), Trick(n));
    RegisterPlain("Zhuzi", Pillar());

    Look front = ContainerHalf(true), back = ContainerHalf(false);
    // Registered by hand because a Look holds a single solid mesh and this model has two. The
    // lambda holds copies of both halves, which keeps their meshes alive.
    eng::Resources::RegisterTemplate("Model/Container1", [front, back](eng::Transform* parent) {
        eng::GameObject* root = eng::GameObject::Create("Container1", parent);
        Node(&root->transform(), "Front", Vec3(0.0f), front.solid);
        Node(&root->transform(), "Back", Vec3(0.0f), back.solid);
        return root;
    });

    // The values follow CarShape's order: name, size, beltline, cabin length, cabin shift, wheel
    // radius, van, colour. The size is width, height, length, and the height includes the roof.
    RegisterVehicle(Car({"Car1", {1.6f, 1.6f, 3.8f}, 0.92f, 2.0f, 0.2f, 0.32f, false, kRed}));
    RegisterVehicle(Car({"Car2", {1.7f, 1.8f, 4.4f}, 1.02f, 2.6f, 0.3f, 0.38f, false, kBlue}));
    RegisterVehicle(Car({"Car3", {1.7f, 1.8f, 5.0f}, 1.0f, 0.0f, 0.0f, 0.36f, true, kGreen}));
    RegisterVehicle(Bus(false));
    RegisterVehicle(Bus(true));

    RegisterPlain("Boost_Magnet", Magnet());
    RegisterPlain("Boost_DoubleScore", DoubleScore());
    RegisterPlain("Boost_SecondJump", SpringShoe());
    RegisterPlain("Boost_FlyMode", Jetpack());
    RegisterPlain("Patch_shouji", Phone());
    RegisterPlain("Patch_WenJianJia", Folder());
    RegisterPlain("Patch_PenQiPing", SprayCan());
    RegisterPlain("Patch_SD", SdCard());
    RegisterPlain("Patch_DiTu", Map());
    RegisterPlain("Target_Slot", SlotMachine());
    RegisterPlain("Target_Robot", Robot());
    RegisterPlain("Target_a3", Drone());
    // The three chests differ only in wood, band and gem colours, so a change to Chest reshapes
    // them all.
    RegisterPlain("Box_Silver", Chest("Box_Silver", 0xB9C3CF, 0x6F7C8C, 0x57D8FF));
    RegisterPlain("Box_Gold", Chest("Box_Gold", 0xF2B01E, 0xB8801A, 0xFF3B3B));
    RegisterPlain("Box_Black", Chest("Box_Black", 0x2F3138, 0x8E3FD8, 0xC46CFF));
}
