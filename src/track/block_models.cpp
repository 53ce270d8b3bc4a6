// Street blocks, the bridge and the slopes. Each is a row of identical slices (one shared
// mesh: road, dashes, kerbs, pavements and the base below) plus buildings, lamps and trees
// made of shared meshes, so a whole stretch of track costs a handful of batches.
#include "src/track/block_models.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/render/render.h"
#include "src/player/model_kit.h"

namespace {

using eng::GameObject;
using eng::Mesh;
using eng::Transform;
using eng::Vec3;
using model_kit::MeshBuilder;
using model_kit::Node;
using MeshPtr = std::shared_ptr<Mesh>;
using block_models::kBaseDepth;

// Three lanes make 5.4, half of that is 2.7, and the margin adds 0.2 on each side.
constexpr float kRoadHalf = 2.9f;    // asphalt: three lanes of 1.8 and a margin
constexpr float kKerbOuter = 3.15f;  // kerb from the asphalt to here
constexpr float kWalkOuter = 6.5f;   // the pavement runs to the edge of the ground volume
constexpr float kLotDepth = 16.0f;   // buildings stand between kWalkOuter + 0.3 and here
constexpr float kBaseHalf = kWalkOuter + kLotDepth;
// Length of the shared street slice. Longer blocks repeat it, and the builders stretch it a little
// in z when a length is not a multiple of 5.
constexpr float kSlice = 5.0f;

constexpr uint32_t kAsphalt = 0x5A5F6B, kPaint = 0xF4F4F0, kKerb = 0xE2DDD4, kPavement = 0xC9BBA8,
                   kBase = 0x9A8F84, kBaseBand = 0x7E746A, kLot = 0xB5AC9E, kGlassBlue = 0xBFE3FF;
constexpr uint32_t kFacades[] = {0xF47C6A, 0x4CC3B5, 0xF6C445, 0x9B8CE0, 0x7FD18B, 0x5BAEF0,
                                 0xF7A35C, 0xE86A9A, 0x6ED3E6, 0xC9E265, 0xEFE6D8, 0xD98C5F};
constexpr uint32_t kAwnings[] = {0xE53935, 0x1E88E5, 0x43A047, 0xFB8C00, 0x8E24AA, 0xFDD835};

// Meshes and materials every block shares, made once per registration.
struct Kit {
    MeshPtr box = Mesh::Box();
    MeshPtr streetSlice, bridgeSlice, rampUp, rampDown, tree, lamp, lampGlow, tank, aircon, antenna, pier,
        portal, facadeFloor, shopfront, towerSlice, towerFront, towerBack;
    // The index is the floor count itself, so entry 0 exists and has no windows.
    std::vector<MeshPtr> facades;  // by floor count, on a face one unit long
    std::vector<MeshPtr> arch;     // the bridge arch's segments, both sides, with hangers
    std::map<uint32_t, std::shared_ptr<eng::Material>> mats;

