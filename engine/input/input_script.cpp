// Parsing and replaying input scripts; recording input in the same format.
#include "engine/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <sstream>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"

namespace eng {
namespace {
using K = InputEvent::Kind;

// Reads a text script into events sorted by frame and feeds them to the InputSystem as their
// frames come up, and writes live input in the same text form. Parse or Load fills the script,
// then Attach installs the callbacks that replay it; a button press is turned into a touch only at
// its frame, when its position can be looked up. The recorder needs Open before events arrive,
// since its callbacks write nothing without a file.
bool ParseNumber(const std::string& s, float& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto r = std::from_chars(b, e, out);
    // The whole word has to be used up, so "12px" fails. The finite test is needed because
    // from_chars also accepts "inf" and "nan".
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}
bool ParseFrame(const std::string& s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // Frames start at 1. The upper bound leaves ample room for adding gesture offsets without
    // overflow; a minus sign already fails in from_chars.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 1 && out < (1ull << 40);
}

// One row of the event table: how a word maps to an event kind and how many numbers must follow
// it.
struct Verb {
    const char* name;
    K kind;
    // Includes the finger id, so "down" has 3: finger, x and y.
    int numbers;  // after the verb
    bool finger;  // the first number is a finger id
};
constexpr Verb kVerbs[] = {
    {"down", K::Down, 3, true},   {"move", K::Move, 3, true},    {"up", K::Up, 3, true},
    {"cancel", K::Cancel, 1, true}, {"back", K::Back, 0, false},  {"accel", K::Accel, 3, false},
    {"screen", K::Screen, 3, false}, {"pause", K::Pause, 0, false}, {"resume", K::Resume, 0, false},
    {"quit", K::Quit, 0, false},
};
}  // namespace

// Returns false with the line number and reason in error, leaving no events behind. The screen
// size is used only to place taps and swipes.
bool InputScript::Parse(const std::string& text, std::string& error, int screenW, int screenH) {
    events_.clear();
    lifts_.clear();
    next_ = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is not input.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    std::istringstream in(std::string(std::string_view(text).starts_with(kBom) ? text.substr(kBom.size()) : text));
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++lineNo;
        // Cuts at the first hash wherever it stands, so a button name cannot contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on whitespace also drops the carriage return of Windows line ends.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = fmt::format("line {}: {}", lineNo, why);
            // Events from earlier lines go as well, so a script that is partly read cannot be
            // replayed.
            events_.clear();
            return false;
        };
        uint64_t frame = 0;
        if (!ParseFrame(w[0], frame)) return fail(fmt::format("bad frame number '{}'", w[0]));
        if (w.size() < 2) return fail("missing event");
        const std::string& verb = w[1];
        if (verb == "press") {
            // The name is the rest of the line, so names with spaces work.
            size_t at = line.find("press");
            // The first word is a number, so the first "press" found is the verb. "12 press Play
            // Again" leaves " Play Again", which the next two lines trim.
            std::string name = line.substr(at + 5);
            name.erase(0, name.find_first_not_of(" \t"));
            // When only blanks are left the search gives npos, and npos + 1 wraps to 0, which
            // erases the whole name.
            name.erase(name.find_last_not_of(" \t\r") + 1);
            if (name.empty()) return fail("press needs a button name");
            // The event part stays at its default; a non-empty name is what marks the entry as a
            // press.
            events_.push_back({frame, InputEvent{}, name});
            continue;
        }
        if (verb == "dt") {
            double seconds = 0.0;
            // A wrong word count yields an empty string, so nothing is read past the end of w.
            // Binding to the reference keeps the temporary alive.
            const std::string& t = w.size() == 3 ? w[2] : std::string();
            auto r = std::from_chars(t.data(), t.data() + t.size(), seconds);
            // Written as a negated comparison so that NaN is refused too.
            if (w.size() != 3 || r.ec != std::errc() || r.ptr != t.data() + t.size() || !(seconds > 0.0) || seconds > 1.0)
                return fail("dt takes a frame length in seconds, above 0 and at most 1");
            // A later dt line for the same frame replaces the earlier one.
            lengths_[frame] = seconds;
            continue;
        }
        if (verb == "tap" || verb == "swipe") {
            Gesture::Kind g = Gesture::Kind::Tap;
            if (verb == "swipe") {
                if (w.size() != 3) return fail("swipe needs one of left, right, up, down");
                const std::string& d = w[2];
                if (d == "left") g = Gesture::Kind::SwipeLeft;
                else if (d == "right") g = Gesture::Kind::SwipeRight;
                else if (d == "up") g = Gesture::Kind::SwipeUp;
                else if (d == "down") g = Gesture::Kind::SwipeDown;
                else return fail(fmt::format("unknown swipe direction '{}'", d));
            } else if (w.size() != 2) {
                return fail("tap takes no arguments");
            }
            // Finger 0 makes the gesture. "10 swipe left" gives a down on frame 10, moves on 11 to
            // 13 and an up on 14.
            for (auto& [off, ev] : Gesture::Expand(g, 0, screenW, screenH))
                events_.push_back({frame + static_cast<uint64_t>(off), ev, {}});
            continue;
        }
        const Verb* v = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& x) { return verb == x.name; });
        if (v == std::end(kVerbs)) return fail(fmt::format("unknown event '{}'", verb));
        // The 2 stands for the frame number and the verb.
        if (static_cast<int>(w.size()) != 2 + v->numbers)
            return fail(fmt::format("'{}' takes {} number(s)", verb, v->numbers));
        float n[3] = {0, 0, 0};
        for (int i = 0; i < v->numbers; ++i)
            if (!ParseNumber(w[static_cast<size_t>(2 + i)], n[i]))
                return fail(fmt::format("bad number '{}'", w[static_cast<size_t>(2 + i)]));
        InputEvent ev;
        ev.kind = v->kind;
        if (v->finger) {
            // The range test comes first, so the cast to int is in range. 1.5 fails because it
            // casts to 1.
            if (n[0] < 0 || n[0] > 9 || n[0] != static_cast<float>(static_cast<int>(n[0])))
                return fail("finger must be a whole number from 0 to 9");
            ev.finger = static_cast<int>(n[0]);
            ev.x = n[1];
            ev.y = n[2];
        } else {
            // Numbers the verb does not take are still 0 here.
            ev.x = n[0];
            ev.y = n[1];
            ev.z = n[2];
        }
        if (ev.kind == K::Screen && (ev.x < 1 || ev.y < 1 || ev.x > 16384 || ev.y > 16384 || ev.z < 0))
            return fail("screen size must be 1 to 16384 pixels and dpi not negative");
        events_.push_back({frame, ev, {}});
    }
    // Lines may come in any order and gestures reach into later frames, so sorting is needed for
    // replay. It must be stable: events of one frame keep their written order, such as a down
    // before its up.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return true;
}

