// Meshes, render lists (culling, curve, batching), global shader values, cameras, particles.
#include "engine/render/render.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/random.h"

using namespace eng;

namespace {
// Every triangle's winding normal agrees with its vertices' normals, which are unit length.
void ExpectSoundTriangles(const Mesh& m, const std::string& what) {
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    ASSERT_EQ(m.colors.size(), m.positions.size()) << what;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.positions.size()) << what;
        const Vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]],
                   &c = m.positions[m.indices[i + 2]];
        // A triangle without area gives a NaN normal, and the comparison below then fails, so such
        // triangles are caught as well.
        Vec3 wind = glm::normalize(glm::cross(b - a, c - a));
        for (int k = 0; k < 3; ++k) {
            const Vec3& n = m.normals[m.indices[i + k]];
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << what;
            // 0.99 allows about 8 degrees between a vertex normal and its face, which leaves
            // little room for normals smoothed across a coarse shape.
            EXPECT_GT(glm::dot(n, wind), 0.99f) << what << " triangle " << i / 3;
        }
    }
}

// A camera at the origin looking along +z.
struct CameraRig {
    // The engine is a member so that it exists before the constructor body creates the camera
    // object.
    Engine engine;
    Camera* cam;
    explicit CameraRig(float far = 50.0f) {
        GameObject* go = GameObject::Create("Cam");
        go->SetTag("MainCamera");
        cam = go->AddComponent<Camera>();
        cam->farClipPlane = far;
        // Shader globals and render settings are static and outlive a rig. They are cleared at
        // both ends, so a test neither sees earlier values nor leaves its own.
        Shader::ClearGlobals();
        RenderSettings::Reset();
    }
    ~CameraRig() {
        Shader::ClearGlobals();
        RenderSettings::Reset();
    }
    // Each call makes a separate object, while the mesh and material are shared through their
    // pointers. This lets a test check how repeated meshes are grouped.
    MeshRenderer* Put(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                      const Vec3& pos) {
        GameObject* go = GameObject::Create("Thing");
        go->transform().SetLocalPosition(pos);
        return go->AddComponent<MeshRenderer>(mesh, mat);
    }
};
}  // namespace

// Checks each builder's winding, size and centring, and for the solids that the faces point away
// from the middle.
TEST(Mesh, BuildersAreClosedOutwardAndSized) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        size_t triangles;
        Vec3 size;
        bool convexAroundOrigin;
    };
    // A triangle count of 0 means that the count is not checked. The cylinder's 64 comes from 16
    // segments with two triangles each for the side and one each for the two ends.
    const Case cases[] = {
        {"box", Mesh::Box({1, 2, 3}), 12, {1, 2, 3}, true},
        {"cylinder", Mesh::Cylinder(0.5f, 2.0f, 16), 64, {1, 2, 1}, true},
        {"capsule", Mesh::Capsule(0.5f, 3.0f, 12), 0, {1, 3, 1}, true},
        {"sphere", Mesh::Sphere(1.0f, 12, 8), 0, {2, 2, 2}, true},
        {"plane", Mesh::Plane(4, 6), 2, {4, 0, 6}, false},
        {"quad", Mesh::Quad(2, 3), 2, {2, 3, 0}, false},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        ExpectSoundTriangles(m, c.name);
        if (c.triangles) {
            EXPECT_EQ(m.triangleCount(), c.triangles) << c.name;
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(m.bounds.size()[k], c.size[k], 0.02f) << c.name << " axis " << k;
        EXPECT_NEAR(glm::length(m.bounds.center), 0.0f, 0.02f) << c.name;
        // A flat shape runs through the origin, so its normal and centroid are at right angles and
        // the sign test below would say nothing.
        if (!c.convexAroundOrigin) continue;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 centroid =
                (m.positions[m.indices[i]] + m.positions[m.indices[i + 1]] + m.positions[m.indices[i + 2]]) /
                3.0f;
            // In a convex solid around the origin, an outward normal points the same way as the
            // vector from the origin to its triangle.
            EXPECT_GT(glm::dot(m.normals[m.indices[i]], centroid), 0.0f) << c.name << " faces inwards";
        }
    }
    EXPECT_GT(Mesh::Plane()->normals[0].y, 0.99f);  // faces up
    EXPECT_LT(Mesh::Quad()->normals[0].z, -0.99f);  // faces a camera looking along +z
}