    // Looks the colour up and makes its material on first use, so pieces of the same colour share
    // one material. Changing a material returned from here recolours all of them; a piece that
    // needs its own look gets a different material on its renderer instead, as the elevator's lamp
    // does.
    std::shared_ptr<eng::Material> Mat(uint32_t hex) {
        auto& m = mats[hex];
        if (!m) m = eng::Material::Make(fmt::format("#{:06x}", hex), model_kit::Rgb(hex));
        return m;
    }
};

// A box piece drawn by the shared unit box in a shared colour.
GameObject* Block(Kit& k, Transform* parent, const char* name, uint32_t hex, const Vec3& pos, const Vec3& size) {
    GameObject* go = Node(parent, name, pos, k.box, k.Mat(hex));
    // The box is one unit in each direction, so the scale is the finished size.
    go->transform().SetLocalScale(size);
    return go;
}

// ---- slices ----

// Road, dashes, kerbs and pavements over z in [0, len], and the base down to kBaseDepth.
void StreetSurface(MeshBuilder& b, float len, float baseHalf) {
    // Boxes are placed by their centre, so a piece that fills z 0 to len sits at half of len.
    float c = len * 0.5f;
    // The top of the asphalt is y 0, the height that the other pieces are measured from.
    b.Box({kRoadHalf * 2.0f, 0.2f, len}, {0.0f, -0.1f, c}, kAsphalt);
    // The lane borders, 1.8 apart. In a slice of 5 the dash runs from z 1.5 to 3.5, so repeated
    // slices give 2 of paint and 3 of gap.
    for (float x : {-0.9f, 0.9f}) b.Box({0.12f, 0.02f, len * 0.4f}, {x, 0.005f, len * 0.5f}, kPaint);
    for (float s : {-1.0f, 1.0f}) {
        b.Box({0.1f, 0.02f, len}, {s * (kRoadHalf - 0.15f), 0.005f, c}, kPaint);
        b.Box({kKerbOuter - kRoadHalf, 0.34f, len}, {s * (kRoadHalf + kKerbOuter) * 0.5f, 0.03f, c}, kKerb);
        float walkMid = (kKerbOuter + kWalkOuter) * 0.5f, walk = kWalkOuter - kKerbOuter;
        // The top comes out at y 0.15, which is why StreetFurniture stands its lamps and trees at
        // that height.
        b.Box({walk, 0.28f, len}, {s * walkMid, 0.01f, c}, kPavement);
        for (float z : {0.02f, len * 0.5f}) b.Box({walk, 0.01f, 0.06f}, {s * walkMid, 0.155f, z}, 0xB0A290);
    }
    // Starts at the underside of the asphalt, y -0.2, and ends exactly at -kBaseDepth.
    b.Box({baseHalf * 2.0f, kBaseDepth - 0.2f, len}, {0.0f, -0.2f - (kBaseDepth - 0.2f) * 0.5f, c}, kBase);
    b.Box({baseHalf * 2.0f + 0.1f, 0.8f, len}, {0.0f, -1.0f, c}, kBaseBand);  // a band so the edge reads
}

MeshPtr StreetSlice() {
    MeshBuilder b;
    StreetSurface(b, kSlice, kBaseHalf);
    // The lots fill x from 6.5 to 22.5 on both sides with their top at y 0, which is where
    // Building puts the foot of its walls.
    b.Box({kLotDepth, 0.06f, kSlice}, {-(kWalkOuter + kLotDepth * 0.5f), -0.03f, kSlice * 0.5f}, kLot);
    b.Box({kLotDepth, 0.06f, kSlice}, {kWalkOuter + kLotDepth * 0.5f, -0.03f, kSlice * 0.5f}, kLot);
    return b.Done("StreetSlice");
}

// One slice of a slope: every solid is sheared by the rise, so slices follow each other
// without seams. `rise` is the height gained over `len` (negative falls).
MeshPtr RampSlice(float len, float rise) {
    MeshBuilder b;
    // Takes a box's x and y limits at z 0 and lifts the far end by the rise. The mirrored side
    // swaps its x values, so the callers sort them with min and max.
    auto sheared = [&](float x0, float x1, float y0, float y1, uint32_t hex) {
        b.Hull({Vec3(x0, y0, 0.0f), Vec3(x1, y0, 0.0f), Vec3(x0, y1, 0.0f), Vec3(x1, y1, 0.0f), Vec3(x0, y0 + rise, len),
                Vec3(x1, y0 + rise, len), Vec3(x0, y1 + rise, len), Vec3(x1, y1 + rise, len)},
               hex);
    };
    auto flat = [&](float x0, float x1, float za, float zb, float y, uint32_t hex) {  // a stripe on the surface
        // Height on the slope at a given z, found by proportion: halfway along the slice the
        // stripe has gained half the rise.
        float ya = y + rise * za / len, yb = y + rise * zb / len;
        b.Quad({x0, ya, za}, {x0, yb, zb}, {x1, yb, zb}, {x1, ya, za}, hex);
    };
    sheared(-kRoadHalf, kRoadHalf, -0.2f, 0.0f, kAsphalt);
    for (float x : {-0.9f, 0.9f}) flat(x - 0.06f, x + 0.06f, len * 0.3f, len * 0.7f, 0.01f, kPaint);
    for (float s : {-1.0f, 1.0f}) {
        float e = s * (kRoadHalf - 0.15f);
        // Adding and subtracting around e keeps x0 below x1 on both sides, so the corners of the
        // quad run in the same order left and right.
        flat(e - 0.05f, e + 0.05f, 0.0f, len, 0.01f, kPaint);
        float a = s * kRoadHalf, k = s * kKerbOuter, w = s * kWalkOuter, o = s * (kWalkOuter + 0.4f);
        sheared(std::min(a, k), std::max(a, k), -0.14f, 0.2f, kKerb);
        sheared(std::min(k, w), std::max(k, w), -0.13f, 0.15f, kPavement);
        // The wall spans x 6.5 to 6.9 and ends at 1.1; the red cap on it ends at 1.24. BuildSlope
        // stands its lamps on that cap, so its 1.24 has to follow a change here.
        sheared(std::min(w, o), std::max(w, o), -0.2f, 1.1f, 0xD8D2C8);  // the side wall
        sheared(std::min(w, o) - 0.05f, std::max(w, o) + 0.05f, 1.1f, 1.24f, 0xD8392B);
    }
    sheared(-(kWalkOuter + 0.4f), kWalkOuter + 0.4f, -kBaseDepth, -0.2f, kBase);
    sheared(-(kWalkOuter + 0.45f), kWalkOuter + 0.45f, -1.8f, -1.0f, kBaseBand);
    // Pilasters down the sides, one per slice, so the long wall shows its pace.
    for (float s : {-1.0f, 1.0f}) {
        float x0 = s * (kWalkOuter + 0.4f), x1 = s * (kWalkOuter + 0.7f);
        // A pilaster is 0.8 deep, so its far side is lifted by the matching share of the rise.
        // With a slice of 4.73 that rises 1.107, this is about 0.187.
        float lo = std::min(x0, x1), hi = std::max(x0, x1), zr = rise * 0.8f / len;
        b.Hull({Vec3(lo, -kBaseDepth, 0.0f), Vec3(hi, -kBaseDepth, 0.0f), Vec3(lo, -1.8f, 0.0f), Vec3(hi, -1.8f, 0.0f),
                Vec3(lo, -kBaseDepth + zr, 0.8f), Vec3(hi, -kBaseDepth + zr, 0.8f), Vec3(lo, -1.8f + zr, 0.8f),
                Vec3(hi, -1.8f + zr, 0.8f)},
               kBaseBand);
    }
    return b.Done(rise > 0 ? "RampUpSlice" : "RampDownSlice");
}

// A deck slice of the bridge, with its railings and the water far below.
MeshPtr BridgeSlice(float len) {
    MeshBuilder b;
    float c = len * 0.5f;
    b.Box({kRoadHalf * 2.0f, 0.2f, len}, {0.0f, -0.1f, c}, kAsphalt);
    for (float x : {-0.9f, 0.9f}) b.Box({0.12f, 0.02f, len * 0.45f}, {x, 0.005f, c}, kPaint);
    for (float s : {-1.0f, 1.0f}) {
        b.Box({0.1f, 0.02f, len}, {s * (kRoadHalf - 0.15f), 0.005f, c}, kPaint);
        b.Box({0.6f, 0.3f, len}, {s * 3.2f, 0.0f, c}, kKerb);  // the walkway edge
        // One post per slice, starting at the slice's near edge, so posts repeat at the slice
        // length of 3.5. It reaches from the walkway top at 0.15 to 1.25, just over the upper
        // rail.
        b.Box({0.1f, 1.1f, 0.1f}, {s * 3.45f, 0.7f, 0.05f}, 0xD8392B);
        for (float y : {0.65f, 1.2f}) b.Box({0.08f, 0.08f, len}, {s * 3.45f, y, c}, y > 1.0f ? 0xD8392B : kPaint);
    }
    // Its top meets the underside of the deck at -0.2 and its bottom is at -1.4, the height where
    // the pier's crossbeam begins.
    b.Box({7.4f, 1.2f, len}, {0.0f, -0.8f, c}, 0x55657A);  // the girder under the deck
    b.Box({7.6f, 0.2f, len}, {0.0f, -1.3f, c}, 0xD8392B);
    // Water: one wide strip per slice, with a few glints.
    b.Quad({-120.0f, -10.0f, 0.0f}, {-120.0f, -10.0f, len}, {120.0f, -10.0f, len}, {120.0f, -10.0f, 0.0f}, 0x2F8FD8);
    // The z of a glint comes from its x, wrapped into the slice so that it stays on its own strip
    // of water. For x -40 the product is 14.8, which leaves 0.8 in a slice of 3.5.
    for (float x : {-40.0f, -17.0f, 9.0f, 26.0f, 55.0f})
        b.Box({3.0f, 0.02f, 0.3f}, {x, -9.98f, std::fmod(std::fabs(x) * 0.37f, len)}, 0x7CC4F2);
    return b.Done("BridgeSlice");
}

// ---- buildings and street furniture ----

MeshPtr Facade(int floors) {
    // The mesh lies along z, one unit long and thin in x; Building stretches it to the length of a
    // wall piece. The first row is centred at 3.6, which leaves the ground floor free for a
    // shopfront, and rows follow at 2.6. With 0 floors the mesh is empty.
    MeshBuilder b;
    for (int f = 0; f < floors; ++f) {
        float y = 3.6f + 2.6f * static_cast<float>(f);
        for (float z : {-0.22f, 0.22f}) b.Box({0.08f, 1.2f, 0.34f}, {0.0f, y, z}, kGlassBlue);
        b.Box({0.1f, 0.1f, 0.9f}, {0.0f, y - 0.7f, 0.0f}, 0xF2F2EE);  // sills
    }
    return b.Done("Facade");
}

MeshPtr Shopfront() {
    // One unit long like Facade, so the window and the door beside it widen with the wall piece
    // they are put on.
    MeshBuilder b;
    b.Box({0.1f, 1.8f, 0.6f}, {0.0f, 1.2f, -0.12f}, 0x9FD4F0);
    b.Box({0.12f, 2.1f, 0.18f}, {0.0f, 1.05f, 0.32f}, 0x6B4A3A);
    return b.Done("Shopfront");
}

MeshPtr Tree() {
    MeshBuilder b;
    // Builds the same tree at a chosen fineness, so the near and far meshes keep the same size and
    // colours and the change between them shows little.
    auto tree = [&b](int around, int rings) {
        b.Cylinder(0.14f, 1.8f, {0.0f, 0.9f, 0.0f}, 0x8A5A3C, Vec3(0.0f), 6);
        b.Sphere(0.9f, {0.0f, 2.4f, 0.0f}, 0x4DB85A, {1.0f, 0.85f, 1.0f}, around, rings);
        b.Sphere(0.55f, {0.25f, 3.05f, -0.1f}, 0x6CCB63, Vec3(1.0f), around, rings);
        b.Box({1.1f, 0.12f, 1.1f}, {0.0f, 0.06f, 0.0f}, 0x7A6A58);  // the tree pit
    };
    tree(10, 7);
    MeshPtr near = b.Done("Tree");
    tree(7, 5);  // far along the street, in the fog, a crown needs fewer faces
    near->lowDetail = b.Done("TreeFar");
    near->lowDetailBeyond = 50.0f;
    return near;
}

// Pole and arm of a street lamp on the +x side, reaching over the road towards -x.
MeshPtr Lamp() {
    // The foot is at the origin and the arm reaches to x -1.05, so a lamp on the left side has to
    // be turned by 180 degrees.
    MeshBuilder b;
    b.Cylinder(0.07f, 4.4f, {0.0f, 2.2f, 0.0f}, 0x4A5260, Vec3(0.0f), 6);
    b.Box({1.1f, 0.1f, 0.12f}, {-0.5f, 4.35f, 0.0f}, 0x4A5260);
    b.Box({0.24f, 0.3f, 0.24f}, {0.0f, 0.15f, 0.0f}, 0x3B414C);
    return b.Done("Lamp");
}

MeshPtr LampGlow() {
    // A mesh of its own because it is drawn with the glow material. It shares the lamp's origin,
    // so as a child at offset zero it sits under the arm's end and turns with the lamp.
    MeshBuilder b;
    b.Box({0.42f, 0.14f, 0.28f}, {-1.0f, 4.26f, 0.0f}, 0xFFE9A8);
    return b.Done("LampGlow");
}

MeshPtr RoofTank() {
    // Stands on y 0 like the other roof pieces: legs up to 1.0, the tank to 2.4, then the cone.
    MeshBuilder b;
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) b.Box({0.1f, 1.0f, 0.1f}, {x, 0.5f, z}, 0x5C4A3A);
    b.Cylinder(0.8f, 1.4f, {0.0f, 1.7f, 0.0f}, 0x9C6B45, Vec3(0.0f), 8);
    b.Cone(0.85f, 0.5f, {0.0f, 2.65f, 0.0f}, 0x6E4A30, Vec3(0.0f), 8);
    return b.Done("RoofTank");
}