bool InputScript::Load(const std::string& path, std::string& error, int screenW, int screenH) {
    std::string text, why;
    if (!Application::ReadFile(path, text, why)) {
        error = fmt::format("{}: cannot read the input file ({})", path, why);
        return false;
    }
    if (!Parse(text, error, screenW, screenH)) {
        error = fmt::format("{}: {}", path, error);
        return false;
    }
    return true;
}

// Both callbacks capture this, so the script must stay alive and in place for as long as they can
// be called.
void InputScript::Attach(InputSystem& input, Engine& engine) {
    if (!lengths_.empty())
        engine.SetFrameLengths([this](uint64_t frame, double& seconds) {
            auto it = lengths_.find(frame);
            // False means the script sets no length for this frame.
            if (it == lengths_.end()) return false;
            seconds = it->second;
            return true;
        });
    input.SetSource([this](uint64_t frame, InputSystem& in) {
        // Releases go first, so the finger of an earlier press is up before new events of this
        // frame come. The index stays put after an erase, as the next entry moves into its slot.
        for (size_t i = 0; i < lifts_.size();)
            if (lifts_[i].frame <= frame) {
                in.Push(lifts_[i].ev);
                lifts_.erase(lifts_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        // Comparing with <= also delivers events whose frame has already passed, and next_ ensures
        // that each is delivered once.
        while (next_ < events_.size() && events_[next_].frame <= frame) {
            const ScriptedEvent& e = events_[next_++];
            if (e.button.empty()) in.Push(e.ev);
            else Press(frame, e.button, in);
        }
    });
}

void InputScript::Press(uint64_t frame, const std::string& name, InputSystem& in) {
    Vec2 at(0.0f);
    // The reason used when no locator is set. A locator that succeeds has to clear it, or this
    // text is logged as a warning below.
    std::string why = "nothing on screen can be pressed by name";
    if (!locate_ || !locate_(name, at, why)) {
        // A failed press is logged and skipped; the rest of the script goes on.
        Log::Error("Input script: cannot press \"{}\" at frame {}: {}", name, frame, why);
        return;
    }
    if (!why.empty()) Log::Warning("Input script: pressing \"{}\" at frame {}: {}", name, frame, why);
    // Down now and up on the next frame: a tap, as the UI counts a click.
    in.Push({InputEvent::Kind::Down, 0, at.x, at.y, 0});
    // A press at frame 20 is lifted at frame 21 by the source callback.
    lifts_.push_back({frame + 1, {InputEvent::Kind::Up, 0, at.x, at.y, 0}, {}});
}

InputRecorder::~InputRecorder() {
    // The engine holds a pointer to clock_, a member, so it must be taken out before the recorder
    // goes. An attached engine must therefore still exist here.
    if (clock_.engine) clock_.engine->RemoveSystem(&clock_);
    if (file_) std::fclose(file_);
}

// Registers the member clock_ as a system, so that the engine calls its EndFrame. The recorder
// must not move afterwards.
void InputRecorder::AttachClock(Engine& engine) {
    clock_.owner = this;
    clock_.engine = &engine;
    engine.AddSystem(&clock_);
}

void InputRecorder::ClockTap::EndFrame() {
    // No frame lengths are written when the engine is configured with a fixed step.
    if (!owner->file_ || engine->config().fixedStep) return;
    // Exact to the bit: the replay's clock must add up to the same times.
    fmt::print(owner->file_, "{} dt {:.17g}\n", engine->time().frameCount, engine->lastRealDelta());
}

bool InputRecorder::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    // Starts with a hash, so Parse skips it.
    std::fputs("# recorded input: <frame> <event> [arguments]\n", file_);
    return true;
}

void InputRecorder::Attach(InputSystem& input) {
    // The callback captures this, so the recorder must outlive its use by the input system.
    input.SetRecorder([this](uint64_t frame, const InputEvent& ev) {
        if (!file_) return;
        std::string line = Format(frame, ev);
        std::fputs(line.c_str(), file_);
        // Flushed at each event, so the lines written so far survive if the program ends abruptly.
        std::fflush(file_);
    });
}

// The order of the numbers must match what Parse reads for each verb. Plain {} prints a float in
// the shortest form that reads back to the same value.
std::string InputRecorder::Format(uint64_t frame, const InputEvent& ev) {
    switch (ev.kind) {
        case K::Down: return fmt::format("{} down {} {} {}\n", frame, ev.finger, ev.x, ev.y);
        case K::Move: return fmt::format("{} move {} {} {}\n", frame, ev.finger, ev.x, ev.y);
        case K::Up: return fmt::format("{} up {} {} {}\n", frame, ev.finger, ev.x, ev.y);
        case K::Cancel: return fmt::format("{} cancel {}\n", frame, ev.finger);
        case K::Back: return fmt::format("{} back\n", frame);
        case K::Accel: return fmt::format("{} accel {} {} {}\n", frame, ev.x, ev.y, ev.z);
        case K::Screen: return fmt::format("{} screen {} {} {}\n", frame, ev.x, ev.y, ev.z);
        case K::Pause: return fmt::format("{} pause\n", frame);
        case K::Resume: return fmt::format("{} resume\n", frame);
        case K::Quit: return fmt::format("{} quit\n", frame);
    }
    // Reached only for a kind outside the enum.
    return {};
}

}  // namespace eng
