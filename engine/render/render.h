// Rendering data and logic without GL: meshes and their builders, materials, global shader
// values, cameras, the directional light, render settings (ambient, fog, sky), particle
// systems, and the per-camera render list (culled, batched) that the desktop renderer draws.
// Everything here works headless; the desktop platform only turns render lists into GL calls.
//
//   auto box = eng::Mesh::Box({1, 1, 1});                        // share it: repeats batch
//   auto red = eng::Material::Make("Red", {0.9f, 0.2f, 0.2f, 1});
//   go->AddComponent<eng::MeshRenderer>(box, red);
//   auto* cam = camGo->AddComponent<eng::Camera>();
//   camGo->SetTag("MainCamera");                                 // Camera::main() finds it
//   eng::Shader::SetGlobalFloat("OffsetOn", 1);                  // curved world on
//   eng::RenderList list;
//   list.Build(*cam, 540, 960);                                  // what a frame would draw
//
// World frame: x right, y up, z forward (left-handed). A camera looks along its +z.
// Triangles are wound so that (b - a) x (c - a) points out of the surface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/canvas2d.h"

namespace eng {

// ---- meshes ----

// Triangles with per-vertex normals, colours and texture coordinates. The renderer uploads
// a mesh on first use and again whenever `version` changes.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh& o);  // a copy is a new mesh to the renderer
    Mesh& operator=(const Mesh& o);

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> colors;  // multiplied with the material colour
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    Bounds bounds;  // local bounds, kept by the builders and Append
    uint32_t version = 1;
    // A coarser stand-in, drawn instead when the copy stands more than `lowDetailBeyond` units
    // ahead of a camera that draws to the screen (far copies are a few pixels across).
    std::shared_ptr<const Mesh> lowDetail;
    float lowDetailBeyond = 0.0f;

    // Identifies the mesh to the renderer's cache (never reused within a process).
    uint64_t uid() const { return uid_; }
    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    // Recomputes `bounds` from the positions.
    void RecalculateBounds();
    // Adds another mesh's triangles, moved by `xf` and tinted (for models merged into one).
    void Append(const Mesh& other, const Mat4& xf = Mat4(1.0f), const Vec4& tint = Vec4(1.0f));
    // The same with `bounds` left as they were: a model merged from many parts works its
    // bounds out once at the end instead of over the whole mesh after every part.
    void AppendKeepBounds(const Mesh& other, const Mat4& xf = Mat4(1.0f), const Vec4& tint = Vec4(1.0f));

    // Builders: flat-shaded, centred on the origin, white vertex colours.
    static std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1.0f));
    // Upright along y.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
    // Upright along y; `height` is the whole length including the two caps.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12);
    // `segments` around, `rings` from pole to pole.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    // Lies in x-z, facing up.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f);
    // Stands in x-y, facing -z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);

private:
    uint64_t uid_ = NextUid();
    static uint64_t NextUid();
};

// ---- render targets ----

// An offscreen picture: a camera draws into it instead of the screen and a material can cast
// it (a projector's "_ShadowTex"). The GL renderer makes the colour texture and the depth
// buffer on first use. Texture coordinates run from the bottom-left, as a camera draws it.
struct RenderTexture {
    std::string name;
    int width = 256;
    int height = 256;
    int depthBits = 16;     // 0: no depth buffer
    bool clampEdges = true;  // else repeats
    uint64_t uid = NextTextureUid();
};

// ---- materials and global shader values ----

struct Material {
    std::string name;
    Vec4 color{1.0f};
    std::shared_ptr<Texture> texture;  // optional, multiplied with the colour
    bool unlit = false;                // full colour, no light (fog still applies)
    bool transparent = false;          // alpha-blended after the opaque pass, far to near
    bool shadow = false;               // a shadow blob: darkens what lies below by "_ShadowLightness"
    // "_ShadowTex" of a projector's material: where the picture is dark, what it falls on is
    // darkened towards "_ShadowLightness"; white leaves it alone.
    std::shared_ptr<RenderTexture> shadowTex;