MeshPtr RoofAircon() {
    MeshBuilder b;
    b.Box({1.6f, 0.8f, 1.2f}, {0.0f, 0.4f, 0.0f}, 0xD9DEE6);
    b.Cylinder(0.4f, 0.05f, {0.0f, 0.82f, 0.0f}, 0x6F7C8C, Vec3(0.0f), 8);
    b.Box({0.9f, 0.5f, 0.8f}, {1.4f, 0.25f, 0.6f}, 0xC2C8D2);
    return b.Done("RoofAircon");
}

MeshPtr RoofAntenna() {
    MeshBuilder b;
    b.Box({0.08f, 3.0f, 0.08f}, {0.0f, 1.5f, 0.0f}, 0x6F7C8C);
    b.Box({1.0f, 0.06f, 0.06f}, {0.0f, 2.4f, 0.0f}, 0x6F7C8C);
    b.Box({0.7f, 0.06f, 0.06f}, {0.0f, 2.9f, 0.0f}, 0x6F7C8C);
    b.Box({0.2f, 0.2f, 0.2f}, {0.0f, 3.05f, 0.0f}, 0xE53935);
    return b.Done("RoofAntenna");
}

// One building on side `side` (-1 left, +1 right) from z0, `size` = (width out from the
// pavement, height, length along z), cut in pieces no longer than kSlice.
void Building(Kit& k, Transform* parent, float side, float z0, const Vec3& size, eng::Rng& rng) {
    // The node sits at the middle of the building's width, on the ground, at its near end. The
    // wall facing the road therefore stays at 6.8 from the centre line whatever the width.
    GameObject* b = Node(parent, "Building", {side * (kWalkOuter + 0.3f + size.x * 0.5f), 0.0f, z0});
    Transform* t = &b->transform();
    // The upper end of an integer Range has to be exclusive here, or the index could pass the last
    // colour. The draws share one generator with the rest of the block, so adding or removing one
    // changes the buildings that follow.
    uint32_t wall = kFacades[rng.Range(0, static_cast<int>(std::size(kFacades)))];
    eng::Vec4 c = model_kit::Rgb(wall);
    // Scales a full colour channel to 175 of 255, giving a roof in a darker shade of the wall's
    // colour.
    auto dim = [](float v) { return static_cast<uint32_t>(v * 175.0f); };
    uint32_t roof = (dim(c.x) << 16) | (dim(c.y) << 8) | dim(c.z);
    bool shop = rng.Range(0, 3) != 0;
    uint32_t awning = kAwnings[rng.Range(0, static_cast<int>(std::size(kAwnings)))];
    // Leaves 2.8 for the ground floor and the top edge, then counts whole floors of 2.6. A height
    // of 6.5 gives 1 floor and 24 gives 8.
    int floors = std::max(1, static_cast<int>((size.y - 2.8f) / 2.6f));
    // The last facade made is the limit. Taller buildings than today's would keep 8 rows of
    // windows unless RegisterBlockModels makes more facades.
    floors = std::min(floors, static_cast<int>(k.facades.size()) - 1);
    // The small subtraction keeps a rounding error from adding a piece when the length is a
    // multiple of 5. A length of 8 gives two pieces of 4. The length must be above zero, or the
    // division below has no pieces to divide by.
    int pieces = static_cast<int>(std::ceil(size.z / kSlice - 1e-4f));
    float len = size.z / static_cast<float>(pieces);
    // The extra 0.03 puts windows and shopfront just in front of the wall, so they don't fight
    // with its surface.
    float face = -side * (size.x * 0.5f + 0.03f);  // the wall that looks onto the road
    for (int i = 0; i < pieces; ++i) {
        float zc = len * (static_cast<float>(i) + 0.5f);
        Block(k, t, "Wall", wall, {0.0f, size.y * 0.5f, zc}, {size.x, size.y, len});
        // The roof hangs over by 0.15 at the two ends of the building but not at the joints
        // between pieces, where the slabs would overlap. A single piece gets both overhangs: its
        // centre stays and its length grows by 0.3.
        float r0 = i == 0 ? -0.15f : 0.0f, r1 = i == pieces - 1 ? 0.15f : 0.0f;
        Block(k, t, "Roof", roof, {0.0f, size.y + 0.15f, zc + (r0 + r1) * 0.5f}, {size.x + 0.3f, 0.3f, len - r0 + r1});
        GameObject* f = Node(t, "Windows", {face, 0.0f, zc}, k.facades[static_cast<size_t>(floors)]);
        f->transform().SetLocalScale({1.0f, 1.0f, len});
        if (shop) {
            GameObject* s = Node(t, "Shop", {face, 0.0f, zc}, k.shopfront);
            s->transform().SetLocalScale({1.0f, 1.0f, len});
            Block(k, t, "Awning", awning, {face - side * 0.4f, 2.55f, zc}, {0.8f, 0.14f, len * 0.92f});
        }
    }
    // The end that the runner sees coming.
    GameObject* front = Node(t, "Windows", {0.0f, 0.0f, -0.03f}, k.facades[static_cast<size_t>(floors)]);
    // Turns the facade's length from z to x, so it lies across the near end. The scale is still
    // given along the mesh's own z.
    front->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    front->transform().SetLocalScale({1.0f, 1.0f, size.x * 0.9f});
    // Three of the four results put something on the roof. The draw for its place is made just in
    // those cases, so the fourth also shifts the random numbers that later buildings get.
    int extra = rng.Range(0, 4);
    if (extra < 3) {
        const MeshPtr& m = extra == 0 ? k.tank : extra == 1 ? k.aircon : k.antenna;
        // Stands on the top of the roof slab, at most 0.3 of the width off the middle, and near
        // the end that the runner sees first.
        Node(t, "RoofTop", {side * rng.Range(-0.3f, 0.3f) * size.x, size.y + 0.3f, std::min(size.z * 0.5f, 2.5f)}, m);
    }
}

