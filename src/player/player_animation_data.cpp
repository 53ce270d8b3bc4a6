// Reading and checking the runner's clip sets.
#include "src/player/player_animation_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace {

using nlohmann::json;

// Which field of the record each JSON key fills; the order is the record's.
struct ClipField {
    const char* key;
    // A pointer to member, so the same table serves for writing a record in FromJson and for
    // walking one in AllClips.
    ClipRef PlayerAnimationData::*field;
};
// An entry here makes the clip required in the JSON and includes it in AllClips. To be played by
// type it also needs a case in FixedClip. The order decides which missing clip is reported first
// and which of two clips sharing a name AllClips keeps.
constexpr ClipField kClipFields[] = {
    {"begin", &PlayerAnimationData::begin},
    {"idle1", &PlayerAnimationData::idle1},
    {"doubleJump", &PlayerAnimationData::doubleJump},
    {"jumpClash", &PlayerAnimationData::jumpClash},
    {"squat", &PlayerAnimationData::squat},
    {"moveLeft", &PlayerAnimationData::moveLeft},
    {"moveRight", &PlayerAnimationData::moveRight},
    {"moveLeftBump", &PlayerAnimationData::moveLeftBump},
    {"moveRightBump", &PlayerAnimationData::moveRightBump},
    {"sprintBegin", &PlayerAnimationData::sprintBegin},
    {"sprint", &PlayerAnimationData::sprint},
    {"sprintEnd", &PlayerAnimationData::sprintEnd},
    {"wait", &PlayerAnimationData::wait},
    {"fallBegin", &PlayerAnimationData::fallBegin},
    {"fall", &PlayerAnimationData::fall},
    {"fallLeft", &PlayerAnimationData::fallLeft},
    {"fallRight", &PlayerAnimationData::fallRight},
    {"fallEnd", &PlayerAnimationData::fallEnd},
    {"failForward", &PlayerAnimationData::failForward},
    {"failBackward", &PlayerAnimationData::failBackward},
    {"summonUp", &PlayerAnimationData::summonUp},
    {"summonDown", &PlayerAnimationData::summonDown},
    {"win", &PlayerAnimationData::win},
};

// One key is [time, x, y, z] with the time inside the clip and not before the key ahead of it.
bool ReadKey(const json& k, float length, std::vector<eng::Vec3Key>& keys) {
    // The size is checked before the elements are read by index below.
    if (!k.is_array() || k.size() != 4) return false;
    for (const json& v : k)
        if (!v.is_number()) return false;
    eng::Vec3Key key{k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}};
    // Written as a negated range so that a NaN fails too. The small slack lets a last key rounded
    // just past the end through: 1.20005 is accepted in a clip of 1.2 s.
    if (!(key.time >= 0.0f && key.time <= length + 1e-4f)) return false;
    // Equal times are accepted; going backwards is not.
    if (!keys.empty() && key.time < keys.back().time) return false;
    keys.push_back(key);
    return true;
}

// A curve is {"path": child path, "property": "position" or "euler", "keys": [[t, x, y, z], ...]};
// two curves of one path with different properties make one transform curve.
bool ReadCurve(const json& c, ClipRef& clip, std::string& why) {
    // The message is set before the checks, so the early return below needs none of its own. It
    // has to be cleared on success, because FromJson takes a non-empty text as failure.
    why = "clip \"" + clip.name + "\" has a curve without path, property and keys";
    if (!c.is_object() || !c.contains("path") || !c["path"].is_string() || !c.contains("property") ||
        !c["property"].is_string() || !c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        return false;
    const std::string path = c["path"].get<std::string>();
    const std::string property = c["property"].get<std::string>();
    if (property != "position" && property != "euler") {
        why = "clip \"" + clip.name + "\" curve " + path + ": property must be position or euler";
        return false;
    }
    eng::TransformCurve* curve = nullptr;
    // Joins the halves of one path: a "position" curve for an arm followed by an "euler" curve for
    // the same arm fill one TransformCurve.
    for (eng::TransformCurve& t : clip.curves)
        if (t.path == path) curve = &t;
    // The pointer stays good to the end of this call because nothing more is added to clip.curves
    // in it; a later addition may move the elements.
    if (!curve) curve = &clip.curves.emplace_back(eng::TransformCurve{path, {}, {}});
    std::vector<eng::Vec3Key>& keys = property == "position" ? curve->position : curve->euler;
    // An empty key list was refused above, so keys already present mean this property of the path
    // was read before. Appending would mix two curves into one.
    if (!keys.empty()) {
        why = "clip \"" + clip.name + "\" curve " + path + " has its " + property + " twice";
        return false;
    }
    // A bad key leaves the earlier ones in the clip. That does no harm, as FromJson discards the
    // whole record on failure.
    for (const json& k : c["keys"])
        if (!ReadKey(k, clip.length, keys)) {
            why = "clip \"" + clip.name + "\" curve " + path + ": keys are [time, x, y, z] in time order within the clip";
            return false;
        }
    why.clear();
    return true;
}

bool ReadCurves(const json& j, ClipRef& clip, std::string& why) {
    // Curves are optional: a clip without them still carries the name, length and loop flag, and
    // can refer to a clip the model already has.
    if (!j.contains("curves")) return true;
    if (!j["curves"].is_array()) {
        why = "clip \"" + clip.name + "\" curves must be a list";
        return false;
    }
    for (const json& c : j["curves"])
        if (!ReadCurve(c, clip, why)) return false;
    return true;
}

// A clip is {"name": text, "length": seconds > 0}, optionally with "loop" and "curves".
bool ReadClip(const json& j, ClipRef& out, std::string& why) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("length") ||
        !j["length"].is_number()) {
        why = "a clip needs a name and a length";
        return false;
    }
    // The length must be stored and checked before ReadCurves runs, since ReadKey measures the key
    // times against it.
    out.name = j["name"].get<std::string>();
    out.length = j["length"].get<float>();
    // A missing or non-boolean "loop" reads as false rather than as an error, so "loop": 1 does
    // not loop.
    out.loop = j.contains("loop") && j["loop"].is_boolean() && j["loop"].get<bool>();
    if (out.name.empty() || !(out.length > 0.0f)) {
        why = "clip \"" + out.name + "\" needs a name and a positive length";
        return false;
    }
    return ReadCurves(j, out, why);
}