    static std::shared_ptr<Material> Make(std::string name, const Vec4& color, bool unlit = false);
};

// Values every shader sees, by name. The renderer reads "OffsetOn" (curved-world strength,
// 0 = flat) and "_ShadowLightness" (x: how light a shadow leaves the ground, 0 black, 1 none).
class Shader {
public:
    static void SetGlobalFloat(std::string_view name, float v);
    // The value's x, or `fallback` when it was never set.
    static float GetGlobalFloat(std::string_view name, float fallback = 0.0f);
    static void SetGlobalVector(std::string_view name, const Vec4& v);
    static Vec4 GetGlobalVector(std::string_view name, const Vec4& fallback = Vec4(0.0f));
    static bool HasGlobal(std::string_view name);
    // Forgets every value (tests, scene resets).
    static void ClearGlobals();
};

// Scene-wide look: ambient light, distance fog, the sky gradient and the curve of the world.
struct RenderSettings {
    Vec3 ambientLight{0.55f, 0.58f, 0.65f};
    bool fog = true;
    Vec3 fogColor{0.80f, 0.90f, 0.98f};
    float fogStartDistance = 60.0f;
    float fogEndDistance = 180.0f;
    Vec3 skyTopColor{0.33f, 0.62f, 0.95f};
    Vec3 skyHorizonColor{0.80f, 0.90f, 0.98f};
    // Drop in y per squared unit of view distance when "OffsetOn" is 1.
    float bendPerSquareUnit = 0.002f;

    static RenderSettings& Current();
    // Back to the defaults above.
    static void Reset();
};

// Everything a scene's picture relies on that outlives the scene: the render settings and the
// two global shader values. A scene applies its look when it starts, so nothing of the scene
// before carries over (a bend left on by the menu once threw the run's road off screen).
struct SceneLook {
    RenderSettings settings;
    float offsetOn = 0.0f;         // "OffsetOn": 1 bends the far world down
    float shadowLightness = 0.7f;  // "_ShadowLightness" as (l, l, l, 0)

    // Forgets every global shader value, then sets these.
    void Apply() const;
};

// ---- scene components ----

// Draws a mesh with a material at its object's transform while active and enabled.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadow = false;  // kept for content; there are no shadow maps

    void OnEnable() override;
    void OnDisable() override;
    bool UsesFrameCalls() const override { return false; }
    // The mesh bounds moved into world space (empty at the position without a mesh).
    Bounds worldBounds() const;
    // Every renderer that is active and enabled, in any engine.
    static const std::vector<MeshRenderer*>& All();
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A perspective or orthographic view of the scene into a part of the screen, or into a
// render texture. Cameras with a texture draw first, then the screen's, each in `depth` order.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the height of the view when orthographic
    float aspect = 0.0f;            // width over height; 0 takes the viewport's
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport in fractions of the screen, origin bottom-left
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xffffffffu;  // object layers it draws (bit 1 << layer)
    std::shared_ptr<RenderTexture> targetTexture;  // set: draws there (whole of it), not on screen
    // Set: every object is drawn with it instead of its own (its colour, solid, unlit).
    std::shared_ptr<Material> replacementMaterial;

    void OnEnable() override;
    void OnDisable() override;
    bool UsesFrameCalls() const override { return false; }

    // The first enabled camera whose object is tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Enabled cameras of the engine, lowest depth first (ties: order of enabling).
    static void AllCameras(const Engine& e, std::vector<Camera*>& out);

    // The viewport in pixels on a screen of w x h (the whole texture for a texture camera).
    Rect PixelRect(int screenW, int screenH) const;
    // Width over height of the view: `aspect` when set, else the viewport's.
    float Aspect(int screenW, int screenH) const;
    // World to view space (right-handed, looking down -z, as GL expects).
    Mat4 worldToCameraMatrix() const;
    // Perspective from the field of view, or orthographic from the size, and the clip planes
    // (GL's -1..1 depth).
    Mat4 ProjectionMatrix(float viewAspect) const;
    // World point to screen pixels (origin bottom-left) and z = distance ahead of the camera.
    Vec3 WorldToScreenPoint(const Vec3& world, int screenW, int screenH) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;  // on the current screen size
    // Screen pixels and a distance ahead (z) back to a world point.
    Vec3 ScreenToWorldPoint(const Vec3& screen, int screenW, int screenH) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;  // on the current screen size
};