// A small park instead of a building: grass, a hedge and two trees.
void Park(Kit& k, Transform* parent, float side, float z0, float len) {
    // The grass is 8 wide, so half of that is added to bring its edge to 6.8, in line with the
    // fronts of the buildings. The hedge stands along that edge.
    GameObject* p = Node(parent, "Park", {side * (kWalkOuter + 0.3f + 4.0f), 0.0f, z0});
    int pieces = static_cast<int>(std::ceil(len / kSlice - 1e-4f));
    float pl = len / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
        float zc = pl * (static_cast<float>(i) + 0.5f);
        Block(k, &p->transform(), "Grass", 0x7FC65A, {0.0f, 0.1f, zc}, {8.0f, 0.2f, pl});
        Block(k, &p->transform(), "Hedge", 0x3F9A4A, {-side * 3.9f, 0.45f, zc}, {0.4f, 0.7f, pl});
    }
    for (float z : {len * 0.3f, len * 0.75f}) Node(&p->transform(), "Tree", {side * 0.5f, 0.2f, z}, k.tree);
}

void StreetFurniture(Kit& k, Transform* parent, float length, int index) {
    float walk = (kKerbOuter + kWalkOuter) * 0.5f + 0.6f;
    // Shifts the first lamp by 0, 1.5 or 3 according to the block's index, so that neighbouring
    // blocks do not all start alike.
    float offset = static_cast<float>(index % 3) * 1.5f;
    for (float z = 2.5f + offset; z < length - 1.0f; z += 10.0f)
        for (float side : {-1.0f, 1.0f}) {
            // Left lamps stand 5 further on than right ones, so the two sides alternate. For
            // length 15 and index 0 the right side gets lamps at 2.5 and 12.5 and the left side
            // one at 7.5.
            float zl = side > 0 ? z : z + 5.0f;
            // Skips this lamp but not the rest of the loop: the left side comes first and may be
            // past the end while the right one still fits.
            if (zl > length - 1.0f) continue;
            GameObject* lamp = Node(parent, "Lamp", {side * (kKerbOuter + 0.5f), 0.15f, zl}, k.lamp);
            Node(&lamp->transform(), "Glow", Vec3(0.0f), k.lampGlow, model_kit::Glow());
            if (side < 0) lamp->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
            float zt = zl + 2.5f;
            if (zt < length - 1.0f) Node(parent, "Tree", {side * walk, 0.15f, zt}, k.tree);
        }
}

