// The camera rig of the run scene and the reader of its clips.
#include "src/camera/camera_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/render.h"

using nlohmann::json;

// The first component to wake becomes the shared instance, and a later one does not replace it.
void CameraData::Awake() {
    if (!instance) instance = this;
}

// Only the registered component clears the pointer, so destroying a second one leaves the first
// reachable.
void CameraData::OnDestroy() {
    if (instance == this) instance = nullptr;
}

namespace {
// Thin white streaks flying past the lens: they say "fast" without covering the runner.
eng::GameObject* MakeSpeedLines(eng::GameObject& cam) {
    eng::GameObject* go = eng::GameObject::Create("SpeedEffect", &cam.transform());
    go->transform().SetLocalPosition({0.0f, 0.0f, 9.0f});
    go->transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // emit back towards the lens
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    // At this rate and lifetime about 45 * 0.35 = 15.75 streaks live at once, well under the cap
    // of 60. Raise the cap along with either value if their product comes near it.
    ps->emissionRate = 45.0f;
    ps->maxParticles = 60;
    // On the cone's axis a streak travels 30 * 0.35 = 10.5 units, more than the 9 between emitter
    // and camera, so it passes the lens before it dies. A shorter life or lower speed would let it
    // vanish in view.
    ps->startLifetime = 0.35f;
    ps->startSpeed = 30.0f;
    ps->startSize = 1.0f;
    ps->coneAngle = 32.0f;
    ps->startColor = {1.0f, 1.0f, 1.0f, 0.55f};
    ps->mesh = eng::Mesh::Box({0.025f, 0.025f, 1.6f});
    go->SetActive(false);
    return go;
}

// A burst of confetti for the result pose.
eng::GameObject* MakeResultEffect(eng::GameObject& cam) {
    eng::GameObject* go = eng::GameObject::Create("ResultEffect", &cam.transform());
    go->transform().SetLocalPosition({0.0f, -1.0f, 5.0f});
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    // With no looping and no steady rate, the whole effect is one burst of 80 particles.
    ps->loop = false;
    ps->emissionRate = 0.0f;
    ps->burstCount = 80;
    ps->startLifetime = 2.0f;
    ps->startSpeed = 6.0f;
    ps->startSize = 0.12f;
    ps->coneAngle = 40.0f;
    ps->gravityModifier = 0.4f;
    ps->startColor = {1.0f, 0.85f, 0.25f, 1.0f};
    go->SetActive(false);
    return go;
}
}  // namespace

// The anchor stands apart from the camera and the clips move only its child, so placing camPos
// shifts a clip's whole path without touching its keys. Both effects are children of the camera
// and travel with it; they start inactive.
CameraData* CameraData::Build(eng::Engine& e, eng::GameObject& cam) {
    eng::GameObject* pos = e.CreateObject("CamPos");
    eng::GameObject* anim = eng::GameObject::Create("CamAnim", &pos->transform());
    auto* clips = anim->AddComponent<eng::Animation>();
    // A failed load gives an empty list: the rig is still built, but its holder has no clips.
    for (eng::AnimationClip& c : LoadCameraClips()) clips->AddClip(std::move(c));
    CameraData* d = e.CreateObject("CameraData")->AddComponent<CameraData>();
    d->camPos = &pos->transform();
    d->camAnim = &anim->transform();
    d->mTransform = &cam.transform();
    d->speedEffect = MakeSpeedLines(cam);
    d->resultEffect = MakeResultEffect(cam);
    return d;
}

namespace {
// Appends the keys to `out` and fails at the first bad one, leaving the earlier ones in place, so
// the caller must drop the clip on failure. An empty list fails too. Equal times are allowed: 0,
// 1, 1, 2 passes in a clip of length 2, while 0, 1.5, 1 fails at the third key.
bool ReadKeys(const json& keys, float length, std::vector<eng::Vec3Key>& out) {
    for (const json& k : keys) {
        if (!k.is_array() || k.size() != 4) return false;
        for (const json& v : k)
            if (!v.is_number()) return false;
        eng::Vec3Key key{k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}};
        // The small tolerance accepts a last key that lands just past the length through float
        // rounding.
        if (key.time < 0.0f || key.time > length + 1e-4f) return false;
        if (!out.empty() && key.time < out.back().time) return false;
        out.push_back(key);
    }
    return !out.empty();
}

bool ReadClip(const json& j, std::vector<eng::AnimationClip>& out, std::string& why) {
    // The contains tests must come first, because reading a missing key of a const json object is
    // undefined. Writing !(length > 0) rejects zero and negative lengths alike.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("length") ||
        !j["length"].is_number() || !(j["length"].get<float>() > 0.0f)) {
        why = "a camera clip needs a name and a positive length";
        return false;
    }
    eng::AnimationClip clip(j["name"].get<std::string>(), j["length"].get<float>());
    if (!j.contains("curves") || !j["curves"].is_array()) {
        why = "camera clip \"" + clip.name + "\" needs a list of curves";
        return false;
    }
    eng::TransformCurve& curve = clip.Curve("");
    for (const json& c : j["curves"]) {
        std::string prop = c.is_object() && c.contains("property") && c["property"].is_string()
                               ? c["property"].get<std::string>()
                               : "";
        // A curve that is no object, or has no text property, arrives here with an empty `prop`
        // and fails with the same message.
        if ((prop != "position" && prop != "euler") || !c.contains("keys") || !c["keys"].is_array()) {
            why = "camera clip \"" + clip.name + "\": a curve is {\"property\": position or euler, \"keys\": [...]}";
            return false;
        }
        auto& keys = prop == "position" ? curve.position : curve.euler;
        // ReadKeys never succeeds with an empty list, so keys already present mean that this
        // property had an earlier curve. A second one is refused rather than merged.
        if (!keys.empty() || !ReadKeys(c["keys"], clip.length, keys)) {
            why = "camera clip \"" + clip.name + "\" " + prop + ": keys are [time, x, y, z] in time order within the clip, one curve each";
            return false;
        }
    }
    out.push_back(std::move(clip));
    return true;
}
}  // namespace

std::optional<std::vector<eng::AnimationClip>> ParseCameraClips(const std::string& text, std::string* why) {
    std::string reason;
    // These arguments turn exceptions off, so broken text comes back as a discarded value and is
    // handled below like any other wrong shape.
    json j = json::parse(text, nullptr, false);
    std::vector<eng::AnimationClip> out;
    if (j.is_discarded() || !j.is_object() || !j.contains("clips") || !j["clips"].is_array()) {
        reason = "the camera clips must be an object with a list \"clips\"";
    } else {
        // The first bad clip ends the loop. ReadClip sets a reason whenever it fails, so an empty
        // reason means that all clips were read; otherwise the good ones are dropped as well.
        for (const json& c : j["clips"])
            if (!ReadClip(c, out, reason)) break;
        if (reason.empty()) return out;
    }
    if (why) *why = reason;
    return std::nullopt;
}

// Callers get an empty list both for a file that can't be read and for one that breaks the format,
// so they can't tell the two apart.
std::vector<eng::AnimationClip> LoadCameraClips(const std::string& path) {
    std::string text, why;
    if (!eng::Resources::LoadText(path, text)) return {};
    auto clips = ParseCameraClips(text, &why);
    if (!clips) {
        eng::Log::Error("{}: {}", path, why);
        return {};
    }
    return std::move(*clips);
}