// Casts its material's "_ShadowTex" along its forward axis onto whatever lies in its volume,
// except objects on the `ignoreLayers`. Shares a camera's conventions, so a camera with the
// same pose and settings draws exactly the picture this one casts.
class Projector : public Component {
public:
    std::shared_ptr<Material> material;
    bool orthographic = true;
    float orthographicSize = 1.0f;  // half the height of the cast area
    float fieldOfView = 60.0f;      // when perspective
    float aspectRatio = 1.0f;       // width over height
    float nearClipPlane = 0.1f;
    float farClipPlane = 10.0f;
    uint32_t ignoreLayers = 0;  // bit 1 << layer: not cast onto
    // The part of the picture that can be dark, in texture coordinates (x0, y0, x1, y1): only
    // what lies under it is shaded. The whole picture unless its owner knows better.
    Vec4 castArea{0.0f, 0.0f, 1.0f, 1.0f};

    void OnEnable() override;
    void OnDisable() override;
    bool UsesFrameCalls() const override { return false; }

    Mat4 worldToProjectorMatrix() const;
    Mat4 ProjectionMatrix() const;
    // World to the cast picture: x, y its texture coordinates (0..1 inside, from the
    // bottom-left) and z the depth, 0 at the near plane and 1 at the far one.
    Vec3 WorldToTexturePoint(const Vec3& world) const;
    // Whether a world box touches the cast volume.
    bool Reaches(const Bounds& b) const;
    // Enabled projectors of the engine, in order of enabling.
    static void AllProjectors(const Engine& e, std::vector<Projector*>& out);
};

// The directional light: shines along its object's forward axis.
class Light : public Component {
public:
    Vec3 color{1.0f, 0.97f, 0.90f};
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
    bool UsesFrameCalls() const override { return false; }
    // The way the light travels, in world space.
    Vec3 direction() const { return transform().forward(); }
    // The first enabled light of the engine; null when there is none.
    static Light* main(const Engine& e);
};

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
};

// Emits small meshes from its object's position along its up axis within a cone; they fly
// under gravity and fade out. Simulated each LateUpdate on the game clock, headless too.
class ParticleSystem : public Component {
public:
    float duration = 1.0f;  // seconds of emission per cycle
    bool loop = true;
    bool playOnAwake = true;     // plays whenever the object is enabled
    float emissionRate = 20.0f;  // particles per second while emitting
    int burstCount = 0;          // particles emitted at once by Play()
    int maxParticles = 200;
    float startLifetime = 1.0f;
    float startSpeed = 3.0f;
    float startSize = 0.2f;
    Vec4 startColor{1.0f};
    float coneAngle = 25.0f;  // degrees around the up axis
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float gravityModifier = 0.0f;
    bool fadeOut = true;                 // alpha falls to 0 over each particle's life
    bool shrink = false;                 // size falls to 0 over each particle's life
    std::shared_ptr<Mesh> mesh;          // default: a shared unit box
    std::shared_ptr<Material> material;  // default: unlit, transparent white

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Starts a fresh cycle (emits the burst); particles already alive keep flying.
    void Play();
    // Ends emission; with `clear` the live particles vanish too.
    void Stop(bool clear = false);
    // Removes every live particle (emission goes on if playing).
    void Clear() { particles_.clear(); }
    // Moves every live particle by d (the world moved under them).
    void Shift(const Vec3& d) {
        for (Particle& p : particles_) p.position += d;
    }
    // Emits `n` particles now (up to maxParticles).
    void Emit(int n);
    // Advances the simulation by `dt` seconds.
    void Simulate(float dt);
    // True while emitting.
    bool isPlaying() const { return playing_; }
    // True while emitting or while any particle still lives.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // The live particles, in world space.
    const std::vector<Particle>& particles() const { return particles_; }
    // The colour of a particle now (fade applied).
    Vec4 ColorOf(const Particle& p) const;
    // The size of a particle now (shrink applied).
    float SizeOf(const Particle& p) const;
    // Every particle system that is active and enabled, in any engine.
    static const std::vector<ParticleSystem*>& All();

private:
    float NextFloat();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint32_t rng_ = 0x9e3779b9u;  // its own sequence: effects must not move the run's random draws
};