GameObject* BuildStreet(Kit& k, const std::string& name, float length, int index, Transform* parent) {
    GameObject* root = GameObject::Create(name, parent);
    Transform* t = &root->transform();
    // Slices are shortened to fit exactly, never stretched. The lengths in kStreets are multiples
    // of 5, so there the scale is 1.
    int slices = static_cast<int>(std::ceil(length / kSlice - 1e-4f));
    float len = length / static_cast<float>(slices);
    for (int i = 0; i < slices; ++i) {
        GameObject* s = Node(t, "Street", {0.0f, 0.0f, len * static_cast<float>(i)}, k.streetSlice);
        s->transform().SetLocalScale({1.0f, 1.0f, len / kSlice});
    }
    // The seed depends on the index alone, so a block gets the same layout whenever it is built.
    eng::Rng rng(0x57EE7u + static_cast<uint64_t>(index) * 7919u);  // this block's own layout
    for (float side : {-1.0f, 1.0f}) {
        float z = rng.Range(0.0f, 0.8f);
        // Fills one side from near to far with plots and gaps, and stops when less than 3 is left.
        while (z < length - 3.0f) {
            float room = length - z;
            float depth = std::min(room, rng.Range(4.5f, 10.0f));
            // If 11 is left and the draw gives 9, the plot takes all 11. Depth can thus pass the
            // drawn maximum of 10, but it stays above 3, so a building has a positive length.
            if (room - depth < 3.0f) depth = room;  // no sliver at the end
            // About one plot in seven becomes a park. The random draw comes first, so it is made
            // for shallow plots too.
            if (rng.Range(0, 7) == 0 && depth >= 5.0f) {
                Park(k, t, side, z, depth);
            } else {
                Vec3 size(rng.Range(5.5f, 9.0f), rng.Range(6.5f, 24.0f), depth - 0.3f);
                Building(k, t, side, z, size, rng);
            }
            z += depth + rng.Range(0.3f, 1.4f);
        }
    }
    StreetFurniture(k, t, length, index);
    return root;
}

// ---- bridge ----

constexpr float kBridgeLength = 129.5f;
constexpr float kBridgeSlice = 3.5f;  // 37 slices
constexpr float kSpan = 17.5f;        // between piers
// Piers start at 3.5 and repeat at 17.5, so the last stands at 126 and leaves the same 3.5 at the
// far end.
constexpr float kFirstPier = 3.5f;
constexpr int kArchSegments = 6;
constexpr float kArchHeight = 5.5f, kArchX = 3.75f;

// Segment i of an arch over one span, in the span's own coordinates: z 0 is its first pier.
// BuildBridge can therefore place all segments of a span at the same z.
MeshPtr ArchSegment(int i) {
    MeshBuilder b;
    // A parabola: 4f(1 - f) is 0 at both piers and 1 in the middle, so the arch climbs from y 1.0
    // to 6.5 and back.
    auto at = [](int n) {
        float f = static_cast<float>(n) / static_cast<float>(kArchSegments);
        return Vec3(0.0f, 1.0f + kArchHeight * 4.0f * f * (1.0f - f), kSpan * f);
    };
    Vec3 a = at(i), c = at(i + 1);
    Vec3 mid = (a + c) * 0.5f, d = c - a;
    // A positive turn about x lowers the far end, hence the minus sign. The first segment rises
    // 3.06 over 2.92, which gives about -46 degrees.
    float tilt = -std::atan2(d.y, d.z) * 57.2957795f;
    // The added 0.1 makes neighbouring segments overlap, closing the wedge-shaped gaps where their
    // angles differ.
    float len = glm::length(d) + 0.1f;
    for (float s : {-1.0f, 1.0f}) {
        b.Box({0.3f, 0.4f, len}, {s * kArchX, mid.y, mid.z}, 0xD8392B, {tilt, 0.0f, 0.0f});
        // Hangs at the segment's near end, from the arch down to y 1.0. At segment 0 the arch
        // itself is at 1.0, so the hanger would have no height.
        if (i > 0) b.Box({0.06f, a.y - 1.0f, 0.06f}, {s * kArchX, (a.y + 1.0f) * 0.5f, a.z}, kPaint);  // hanger
    }
    // Cross ties over the road near the top.
    if (i == 2 || i == 3) b.Box({kArchX * 2.0f, 0.25f, 0.25f}, {0.0f, mid.y, mid.z}, 0xD8392B, {tilt, 0.0f, 0.0f});
    return b.Done("BridgeArch");
}

MeshPtr Pier() {
    MeshBuilder b;
    // The legs run from the foot of the crossbeam zone at -1.4 to -10.0, the height of the water
    // in BridgeSlice. Moving the water or the girder means moving these too.
    for (float x : {-2.4f, 2.4f}) b.Box({1.4f, 8.6f, 1.4f}, {x, -5.7f, 0.0f}, 0xC9C2B6);
    b.Box({7.0f, 1.0f, 2.0f}, {0.0f, -9.6f, 0.0f}, 0xA89F92);
    b.Box({6.4f, 0.8f, 1.6f}, {0.0f, -1.8f, 0.0f}, 0xC9C2B6);
    for (float s : {-1.0f, 1.0f}) b.Box({0.7f, 1.6f, 0.7f}, {s * kArchX, 0.6f, 0.0f}, 0xB3312A);  // the arch feet
    return b.Done("BridgePier");
}