// A mesh can be merged into another under a transform and a tint. Appending also has to raise the
// version and update the bounds, unless AppendKeepBounds is used.
TEST(Mesh, AppendMovesTintsAndKeepsMirroredWindingOutward) {
    Mesh merged;
    merged.Append(*Mesh::Box(), glm::translate(Mat4(1.0f), Vec3(5, 0, 0)), Vec4(1, 0, 0, 1));
    uint32_t v = merged.version;
    // The negative scale turns the triangles over. Unless the winding is corrected they would face
    // inwards, which the triangle check below would notice.
    merged.Append(*Mesh::Box(), glm::scale(Mat4(1.0f), Vec3(-2, 1, 1)));  // a mirror
    EXPECT_GT(merged.version, v);
    ExpectSoundTriangles(merged, "merged");
    EXPECT_EQ(merged.triangleCount(), 24u);
    EXPECT_EQ(merged.colors.front(), Vec4(1, 0, 0, 1));
    EXPECT_EQ(merged.colors.back(), Vec4(1.0f));
    // The mirrored box covers x -1 to 1 and the first one 4.5 to 5.5, so the merged bounds run
    // from -1 to 5.5.
    EXPECT_NEAR(merged.bounds.min().x, -1.0f, 1e-5f);
    EXPECT_NEAR(merged.bounds.max().x, 5.5f, 1e-5f);
    Mesh copy = merged;
    EXPECT_NE(copy.uid(), merged.uid());  // the renderer must not mistake one for the other
    // Merging many parts leaves the bounds to one RecalculateBounds at the end.
    Bounds before = merged.bounds;
    merged.AppendKeepBounds(*Mesh::Box(), glm::translate(Mat4(1.0f), Vec3(0, 0, 20)));
    EXPECT_EQ(merged.bounds.max(), before.max());
    // The third box's triangles are in, 3 * 12, although the bounds still leave it out until they
    // are recalculated.
    EXPECT_EQ(merged.triangleCount(), 36u);
    merged.RecalculateBounds();
    EXPECT_NEAR(merged.bounds.max().z, 20.5f, 1e-5f);
}

// The box reaches 2 units each way, so at z 51 it starts at 49, just inside the far clip of 50,
// and at 60 it starts at 58, beyond it.
TEST(RenderList, CullsByFarClipBehindAndOutsideTheView) {
    CameraRig rig(50.0f);
    auto box = Mesh::Box(Vec3(4.0f));
    auto mat = Material::Make("Grey", Vec4(0.5f, 0.5f, 0.5f, 1));
    struct Case {
        Vec3 pos;
        bool drawn;
    };
    const Case cases[] = {
        {{0, 0, 10}, true},     // ahead
        {{0, 0, 51}, true},     // straddles the far clip
        {{0, 0, 60}, false},    // beyond it
        {{0, 0, -10}, false},   // behind the camera
        {{100, 0, 20}, false},  // far to the right
        {{0, -40, 20}, false},  // far below
    };
    std::vector<MeshRenderer*> rs;
    for (const Case& c : cases) rs.push_back(rig.Put(box, mat, c.pos));
    // One list is built several times, so each Build has to drop what the previous one left.
    RenderList list;
    list.Build(*rig.cam, 540, 960);
    for (size_t i = 0; i < rs.size(); ++i) {
        bool found = false;
        // An instance is matched to its case by the translation in the last column of its matrix,
        // which has to equal the position exactly.
        for (const RenderInstance& in : list.instances()) found = found || Vec3(in.model[3]) == cases[i].pos;
        EXPECT_EQ(found, cases[i].drawn) << "case " << i;
    }
    EXPECT_EQ(list.culled, 4u);

    // Disabled, inactive and masked-out renderers are not drawn either.
    rs[0]->SetEnabled(false);
    rs[1]->gameObject().SetActive(false);
    list.Build(*rig.cam, 540, 960);
    EXPECT_TRUE(list.instances().empty());
    rs[0]->SetEnabled(true);
    // The layer is moved to 5 and bit 5 is taken out of the mask. rs[1] is still inactive and the
    // others are out of view, so an empty list depends on the mask.
    rs[0]->gameObject().SetLayer(5);
    rig.cam->cullingMask = ~(1u << 5);
    list.Build(*rig.cam, 540, 960);
    EXPECT_TRUE(list.instances().empty());
}

// Culling has to use the bent position of an object when the bend is on, or things that curve down
// into the picture would be missing.
TEST(RenderList, CurvedWorldKeepsWhatTheBendPullsIntoView) {
    CameraRig rig(100.0f);
    RenderSettings::Current().bendPerSquareUnit = 0.01f;              // 16 units down at 40 ahead
    rig.Put(Mesh::Box(), Material::Make("A", Vec4(1)), {0, 30, 40});  // above the view's top (~23)
    RenderList list;
    list.Build(*rig.cam, 540, 960);
    EXPECT_EQ(list.visible, 0u);
    // The switch alone changes the result: bent down by 16, the box at height 30 comes to 14,
    // below the top of the view.
    Shader::SetGlobalFloat("OffsetOn", 1.0f);
    list.Build(*rig.cam, 540, 960);
    EXPECT_EQ(list.visible, 1u);
    EXPECT_FLOAT_EQ(list.bend, 0.01f);
}