// ---- the render list ----

// The world-space box around a local box carried by a matrix.
Bounds TransformBounds(const Bounds& local, const Mat4& m);

// One drawn copy of a mesh: laid out as the renderer's per-instance vertex data.
struct RenderInstance {
    Mat4 model{1.0f};
    Vec4 color{1.0f};
};

// Instances [first, first + count) of one mesh drawn with one texture and flags: one draw call.
struct RenderBatch {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;
    bool unlit = false;
    bool transparent = false;
    uint32_t first = 0;
    uint32_t count = 0;
};

// What one camera sees this frame: renderers and particles culled by far clip and view
// frustum (allowing for the curve of the world), grouped so that every repeated
// (mesh, texture, flags) pair is one batch. Opaque batches come first, transparent ones
// after, far to near. Reuse one list across frames: steady frames do not allocate.
class RenderList {
public:
    // Gathers for `cam` on a screen of w x h pixels. A texture camera has no bend: the curve
    // belongs to the view on screen.
    void Build(const Camera& cam, int screenW, int screenH);
    // What `proj` casts onto in `cam`'s view: the opaque renderers it reaches that are not on
    // its ignored layers, one batch per mesh, all lit and untextured. `scissor` is the part
    // of the viewport where those receivers lie inside the cast volume (bend included).
    void BuildProjected(const Camera& cam, const Projector& proj, int screenW, int screenH);
    // The draw calls, in drawing order, each a range of instances().
    const std::vector<RenderBatch>& batches() const { return batches_; }
    const std::vector<RenderInstance>& instances() const { return instances_; }

    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Rect viewport;  // pixels
    Vec3 cameraPosition{0.0f};
    float bend = 0.0f;  // y drop per squared unit of view distance this frame
    Mat4 projector{1.0f};  // BuildProjected: world to the projector's clip space
    Vec3 projectorForward{0.0f, 0.0f, 1.0f};
    Rect scissor;           // BuildProjected: pixels; empty when nothing is reached on screen
    size_t visible = 0;
    size_t culled = 0;

private:
    struct Item {
        const Mesh* mesh;
        const Texture* texture;
        bool unlit;
        bool transparent;
        float distance;
        uint32_t order;
        RenderInstance instance;
    };
    void Setup(const Camera& cam, int screenW, int screenH);
    void Gather(const Camera& cam);
    void GatherParticles(const Camera& cam);
    void GatherReceivers(const Camera& cam, const Projector& proj);
    Rect CastRect(const Mesh& mesh, const Mat4& model);
    Rect ClippedRect(const Vec3& a, const Vec3& b, const Vec3& c);
    bool ToScreen(const Vec3& world, Vec2& px) const;
    Rect PixelRect(const Vec2& lo, const Vec2& hi) const;
    static Rect Union(const Rect& a, const Rect& b);
    bool Visible(const Bounds& b) const;
    void Add(const Mesh* mesh, const Material& mat, const Mat4& model, const Vec4& color, const Vec3& center);
    void MakeBatches();

    Vec4 planes_[6];
    Vec3 cameraUp_{0.0f, 1.0f, 0.0f};
    Vec3 cameraForward_{0.0f, 0.0f, 1.0f};
    float far_ = 1000.0f;
    Bounds volume_;  // BuildProjected: the box around the cast volume
    Vec2 castLo_{-1.0f}, castHi_{1.0f};  // BuildProjected: the cast area in clip space
    std::vector<Vec3> corners_;  // a receiver's vertices in world space
    std::vector<Item> items_;
    std::vector<RenderInstance> instances_;
    std::vector<RenderBatch> batches_;
};

}  // namespace eng