// A gate over the deck at each end of the bridge, high over the runner.
MeshPtr Portal() {
    // The crossbeam's underside is at 6.6. The sign is on the -z side, which faces the oncoming
    // runner.
    MeshBuilder b;
    for (float s : {-1.0f, 1.0f}) {
        b.Box({0.7f, 7.4f, 0.7f}, {s * kArchX, 3.7f, 0.0f}, 0xD8392B);
        b.Box({0.9f, 0.4f, 0.9f}, {s * kArchX, 7.5f, 0.0f}, 0xF2F2EE);
    }
    b.Box({kArchX * 2.0f + 0.7f, 0.6f, 0.6f}, {0.0f, 6.9f, 0.0f}, 0xD8392B);
    b.Box({3.0f, 0.9f, 0.1f}, {0.0f, 6.9f, -0.32f}, 0x1E6FD9);  // a sign
    return b.Done("BridgePortal");
}

GameObject* BuildBridge(Kit& k, Transform* parent) {
    GameObject* root = GameObject::Create("Bridge", parent);
    Transform* t = &root->transform();
    // Rounded and not cut off, since a quotient a hair under 37 would otherwise lose the last deck
    // slice.
    int slices = static_cast<int>(std::lround(kBridgeLength / kBridgeSlice));
    for (int i = 0; i < slices; ++i) Node(t, "Deck", {0.0f, 0.0f, kBridgeSlice * static_cast<float>(i)}, k.bridgeSlice);
    // 126 / 17.5 is 7.2, cut to 7 whole spans. The loop below sets one pier more than that and
    // arches between them.
    int spans = static_cast<int>((kBridgeLength - kFirstPier) / kSpan);
    for (int p = 0; p <= spans; ++p) {
        float z = kFirstPier + kSpan * static_cast<float>(p);
        Node(t, "Pier", {0.0f, 0.0f, z}, k.pier);
        if (p < spans)
            for (int s = 0; s < kArchSegments; ++s) Node(t, "Arch", {0.0f, 0.0f, z}, k.arch[static_cast<size_t>(s)]);
    }
    Node(t, "Portal", {0.0f, 0.0f, kFirstPier}, k.portal);
    Node(t, "Portal", {0.0f, 0.0f, kFirstPier + kSpan * static_cast<float>(spans)}, k.portal);
    return root;
}

// ---- slopes ----

constexpr float kSlopeLength = 56.8f, kSlopeRise = 13.28f;
// Gives slices about 4.73 long that climb about 1.107. RegisterBlockModels makes the ramp meshes
// from the same three constants, so meshes and placing stay in step.
constexpr int kRampSlices = 12;

GameObject* BuildSlope(Kit& k, bool up, Transform* parent) {
    GameObject* root = GameObject::Create(up ? "SlopeUp" : "SlopeDown", parent);
    Transform* t = &root->transform();
    float dz = kSlopeLength / static_cast<float>(kRampSlices), dy = (up ? kSlopeRise : -kSlopeRise) / kRampSlices;
    for (int i = 0; i < kRampSlices; ++i) {
        float f = static_cast<float>(i);
        // Starts where the slice before it ended. Slice 3 of the rising slope is at z 14.2 and y
        // 3.32.
        Node(t, "Ramp", {0.0f, dy * f, dz * f}, up ? k.rampUp : k.rampDown);
        // Lamps stand at the near edge of the odd slices, where the surface height is exactly dy *
        // f, so no height within a slice is needed.
        if (i % 2 == 1)
            for (float side : {-1.0f, 1.0f}) {
                GameObject* lamp = Node(t, "Lamp", {side * (kWalkOuter + 0.2f), dy * f + 1.24f, dz * f}, k.lamp);
                Node(&lamp->transform(), "Glow", Vec3(0.0f), k.lampGlow, model_kit::Glow());
                if (side < 0) lamp->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
            }
    }
    return root;
}


// ---- the tall building ----
// Street the whole length; the tower stands from z 30 to 100 and is 120 high. Its door faces
// the runner at z 30; the elevator's cabin sits on the roof at the tower's front, opening
// onto the roof run; the runner leaps off the roof's far edge and falls down the face at z 100.

constexpr float kTowerLength = 124.9f, kTowerZ0 = 30.0f, kTowerZ1 = 100.0f, kTowerHalf = 9.0f, kTowerTop = 120.0f;
constexpr uint32_t kTowerWall = 0x4C6FA8, kTowerGlass = 0x9FD8F5, kTowerTrim = 0xE8E2D6, kRoofDeck = 0x8E98A6,
                   kCabinSteel = 0xC9CED6, kCabinFrame = 0x3B414C;

MeshPtr TowerSlice() {
    MeshBuilder b;
    // Runs from the ground to the roof over z 0 to 5; BuildTallBuilding lines up 14 of them to
    // fill z 30 to 100.
    b.Box({kTowerHalf * 2.0f, kTowerTop, 5.0f}, {0.0f, kTowerTop * 0.5f, 2.5f}, kTowerWall);
    for (float y = 4.0f; y < kTowerTop - 3.0f; y += 4.0f)
        for (float s : {-1.0f, 1.0f}) b.Box({0.06f, 2.4f, 4.2f}, {s * (kTowerHalf + 0.03f), y, 2.5f}, kTowerGlass);
    // Roof deck with the three lanes painted, and a low wall on each side.
    b.Box({kTowerHalf * 2.0f, 0.1f, 5.0f}, {0.0f, kTowerTop + 0.05f, 2.5f}, kRoofDeck);
    // Lane borders and outer edges, painted over half the slice so that they read as dashes along
    // the roof.
    for (float x : {-2.7f, -0.9f, 0.9f, 2.7f}) b.Box({0.1f, 0.02f, 2.5f}, {x, kTowerTop + 0.11f, 1.25f}, kPaint);
    for (float s : {-1.0f, 1.0f}) b.Box({0.5f, 1.1f, 5.0f}, {s * (kTowerHalf - 0.25f), kTowerTop + 0.55f, 2.5f}, kTowerTrim);
    return b.Done("TowerSlice");
}