// Solid objects sharing a mesh go into one batch whatever their colour. Transparent ones are drawn
// after them, farthest first, so that they blend over what lies behind.
TEST(RenderList, BatchesRepeatedMeshesAndSortsTransparentFarToNear) {
    CameraRig rig(100.0f);
    auto box = Mesh::Box(), ball = Mesh::Sphere();
    const Vec4 colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // Nine separate materials in three colours share one mesh; a colour difference must not split
    // the batch.
    for (int i = 0; i < 9; ++i) rig.Put(box, Material::Make("C", colours[i % 3]), {0, 0, 5.0f + i});
    rig.Put(ball, Material::Make("Ball", Vec4(1)), {1, 0, 8});
    auto glass = Material::Make("Glass", Vec4(1, 1, 1, 0.5f));
    // The depths are given out of order, so a list that kept the order of creation would fail.
    for (float z : {10.0f, 30.0f, 20.0f}) rig.Put(box, glass, {0, 1, z});
    auto shadow = std::make_shared<Material>();
    shadow->shadow = true;
    Shader::SetGlobalVector("_ShadowLightness", Vec4(0.7f, 0.7f, 0.7f, 0));
    rig.Put(ball, shadow, {0, 0, 40});

    RenderList list;
    list.Build(*rig.cam, 540, 960);
    const auto& b = list.batches();
    ASSERT_EQ(b.size(), 4u);  // boxes, ball | shadow (40), glass (30, 20, 10)
    EXPECT_FALSE(b[0].transparent);
    EXPECT_EQ(b[0].count + b[1].count, 10u);
    // The order of the two solid batches is left open, so the box batch is found by its mesh.
    const RenderBatch& boxes = b[0].mesh == box.get() ? b[0] : b[1];
    EXPECT_EQ(boxes.count, 9u);
    // The second instance is the box made with i = 1. The boxes were created from near to far, so
    // this fits either of those orders.
    EXPECT_EQ(list.instances()[boxes.first + 1].color, colours[1]);  // colour per instance, one call
    // The shadow at 40 is farther away than the glass, so it forms the first transparent batch.
    EXPECT_TRUE(b[2].transparent);
    EXPECT_EQ(b[2].mesh, ball.get());
    EXPECT_NEAR(list.instances()[b[2].first].color.w, 0.3f, 1e-5f);  // shadow alpha = 1 - lightness
    EXPECT_EQ(b[3].count, 3u);
    // The first and third glass instances are read; with 30 in front and 10 at the end, the middle
    // one is the pane at 20.
    float z0 = list.instances()[b[3].first].model[3].z, z2 = list.instances()[b[3].first + 2].model[3].z;
    EXPECT_EQ(z0, 30.0f);
    EXPECT_EQ(z2, 10.0f);
}

// Globals are stored by name. The fallback is returned only for a name that is not set, which
// keeps a stored 0 apart from a missing value.
TEST(Shader, GlobalValuesByName) {
    Shader::ClearGlobals();
    EXPECT_FALSE(Shader::HasGlobal("OffsetOn"));
    EXPECT_EQ(Shader::GetGlobalFloat("OffsetOn", 7.0f), 7.0f);
    Shader::SetGlobalFloat("OffsetOn", 1.0f);
    Shader::SetGlobalVector("_ShadowLightness", Vec4(0.7f, 0.7f, 0.7f, 0.0f));
    EXPECT_EQ(Shader::GetGlobalFloat("OffsetOn"), 1.0f);
    EXPECT_EQ(Shader::GetGlobalVector("_ShadowLightness"), Vec4(0.7f, 0.7f, 0.7f, 0.0f));
    Shader::SetGlobalFloat("OffsetOn", 0.0f);
    EXPECT_EQ(Shader::GetGlobalFloat("OffsetOn", 5.0f), 0.0f);  // set to 0 is not "unset"
    // Floats and vectors share one slot per name. Setting a float replaces the whole vector,
    // leaving 0.2 in x and zeros in the rest.
    Shader::SetGlobalFloat("_ShadowLightness", 0.2f);
    EXPECT_EQ(Shader::GetGlobalVector("_ShadowLightness"), Vec4(0.2f, 0, 0, 0));
    Shader::ClearGlobals();
    EXPECT_FALSE(Shader::HasGlobal("_ShadowLightness"));
}