bool ReadClipList(const json& j, const char* key, std::vector<ClipRef>& out, std::string& why) {
    // An empty list is refused as well, so a loaded set has at least one jump to pick from.
    if (!j.contains(key) || !j[key].is_array() || j[key].empty()) {
        why = std::string(key) + " must be a list of clips";
        return false;
    }
    for (const json& c : j[key]) {
        // A fresh record for each entry, so that no curves carry over from the one before.
        ClipRef clip;
        if (!ReadClip(c, clip, why)) return false;
        out.push_back(std::move(clip));
    }
    return true;
}

// Reports failure through why and returns -1 as a filler. A later successful read does not clear
// why, so ReadFrames can read all the numbers first and test once; with several bad ones the
// message names the last.
int ReadFrame(const json& j, const char* key, std::string& why) {
    if (!j.contains(key) || !j[key].is_number_integer() || j[key].get<int>() < 0) {
        why = std::string("frame number ") + key + " must be a whole number from 0";
        return -1;
    }
    return j[key].get<int>();
}

bool ReadFrames(const json& j, PlayerAnimationData& d, std::string& why) {
    // Tested before the indexing below, because operator[] on a const json requires the key to
    // exist.
    if (!j.contains("jumpData") || !j.contains("squatData")) {
        why = "jumpData and squatData are needed";
        return false;
    }
    const json& jd = j["jumpData"];
    const json& sd = j["squatData"];
    d.jumpData = {ReadFrame(jd, "totalFrames", why), ReadFrame(jd, "startUpFrame", why),
                  ReadFrame(jd, "topMostFrame", why), ReadFrame(jd, "OnGroundFrame", why)};
    d.squatData = {ReadFrame(sd, "totalFrames", why), ReadFrame(sd, "downStartFrame", why),
                   ReadFrame(sd, "downEndFrame", why)};
    // This works as a success test because FromJson calls here with why still empty.
    if (!why.empty()) return false;
    // The frame ratios are divisions by the totals, so a total of 0 is refused here.
    if (d.jumpData.totalFrames <= 0 || d.squatData.totalFrames <= 0) {
        why = "totalFrames must be above 0";
        return false;
    }
    return true;
}

}  // namespace

// Builds a separate clip with its own copy of the curves, for AddMissingClips to hand to the
// animation component.
eng::AnimationClip ClipRef::MakeClip() const {
    eng::AnimationClip clip(name, length, loop ? eng::WrapMode::Loop : eng::WrapMode::ClampForever);
    clip.curves = curves;
    return clip;
}

// The pointers lead into this record, so they hold while it lives and its jump and trick lists are
// unchanged.
std::vector<const ClipRef*> PlayerAnimationData::AllClips() const {
    std::vector<const ClipRef*> out;
    auto add = [&out](const ClipRef& c) {
        if (c.empty()) return;
        // The first clip of a name wins: if idle1 and sprint both name "run", it is listed once,
        // from idle1. A linear search is enough for a few dozen clips.
        for (const ClipRef* o : out)
            if (o->name == c.name) return;
        out.push_back(&c);
    };
    for (const ClipField& f : kClipFields) add(this->*f.field);
    for (const ClipRef& c : jump) add(c);
    for (const ClipRef& c : trickAnimation) add(c);
    return out;
}

// Each step runs while why is empty, so the first failing step supplies the message and a partly
// filled record is not returned.
std::optional<PlayerAnimationData> PlayerAnimationData::FromJson(const std::string& text, std::string* failure) {
    std::string why;
    PlayerAnimationData d;
    // The false turns exceptions off: malformed text gives a discarded value, which the next line
    // tests.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) why = "not a JSON object";
    for (const ClipField& f : kClipFields) {
        // Keeps the first failure from being overwritten, and keeps a value that is not an object
        // from being indexed.
        if (!why.empty()) break;
        if (!j.contains(f.key)) why = std::string("missing clip ") + f.key;
        else ReadClip(j[f.key], d.*f.field, why);
    }
    if (why.empty()) ReadClipList(j, "jump", d.jump, why);
    // The count is tested after a successful read, so a broken trick clip keeps its own message.
    if (why.empty() && ReadClipList(j, "trickAnimation", d.trickAnimation, why) && d.trickAnimation.size() != 4)
        why = "trickAnimation needs four clips";
    if (why.empty()) ReadFrames(j, d, why);
    if (why.empty()) return d;
    if (failure) *failure = why;
    return std::nullopt;
}

std::optional<PlayerAnimationData> PlayerAnimationData::Load(const std::string& path) {
    std::string text;
    // An unreadable file returns empty with no message from here, while a file that fails the
    // checks is logged below with its path and reason.
    if (!eng::Resources::LoadText(path, text)) return std::nullopt;
    std::string why;
    auto d = FromJson(text, &why);
    if (!d) eng::Log::Error("Clip set {}: {}", path, why);
    return d;
}