// A face across the tower: rows of windows, floor ledges; the front one has the door.
MeshPtr TowerFace(bool front) {
    MeshBuilder b;
    // The face lies at z 0, and this sign decides which way windows and ledges stick out: towards
    // -z in front, +z behind.
    float dir = front ? -1.0f : 1.0f;
    for (float y = 4.0f; y < kTowerTop - 3.0f; y += 4.0f) {
        // Drops the front's lowest row at y 4, where the doorway, lintel and sign are. The next
        // windows are at y 8.
        if (front && y < 6.0f) continue;
        for (float x = -7.5f; x <= 7.6f; x += 3.0f) b.Box({2.2f, 2.4f, 0.06f}, {x, y, dir * 0.03f}, kTowerGlass);
        if (y > 5.0f) b.Box({kTowerHalf * 2.0f + 0.4f, 0.25f, 0.5f}, {0.0f, y - 1.7f, dir * 0.25f}, kTowerTrim);
    }
    b.Box({kTowerHalf * 2.0f + 0.4f, 0.6f, 0.6f}, {0.0f, kTowerTop + 0.3f, dir * 0.3f}, kTowerTrim);  // the cornice
    if (front) {
        b.Box({3.4f, 4.2f, 0.1f}, {0.0f, 2.1f, -0.06f}, 0x23262E);                // the doorway
        b.Box({4.2f, 0.35f, 0.3f}, {0.0f, 4.35f, -0.15f}, kTowerTrim);            // its lintel
        b.Box({5.0f, 0.15f, 2.2f}, {0.0f, 4.7f, -1.1f}, 0xE53935);                // the canopy
        b.Box({3.0f, 0.7f, 0.08f}, {0.0f, 5.6f, -0.08f}, 0xF6C445);               // the sign
    }
    return b.Done(front ? "TowerFront" : "TowerBack");
}

// The elevator's cabin on the roof: walls as thin boxes, so the cabin's own camera, inside,
// sees them. Interior x -1.38..1.62, z 32..35.9; the door opening x -0.71..0.95.
void ElevatorCabin(Kit& k, Transform* root) {
    // Positions here are in the block's own coordinates, with heights counted from the roof. The
    // Elevator node stays at the origin, so its children use the same numbers as the tower.
    const float y0 = kTowerTop, cx = 0.121f;
    GameObject* e = Node(root, "Elevator", {0.0f, 0.0f, 0.0f});
    Transform* t = &e->transform();
    auto wall = [&](const char* name, uint32_t hex, Vec3 c, Vec3 size) { Block(k, t, name, hex, c, size); };
    wall("Back", kCabinSteel, {cx, y0 + 1.5f, 31.75f}, {3.5f, 3.0f, 0.5f});
    wall("Left", kCabinSteel, {cx - 1.75f, y0 + 1.5f, 33.95f}, {0.25f, 3.0f, 4.3f});
    wall("Right", kCabinSteel, {cx + 1.75f, y0 + 1.5f, 33.95f}, {0.25f, 3.0f, 4.3f});
    wall("Ceiling", kTowerTrim, {cx, y0 + 3.15f, 33.95f}, {3.8f, 0.3f, 4.6f});
    wall("FrontL", kTowerTrim, {cx - 1.28f, y0 + 1.5f, 36.05f}, {1.2f, 3.0f, 0.3f});
    wall("FrontR", kTowerTrim, {cx + 1.28f, y0 + 1.5f, 36.05f}, {1.2f, 3.0f, 0.3f});
    wall("Lintel", kTowerTrim, {cx, y0 + 2.75f, 36.05f}, {1.7f, 0.7f, 0.3f});
    wall("Floor", 0x6B4A3A, {cx, y0 + 0.12f, 33.95f}, {3.3f, 0.04f, 3.9f});
    wall("Rail", kCabinFrame, {cx - 1.58f, y0 + 1.0f, 33.6f}, {0.06f, 0.06f, 2.8f});
    wall("Rail", kCabinFrame, {cx + 1.58f, y0 + 1.0f, 33.6f}, {0.06f, 0.06f, 2.8f});
    wall("Panel", kCabinFrame, {cx + 0.12f, y0 + 2.62f, 35.86f}, {0.95f, 0.32f, 0.04f});
    // The renderer gets another material here; the shared one made for this colour is left alone.
    Block(k, t, "CeilingLamp", 0xFFF6D8, {cx, y0 + 2.98f, 33.9f}, {1.6f, 0.04f, 1.6f})->GetComponent<eng::MeshRenderer>()->material =
        model_kit::Glow();
    for (const char* name : {"LeftDoor", "RightDoor"}) {
        bool left = name[0] == 'L';
        // The door node has no mesh and stands at the door's foot. Panel and edge are its
        // children, so moving the node moves the whole door. The two doors meet near x 0.12, the
        // middle of the cabin, and the dark edges mark that line.
        GameObject* d = Node(t, name, {left ? -0.295f : 0.5369f, y0, 35.82f});
        Block(k, &d->transform(), "Panel", 0xDDE3EA, {0.0f, 1.2f, 0.0f}, {0.85f, 2.4f, 0.05f});
        Block(k, &d->transform(), "Edge", kCabinFrame, {left ? 0.41f : -0.41f, 1.2f, -0.03f}, {0.03f, 2.4f, 0.02f});
    }
    for (int i = 0; i < 2; ++i) {
        GameObject* l = Block(k, t, i == 0 ? "Light0" : "Light1", 0xFFFFFF, {cx - 0.15f + 0.55f * static_cast<float>(i), y0 + 2.62f, 35.82f},
                              {0.2f, 0.2f, 0.03f});
        // Made directly and not taken from the Kit's colour cache, so changing it leaves the other
        // pieces' colours alone.
        l->GetComponent<eng::MeshRenderer>()->material = eng::Material::Make("ElevatorLight", model_kit::Rgb(0x40332E), true);
    }
    // Just inside the back wall and high up, looking along +z to the doors and tilted 13 degrees
    // down.
    GameObject* cam = Node(t, "ElevatorCamera", {cx, y0 + 2.5f, 32.15f});
    cam->transform().SetLocalEulerAngles({13.0f, 0.0f, 0.0f});
    Node(t, "PlayerStartPos", {0.0f, y0, 32.6f});
    Node(t, "PlayerPos", {0.0f, y0, 34.4f});
    // The cabin's box seen from the roof.
    Block(k, root, "Penthouse", kTowerTrim, {cx, y0 + 3.6f, 33.9f}, {4.4f, 0.6f, 4.9f});
}