// Applying a look starts from a clean state: names it does not know are removed, and settings it
// does not mention return to their defaults.
TEST(Shader, SceneLookReplacesWhateverTheSceneBeforeLeft) {
    // These three lines leave values behind as an earlier scene might, to be replaced below.
    Shader::SetGlobalFloat("OffsetOn", 1.0f);
    Shader::SetGlobalFloat("_ShadowTex", 3.0f);
    RenderSettings::Current().fogEndDistance = 999.0f;
    SceneLook look;
    look.settings.fogStartDistance = 20.0f;
    look.shadowLightness = 0.4f;
    look.Apply();
    EXPECT_EQ(Shader::GetGlobalFloat("OffsetOn", 5.0f), 0.0f);  // set, not merely absent
    EXPECT_FALSE(Shader::HasGlobal("_ShadowTex"));
    // The single lightness value fills x, y and z, and w stays 0.
    EXPECT_EQ(Shader::GetGlobalVector("_ShadowLightness"), Vec4(0.4f, 0.4f, 0.4f, 0.0f));
    EXPECT_EQ(RenderSettings::Current().fogStartDistance, 20.0f);
    EXPECT_EQ(RenderSettings::Current().fogEndDistance, RenderSettings{}.fogEndDistance);
    // The static state is cleared by hand here, because this test has no rig to do it.
    Shader::ClearGlobals();
    RenderSettings::Reset();
}

// The main camera is chosen by its tag and not by depth or creation order. Screen points are in
// pixels, with the distance ahead of the camera in z.
TEST(Camera, MainDepthOrderAndScreenMapping) {
    Engine e;
    GameObject* a = GameObject::Create("Preview");
    auto* preview = a->AddComponent<Camera>();
    // The preview is created first but has the higher depth, so the list has to be sorted to put
    // the main camera in front.
    preview->depth = 5;
    preview->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    GameObject* m = GameObject::Create("Main");
    m->SetTag("MainCamera");
    auto* mainCam = m->AddComponent<Camera>();
    m->transform().SetLocalPosition({0, 2, -5});
    mainCam->depth = -1;
    EXPECT_EQ(Camera::main(), mainCam);
    std::vector<Camera*> all;
    Camera::AllCameras(e, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], mainCam);

    // From z -5 the point at 15 is 20 ahead, and straight ahead means the middle of 540 by 960.
    Vec3 ahead = mainCam->WorldToScreenPoint({0, 2, 15}, 540, 960);
    EXPECT_NEAR(ahead.x, 270.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 480.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 20.0f, 1e-4f);
    // The preview covers x 270 to 540, whose middle is 405.
    EXPECT_NEAR(preview->WorldToScreenPoint({0, 0, 3}, 540, 960).x, 405.0f, 1e-3f);  // its half of the screen
    m->transform().SetLocalEulerAngles({20, 30, 0});
    // Going to the screen and back needs the depth in s.z, as a pixel alone stands for a whole
    // ray.
    for (Vec3 p : {Vec3(3, 1, 10), Vec3(-4, 6, 30)}) {
        Vec3 s = mainCam->WorldToScreenPoint(p, 540, 960);
        Vec3 back = mainCam->ScreenToWorldPoint(s, 540, 960);
        EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
    }
    mainCam->SetEnabled(false);
    // The preview camera is still enabled but has no tag, so it does not take over.
    EXPECT_EQ(Camera::main(), nullptr);
}

// Follows one cycle of a system that does not loop: a burst, steady emission, the end of emission
// and then the death of the last particles. The second part covers the particle cap and a clearing
// stop.
TEST(ParticleSystem, EmitsFadesStopsAndDies) {
    Engine e;  // fixed steps of 1/60 s
    GameObject* go = GameObject::Create("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.5f;
    ps->emissionRate = 20.0f;
    ps->startLifetime = 0.4f;
    ps->burstCount = 3;
    ps->gravityModifier = 1.0f;
    ps->Play();  // playOnAwake already played once: Play restarts the cycle
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GE(ps->particleCount(), 3);
    for (int i = 0; i < 15; ++i) e.Step();  // 0.25 s
    EXPECT_TRUE(ps->IsAlive());
    // In 0.25 s the rate of 20 gives 5 more particles. None has reached its lifetime of 0.4 s yet,
    // and the tolerance of 2 allows for where the emissions fall within a step.
    EXPECT_NEAR(ps->particleCount(), 3 + 5, 2);      // the burst plus 20/s
    EXPECT_LT(ps->particles()[0].velocity.y, 1.0f);  // launched at about 3 up, gravity pulls
    EXPECT_LT(ps->ColorOf(ps->particles()[0]).w, 1.0f);
    for (int i = 0; i < 20; ++i) e.Step();  // past the duration: no more emission
    // 35 steps make 0.583 s, past the duration of 0.5.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());  // the last ones still fly
    // 65 steps in total make about 1.08 s, while a particle born at 0.5 s dies by 0.9.
    for (int i = 0; i < 30; ++i) e.Step();
    EXPECT_FALSE(ps->IsAlive());

    ps->loop = true;
    ps->maxParticles = 10;
    ps->Play();
    ps->Emit(50);
    // Emitting 50 fills the system up to the cap of 10 and drops the rest.
    EXPECT_EQ(ps->particleCount(), 10);
    // Passing true removes the flying particles too, so the system is dead at once instead of
    // after a lifetime.
    ps->Stop(true);
    EXPECT_FALSE(ps->IsAlive());
}

// Particles must not draw from the shared random sequence, or switching an effect on would change
// what a seeded run does next.
TEST(ParticleSystem, LeavesTheRunsRandomDrawsAlone) {
    // Runs the same seed and number of steps with or without particles and returns the next shared
    // draw. The two results match if the particles took nothing from the sequence.
    auto nextAfter = [](bool withParticles) {
        Engine e;
        Random::InitState(99);
        if (withParticles) GameObject::Create("Fx")->AddComponent<ParticleSystem>()->emissionRate = 100.0f;
        for (int i = 0; i < 10; ++i) e.Step();
        return Random::Range(0, 1000000);
    };
    EXPECT_EQ(nextAfter(true), nextAfter(false));
}

namespace {
// A projector 3 above the origin looking straight down, its picture's up along +z.
Projector* DownProjector(float size = 1.0f) {
    GameObject* go = GameObject::Create("Projector");
    go->transform().SetPosition({0.0f, 3.0f, 0.0f});
    // The up vector is +z because the view runs along -y; an up of +y would be parallel to it and
    // fix no rotation.
    go->transform().SetRotation(glm::quatLookAtLH(Vec3(0, -1, 0), Vec3(0, 0, 1)));
    auto* p = go->AddComponent<Projector>();
    p->orthographicSize = size;
    // The picture's half width is the aspect times the size, so at size 1 it covers x -0.6 to 0.6
    // and z -1 to 1.
    p->aspectRatio = 0.6f;
    return p;
}
}  // namespace

// World points map to 0..1 across the picture, with depth from 0 at the near plane to 1 at the far
// plane.
TEST(Projector, OrthographicCastMapsTheAreaUnderItOntoThePicture) {
    Engine e;
    Projector* p = DownProjector(1.0f);
    struct Case {
        Vec3 world, texture;
    };
    // The projector is 3 above the ground, its near plane at 0.1 and its far plane at 10. Depth is
    // linear in an orthographic view, so the ground lies at 2.9 / 9.9, about 0.293.
    const float groundDepth = (3.0f - 0.1f) / (10.0f - 0.1f);
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, groundDepth}},       // straight below: the centre
        {{0.6f, 0.0f, 0.0f}, {1.0f, 0.5f, groundDepth}},       // 0.6 x size to the right: the right edge
        {{-0.3f, 0.0f, 0.0f}, {0.25f, 0.5f, groundDepth}},
        {{0.0f, 0.0f, 1.0f}, {0.5f, 1.0f, groundDepth}},       // size ahead: the top edge
        {{0.0f, 2.0f, -0.5f}, {0.5f, 0.25f, 0.9f / 9.9f}},     // higher up: same place, nearer
        {{0.0f, -7.0f, 0.0f}, {0.5f, 0.5f, 1.0f}},             // at the far plane
    };
    for (const Case& c : cases) {
        Vec3 t = p->WorldToTexturePoint(c.world);
        EXPECT_NEAR(t.x, c.texture.x, 1e-4f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(t.y, c.texture.y, 1e-4f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(t.z, c.texture.z, 1e-4f) << c.world.x << "," << c.world.y << "," << c.world.z;
    }
    // The size scales the area, not the depth.
    p->orthographicSize = 2.0f;
    // With size 2 the half width is 1.2, so x 0.6 is halfway from the centre to the edge: 0.5 +
    // 0.25.
    EXPECT_NEAR(p->WorldToTexturePoint({0.6f, 0.0f, 0.0f}).x, 0.75f, 1e-4f);

    struct Reach {
        Bounds box;
        bool reached;
    };
    p->orthographicSize = 1.0f;
    // The second vector of each box is its half size. The volume ends at y -7, so the box from -10
    // to -8 is out; the box starting at x 1 misses the half width of 0.6, and the one starting at
    // z 0.9 still overlaps the edge at 1.
    const Reach reach[] = {
        {{{0, 0, 0}, {5, 0.1f, 5}}, true},     // the road under it
        {{{0, -6.5f, 0}, {1, 1, 1}}, true},    // just inside the far plane
        {{{0, -9.0f, 0}, {1, 1, 1}}, false},   // beyond it
        {{{0, 3.5f, 0}, {1, 0.2f, 1}}, false}, // above it
        {{{2.0f, 0, 0}, {1, 1, 1}}, false},    // beside the cast area
        {{{0, 0, 1.9f}, {1, 1, 1}}, true},     // overlapping its top edge
    };
    for (const Reach& r : reach) EXPECT_EQ(p->Reaches(r.box), r.reached) << r.box.center.x << "," << r.box.center.y << "," << r.box.center.z;
}

// The camera that draws a shadow picture and the projector that casts it must agree on every
// point, or the shadow would be shifted against its object.
TEST(Camera, TextureCameraWithTheProjectorsSettingsDrawsThePictureItCasts) {
    Engine e;
    Projector* p = DownProjector(1.3f);
    // The camera sits on the projector's own object, so the two share position and rotation and
    // only the lens values have to be matched.
    auto* cam = p->gameObject().AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1.3f;
    cam->aspect = 0.6f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 10.0f;
    cam->targetTexture = std::make_shared<RenderTexture>();
    EXPECT_FLOAT_EQ(cam->Aspect(540, 960), 0.6f);  // its own, not the screen's
    Rect r = cam->PixelRect(540, 960);
    // The picture's size comes from the render texture, so the screen size passed in plays no
    // part.
    EXPECT_EQ(r.w, 256.0f);
    EXPECT_EQ(r.h, 256.0f);
    for (Vec3 w : {Vec3(0, 0, 0), Vec3(0.5f, 0.2f, -0.9f), Vec3(-0.7f, 1.5f, 1.2f), Vec3(0.1f, -4.0f, 0.3f)}) {
        Vec3 s = cam->WorldToScreenPoint(w, 540, 960);
        Vec3 t = p->WorldToTexturePoint(w);
        // Dividing the pixel by the texture's 256 gives the 0..1 coordinate that the projector
        // uses.
        EXPECT_NEAR(s.x / 256.0f, t.x, 1e-4f);
        EXPECT_NEAR(s.y / 256.0f, t.y, 1e-4f);
        Vec3 back = cam->ScreenToWorldPoint(s, 540, 960);
        EXPECT_NEAR(glm::distance(back, w), 0.0f, 1e-3f);
    }
}

// One glass part and one textured part are drawn with a replacement, which has to override alpha,
// texture and lighting alike.
TEST(RenderList, ReplacementMaterialDrawsEveryPartSolidAndFlatInItsColour) {
    CameraRig rig;
    auto glass = Material::Make("Glass", Vec4(0.2f, 0.6f, 1.0f, 0.4f));
    auto tex = Material::Make("Painted", Vec4(1.0f));
    tex->texture = std::make_shared<Texture>();
    rig.Put(Mesh::Box(), glass, {0, 0, 5});
    rig.Put(Mesh::Sphere(), tex, {1, 0, 5});
    // The last argument makes the material unlit, which the batches are checked for below.
    rig.cam->replacementMaterial = Material::Make("Silhouette", Vec4(0, 0, 0, 1), true);
    RenderList list;
    list.Build(*rig.cam, 540, 960);
    ASSERT_EQ(list.instances().size(), 2u);
    for (const RenderInstance& in : list.instances()) EXPECT_EQ(in.color, Vec4(0, 0, 0, 1));
    for (const RenderBatch& b : list.batches()) {
        EXPECT_TRUE(b.unlit);
        EXPECT_FALSE(b.transparent);
        EXPECT_EQ(b.texture, nullptr);
    }
}

// A projector draws again the solid objects that it reaches and that the camera sees. The scissor
// limits that drawing to the part of the screen the cast can touch.
TEST(RenderList, ProjectedReceiversSkipIgnoredLayersAndFollowTheBend) {
    CameraRig rig(200.0f);
    // The view from behind and above the runner, as in a run.
    rig.cam->transform().SetPosition({0.0f, 3.0f, -5.0f});
    rig.cam->transform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    auto grey = Material::Make("Road", Vec4(0.5f, 0.5f, 0.5f, 1));
    auto road = rig.Put(Mesh::Box({9, 1, 40}), grey, {0, -0.5f, 10});
    auto runner = rig.Put(Mesh::Box({0.6f, 1.6f, 0.4f}), grey, {0, 0.8f, 0});
    runner->gameObject().SetLayer(9);
    // The cast area ends at z 1, and this box starts at 29.5.
    auto far = rig.Put(Mesh::Box(), grey, {0, 0.5f, 30});  // not under the projector
    // The glass does lie under the projector, so its absence below is due to its being
    // transparent.
    auto glass = rig.Put(Mesh::Box({3, 0.2f, 3}), Material::Make("Glass", Vec4(1, 1, 1, 0.5f)), {0, 0.1f, 0});
    Projector* p = DownProjector(1.0f);
    p->material = Material::Make("Cast", Vec4(1.0f));
    p->ignoreLayers = 1u << 9;
    RenderList list;
    list.BuildProjected(*rig.cam, *p, 540, 960);
    ASSERT_EQ(list.instances().size(), 1u) << "only the road: not the runner, the far box or the glass";
    EXPECT_EQ(list.batches()[0].mesh, road->mesh.get());
    (void)far;
    (void)glass;
    EXPECT_EQ(list.bend, 0.0f);
    // The scissor holds the road under the runner and is far smaller than the view.
    Vec3 under = rig.cam->WorldToScreenPoint({0, 0, 0}, 540, 960);
    // A copy is taken because the next BuildProjected overwrites the list's scissor, and the two
    // are compared.
    const Rect flat = list.scissor;
    EXPECT_TRUE(flat.Contains(Vec2(under))) << flat.x << " " << flat.y << " " << flat.w << " " << flat.h;
    EXPECT_LT(flat.w * flat.h, 540.0f * 960.0f * 0.15f);
    EXPECT_EQ(list.projectorForward, p->transform().forward());

    // With the world bent, the rectangle drops with the road it is drawn on.
    Shader::SetGlobalFloat("OffsetOn", 1.0f);
    RenderSettings::Current().bendPerSquareUnit = 0.01f;
    list.BuildProjected(*rig.cam, *p, 540, 960);
    EXPECT_GT(list.bend, 0.0f);
    // Screen y grows upwards, so a road that sinks with the bend moves the rectangle to a smaller
    // y.
    EXPECT_LT(list.scissor.y, flat.y - 1.0f);
    // Out of the view: nothing to draw.
    rig.cam->transform().SetPosition({0.0f, 3.0f, 40.0f});
    list.BuildProjected(*rig.cam, *p, 540, 960);
    EXPECT_TRUE(list.instances().empty());
}

// A slanting cast covers a long strip of road; the scissor keeps to the volume itself and to
// the part of the picture its owner says can be dark.
TEST(RenderList, ProjectedScissorKeepsToTheVolumeAndTheCastArea) {
    CameraRig rig(200.0f);
    rig.cam->transform().SetPosition({0.0f, 3.0f, -5.0f});
    rig.cam->transform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    auto grey = Material::Make("Road", Vec4(0.5f, 0.5f, 0.5f, 1));
    rig.Put(Mesh::Box({9, 1, 40}), grey, {0, -0.5f, 10});
    Projector* p = DownProjector(1.0f);
    // The cast now runs forward and down at 45 degrees from height 3, so its middle meets the road
    // at z 3.
    p->transform().SetRotation(glm::quatLookAtLH(glm::normalize(Vec3(0, -1, 1)), Vec3(0, 1, 0)));
    p->material = Material::Make("Cast", Vec4(1.0f));
    RenderList list;
    struct Case {
        const char* what;
        // The area holds the left, bottom, right and top of the picture part, each from 0 to 1.
        Vec4 area;
        bool any;
    };
    const Case cases[] = {
        {"the whole picture", {0, 0, 1, 1}, true},
        {"its middle", {0.4f, 0.4f, 0.6f, 0.6f}, true},
        {"a corner", {0.0f, 0.0f, 0.2f, 0.2f}, true},
        {"none (ends before it starts)", {0.6f, 0.6f, 0.4f, 0.4f}, false},
    };
    // Filled by the first case and compared with by the later ones, so the whole picture has to
    // stay first in the table.
    Rect whole;
    for (const Case& c : cases) {
        p->castArea = c.area;
        list.BuildProjected(*rig.cam, *p, 540, 960);
        // An area whose end lies before its start holds nothing, and the list must then be empty.
        ASSERT_EQ(!list.instances().empty(), c.any) << c.what;
        if (!c.any) continue;
        const Rect sc = list.scissor;
        if (c.area == Vec4(0, 0, 1, 1)) whole = sc;
        // The road under the area's middle, found along the projector's ray, is inside.
        const Mat4 toWorld = glm::inverse(p->ProjectionMatrix() * p->worldToProjectorMatrix());
        // The middle (x + z) / 2 becomes 2 * middle - 1 in clip space, which is x + z - 1. The
        // corner area gives 0 + 0.2 - 1 = -0.8 on both axes.
        const Vec2 mid(c.area.x + c.area.z - 1.0f, c.area.y + c.area.w - 1.0f);  // clip space
        Vec4 n = toWorld * Vec4(mid, -1.0f, 1.0f), f = toWorld * Vec4(mid, 1.0f, 1.0f);
        Vec3 a = Vec3(n) / n.w, b = Vec3(f) / f.w;
        // The fraction is where the ray crosses height 0. With ends at heights 2 and -3 it would
        // be 2 / 5 = 0.4 of the way from a to b.
        Vec3 ground = glm::mix(a, b, a.y / (a.y - b.y));
        Vec3 px = rig.cam->WorldToScreenPoint(ground, 540, 960);
        EXPECT_TRUE(sc.Contains(Vec2(px))) << c.what << ": " << sc.x << " " << sc.y << " " << sc.w << " " << sc.h;
        EXPECT_LE(sc.w * sc.h, whole.w * whole.h) << c.what;
        if (c.area != Vec4(0, 0, 1, 1)) {
            // A smaller part of the picture has to shrink the rectangle clearly, not merely keep
            // it from growing.
            EXPECT_LT(sc.w * sc.h, 0.5f * whole.w * whole.h) << c.what;
        }
    }
    // The volume's own rectangle is well inside the box around it: the box of a 45 degree
    // volume ten long spans the road from the projector's foot to far ahead.
    EXPECT_LT(whole.w * whole.h, 540.0f * 960.0f * 0.25f);
}

// The bend belongs to the view on screen. A camera that draws into a texture gets none, even with
// the global switch on, and its viewport is the texture's size.
TEST(RenderList, TextureCameraHasNoBend) {
    CameraRig rig;
    Shader::SetGlobalFloat("OffsetOn", 1.0f);
    RenderList list;
    list.Build(*rig.cam, 540, 960);
    EXPECT_GT(list.bend, 0.0f);
    rig.cam->targetTexture = std::make_shared<RenderTexture>();
    list.Build(*rig.cam, 540, 960);
    EXPECT_EQ(list.bend, 0.0f);
    EXPECT_EQ(list.viewport.w, 256.0f);
}

// The mesh of each batch tells which version was drawn, so the test adds up the counts for each
// mesh.
TEST(RenderList, FarCopiesDrawTheLowDetailMeshOnScreenOnly) {
    CameraRig rig(200.0f);
    auto coin = Mesh::Cylinder(0.5f, 0.1f, 16);
    auto far = std::shared_ptr<const Mesh>(Mesh::Cylinder(0.5f, 0.1f, 6));
    coin->lowDetail = far;
    // The cases at 39 and 41 lie just on either side of this limit.
    coin->lowDetailBeyond = 40.0f;
    auto gold = Material::Make("Gold", Vec4(1, 0.8f, 0, 1));
    struct Case {
        float z;
        bool low;
    } cases[] = {{10.0f, false}, {39.0f, false}, {41.0f, true}, {120.0f, true}};
    for (const Case& c : cases) rig.Put(coin, gold, {0, 0, c.z});
    auto empty = std::make_shared<Mesh>();
    auto odd = Mesh::Box();
    odd->lowDetail = empty;  // a stand-in with nothing in it is never drawn instead
    odd->lowDetailBeyond = 1.0f;
    // At 60 this box is far beyond its limit of 1, so its full mesh is kept because the other one
    // is empty and not because it is near.
    rig.Put(odd, gold, {0, 0, 60.0f});

    RenderList list;
    list.Build(*rig.cam, 540, 960);
    size_t nearCount = 0, farCount = 0, boxCount = 0;
    for (const RenderBatch& b : list.batches()) {
        if (b.mesh == coin.get()) nearCount += b.count;
        if (b.mesh == far.get()) farCount += b.count;
        if (b.mesh == odd.get()) boxCount += b.count;
    }
    EXPECT_EQ(nearCount, 2u);
    EXPECT_EQ(farCount, 2u);
    EXPECT_EQ(boxCount, 1u);

    rig.cam->targetTexture = std::make_shared<RenderTexture>();  // a picture of its own: full detail
    list.Build(*rig.cam, 540, 960);
    for (const RenderBatch& b : list.batches()) EXPECT_NE(b.mesh, far.get());
}