GameObject* BuildTallBuilding(Kit& k, Transform* parent) {
    GameObject* root = GameObject::Create("HighBuilding", parent);
    Transform* t = &root->transform();
    // 124.9 gives 25 slices of 4.996, so the street slice is shortened very slightly.
    int slices = static_cast<int>(std::ceil(kTowerLength / kSlice - 1e-4f));
    float len = kTowerLength / static_cast<float>(slices);
    for (int i = 0; i < slices; ++i) {
        GameObject* s = Node(t, "Street", {0.0f, 0.0f, len * static_cast<float>(i)}, k.streetSlice);
        s->transform().SetLocalScale({1.0f, 1.0f, len / kSlice});
    }
    // The 0.1 keeps a rounding error from adding a slice beyond the back face.
    for (float z = kTowerZ0; z < kTowerZ1 - 0.1f; z += 5.0f) Node(t, "Tower", {0.0f, 0.0f, z}, k.towerSlice);
    Node(t, "TowerFront", {0.0f, 0.0f, kTowerZ0}, k.towerFront);
    Node(t, "TowerBack", {0.0f, 0.0f, kTowerZ1}, k.towerBack);
    eng::Rng rng(0x70E3u);
    for (float side : {-1.0f, 1.0f}) {
        // Three buildings per side before the tower, the last ending at z 26.5. The loop after it
        // sets two more behind, ending at 121.5, so none reaches into the tower or the next block.
        for (float z = 0.5f; z < kTowerZ0 - 6.0f; z += 9.0f) Building(k, t, side, z, {rng.Range(5.5f, 8.0f), rng.Range(9.0f, 20.0f), 8.0f}, rng);
        for (float z = kTowerZ1 + 4.5f; z < kTowerLength - 6.0f; z += 9.0f)
            Building(k, t, side, z, {rng.Range(5.5f, 8.0f), rng.Range(7.0f, 16.0f), 8.0f}, rng);
    }
    // Ends the lamps and trees at 28, because the tower is 9 wide to each side and covers the
    // pavement from z 30 on.
    StreetFurniture(k, t, kTowerZ0 - 2.0f, 1);
    ElevatorCabin(k, t);
    // Roof pieces stand on the deck's surface, 0.1 above kTowerTop, and outside the painted lanes.
    for (float x : {-6.2f, 6.2f}) Node(t, "RoofTop", {x, kTowerTop + 0.1f, 50.0f + x}, k.tank);
    for (float z : {62.0f, 80.0f}) Node(t, "RoofTop", {-6.0f, kTowerTop + 0.1f, z}, k.aircon);
    Node(t, "RoofTop", {6.5f, kTowerTop + 0.1f, 90.0f}, k.antenna);
    // Anchors of building mode.
    Node(t, "PlayerInPos", {0.0f, 0.0f, kTowerZ0});
    // Just past the front wall of the cabin, which ends at z 36.2.
    Node(t, "PlayerOutPos", {0.0f, kTowerTop, 37.2f});
    Node(t, "BuildingTopItemRoot", {0.0f, kTowerTop, 38.0f});
    Node(t, "PlayerJump", {0.0f, kTowerTop, kTowerZ1 - 0.4f});
    Node(t, "CamJump", {0.0f, kTowerTop, kTowerZ1 - 0.4f});
    // The fall pattern's z runs down the face, its y out of it, towards the falling runner.
    GameObject* fall = Node(t, "FallItemRoot", {0.0f, kTowerTop - 2.6f, kTowerZ1 + 3.3f});
    // With this turn a local z of 10 lands 10 lower, at y 107.4, and a local y moves away from the
    // face.
    fall->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    Node(t, "CamFloor", {0.0f, 0.0f, kTowerZ1 + 3.8f});
    return root;
}

struct StreetLayout {
    const char* name;
    float length;
};
// The row number becomes the block's random seed and lamp offset, so changing the order of rows
// changes how the streets look. The name is also the template's name, which the catalog's model
// paths refer to.
constexpr StreetLayout kStreets[] = {{"Street15", 15.0f}, {"Street30", 30.0f}, {"Street20", 20.0f},
                                   {"Street40", 40.0f}, {"Street45", 45.0f}, {"Street50", 50.0f}};

}  // namespace

// Makes the shared meshes once, then registers builders that use them. The builders hold the Kit
// by shared pointer, so it lives on after this function returns. A mesh missing from the Kit would
// not show here but when a block is built.
void RegisterBlockModels() {
    auto k = std::make_shared<Kit>();
    k->streetSlice = StreetSlice();
    k->bridgeSlice = BridgeSlice(kBridgeSlice);
    float dz = kSlopeLength / static_cast<float>(kRampSlices);
    k->rampUp = RampSlice(dz, kSlopeRise / kRampSlices);
    k->rampDown = RampSlice(dz, -kSlopeRise / kRampSlices);
    k->tree = Tree();
    k->lamp = Lamp();
    k->lampGlow = LampGlow();
    k->tank = RoofTank();
    k->aircon = RoofAircon();
    k->antenna = RoofAntenna();
    k->pier = Pier();
    k->portal = Portal();
    k->shopfront = Shopfront();
    k->towerSlice = TowerSlice();
    k->towerFront = TowerFace(true);
    k->towerBack = TowerFace(false);
    // Makes entries 0 to 8, so that the index equals the floor count. Building takes its upper
    // limit from the size of this list.
    for (int f = 0; f <= 8; ++f) k->facades.push_back(Facade(f));
    for (int s = 0; s < kArchSegments; ++s) k->arch.push_back(ArchSegment(s));

    for (int i = 0; i < static_cast<int>(std::size(kStreets)); ++i) {
        std::string name = kStreets[i].name;
        float length = kStreets[i].length;
        // Name, length and row number are captured by value because the builder may run after the
        // loop has ended.
        eng::Resources::RegisterTemplate("Model/" + name, [k, name, length, i](Transform* parent) {
            return BuildStreet(*k, name, length, i, parent);
        });
    }
    eng::Resources::RegisterTemplate("Model/Bridge", [k](Transform* parent) { return BuildBridge(*k, parent); });
    eng::Resources::RegisterTemplate("Model/SlopeUp", [k](Transform* parent) { return BuildSlope(*k, true, parent); });
    eng::Resources::RegisterTemplate("Model/HighBuilding", [k](Transform* parent) { return BuildTallBuilding(*k, parent); });
    eng::Resources::RegisterTemplate("Model/SlopeDown", [k](Transform* parent) { return BuildSlope(*k, false, parent); });
}
