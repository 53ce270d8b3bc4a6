// The host backends: the desktop player's and the scripted one of tests and tools.
#include "src/host/host.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

using nlohmann::json;

// ---- desktop ----

DesktopHost::DesktopHost(std::string folder, Clock today) : folder_(std::move(folder)), today_(std::move(today)) {}

// Counts calendar dates, not elapsed hours. The local date is turned into a day number as a plain
// date, so neighbouring dates differ by exactly one even when a clock change makes a day 23 or 25
// hours long.
int64_t DesktopHost::LocalToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0. For 2 January 1970 they hold 70 and 0, which
    // gives 1970-01-02 and a result of 1.
    year_month_day ymd{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                       day{static_cast<unsigned>(local.tm_mday)}};
    return sys_days{ymd}.time_since_epoch().count();
}

// An empty result means that nothing is stored; Read and Write both test for it before touching
// the disk.
std::string DesktopHost::filePath() const {
    return folder_.empty() ? std::string() : (std::filesystem::path(folder_) / "host_login.json").string();
}

void DesktopHost::Read() {
    if (read_) return;
    // Set before the early returns, so a missing or unreadable file is tried once and not on each
    // login query. From then on the fields in memory count.
    read_ = true;
    std::string path = filePath();
    if (path.empty()) return;
    std::ifstream in(path);
    if (!in) return;  // a first day
    // The false argument turns parse exceptions off; bad text comes back as a discarded value,
    // tested next.
    json j = json::parse(in, nullptr, false);
    // The order matters: the object test guards the key lookups, and the integer tests guard the
    // get calls below. On failure both fields keep their "none yet" values.
    if (j.is_discarded() || !j.is_object() || !j.contains("lastPaidDate") || !j.contains("lastPaidDay") ||
        !j["lastPaidDate"].is_number_integer() || !j["lastPaidDay"].is_number_integer()) {
        eng::Log::Warning("Login days: {} is not readable; the cycle starts again", path);
        return;
    }
    lastPaidDate_ = j["lastPaidDate"].get<int64_t>();
    lastPaidDay_ = j["lastPaidDay"].get<int>();
    // A day outside the cycle counts as never paid, so GetLoginDay answers 0 whatever date was
    // stored.
    if (lastPaidDay_ < 0 || lastPaidDay_ > 6) lastPaidDay_ = -1;
}

bool DesktopHost::Write() const {
    std::string path = filePath();
    if (path.empty()) return false;
    std::error_code ec;
    // The error code is not looked at here: if the folder cannot be made, opening the file below
    // fails and is reported there.
    std::filesystem::create_directories(folder_, ec);
    // Written beside and renamed over, so a crash mid-write leaves the old cycle.
    std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the rename, so the finished file is what gets
        // moved.
        std::ofstream out(tmp, std::ios::trunc);
        out << json{{"lastPaidDate", lastPaidDate_}, {"lastPaidDay", lastPaidDay_}}.dump() << "\n";
        // A failed open also ends up here, since the stream then stays in its failed state through
        // the write and the flush.
        if (!out.flush()) {
            eng::Log::Warning("Login days: cannot write {}", tmp);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) eng::Log::Warning("Login days: cannot write {}: {}", path, ec.message());
    return !ec;
}

// Only works out the day; OnGetBonus is what moves the cycle on. With day 2 paid on date 100, date
// 100 gives -1, date 101 gives 3 and date 102 gives 0. With day 6 paid, the next date wraps round
// to 0.
int DesktopHost::GetLoginDay() {
    Read();
    int64_t today = today_();
    // Comes before the date tests, because without a valid paid day the stored date means nothing.
    if (lastPaidDay_ < 0) return 0;
    if (today <= lastPaidDate_) return -1;
    if (today == lastPaidDate_ + 1) return (lastPaidDay_ + 1) % 7;
    return 0;
}

void DesktopHost::OnGetBonus() {
    // The day is worked out again from the stored pair, so this must run before either field
    // changes.
    int day = GetLoginDay();
    if (day < 0) return;  // nothing was due: paying twice must not move the cycle on
    lastPaidDate_ = today_();
    lastPaidDay_ = day;
    // A failed write just logs a warning. The pair in memory still stops a second payment for as
    // long as this host lives.
    Write();
}

void DesktopHost::MoreGames() {
    eng::Log::Info("Host: MoreGames would open the store's page of more games by this developer");
}

void DesktopHost::Rate() {
    eng::Log::Info("Host: Rate would open this game's rating page in the store");
}

void DesktopHost::SetAlarm(bool hasUnOpenBox, int boxOpenTime, int nextDayMin, int saleNearMin) {
    eng::Log::Info("Host: setAlarm({}, {}, {}, {}): the desktop shows no notifications", hasUnOpenBox, boxOpenTime,
                   nextDayMin, saleNearMin);
}

void DesktopHost::PlayOvantAds() {
    eng::Log::Info("Host: PlayOvantAds: the desktop has no rewarded videos");
}

// ---- scripted ----

std::unique_ptr<ScriptedHost> ScriptedHost::Parse(const std::string& text, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    // Starts from the struct's defaults, so a key left out of the text keeps its default, such as
    // 60 for videoFrames.
    Answers a;
    // Pairs a JSON key with the field it fills. A new yes-or-no answer needs a field in Answers
    // and an entry in the list below.
    struct BoolKey {
        const char* key;
        bool* out;
    };
    struct IntKey {
        const char* key;
        int* out;
    };
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (BoolKey k : {BoolKey{"IsConnectServer", &a.isConnectServer}, BoolKey{"CanOvantAdsOnThisVersion", &a.canOvantAds},
                          BoolKey{"IsOvantAdReady", &a.isOvantAdReady}})
            if (key == k.key) {
                if (!value.is_boolean()) {
                    error = "\"" + key + "\" should be true or false";
                    return nullptr;
                }
                *k.out = value.get<bool>();
                known = true;
            }
        for (IntKey k : {IntKey{"GetLoginDay", &a.loginDay}, IntKey{"videoFrames", &a.videoFrames}})
            if (key == k.key) {
                // The limits are tested on the 64-bit value, before get<int>() narrows it. A
                // number written as 3.0 is refused, since it parses as floating point.
                if (!value.is_number_integer() || value.get<int64_t>() < -1000000 || value.get<int64_t>() > 1000000) {
                    error = "\"" + key + "\" should be a whole number";
                    return nullptr;
                }
                *k.out = value.get<int>();
                known = true;
            }
        // An unknown key is an error, so a misspelt one cannot quietly leave a default in force.
        if (!known) {
            error = "unknown key \"" + key + "\"";
            return nullptr;
        }
    }
    // Runs after the loop and tests the upper end only: a negative day passes and is handed to the
    // game as it stands.
    if (a.loginDay > 6) {
        error = "\"GetLoginDay\" should be a day from 0 to 6, or negative for none";
        return nullptr;
    }
    return std::make_unique<ScriptedHost>(a);
}

std::unique_ptr<ScriptedHost> ScriptedHost::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the host file '" + path + "'";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto host = Parse(ss.str(), error);
    // Parse knows nothing of the file, so its message gets the path put in front here.
    if (!host) error = "host file '" + path + "': " + error;
    return host;
}

void ScriptedHost::Note(std::string line) {
    // Logged before the move below, which gives the text away.
    eng::Log::Info("Host call: {}", line);
    calls_.push_back(std::move(line));
}

bool ScriptedHost::IsConnectServer() {
    Note(fmt::format("IsConnectServer() -> {}", answers_.isConnectServer));
    return answers_.isConnectServer;
}

int ScriptedHost::GetLoginDay() {
    // There is no calendar here: once OnGetBonus has run, the answer stays -1 for the rest of this
    // host's life.
    int day = paidToday_ ? -1 : answers_.loginDay;
    Note(fmt::format("GetLoginDay() -> {}", day));
    return day;
}

void ScriptedHost::OnGetBonus() {
    paidToday_ = true;  // the day's reward is paid: no login day is due any more
    Note("OnGetBonus()");
}

void ScriptedHost::MoreGames() { Note("MoreGames()"); }
void ScriptedHost::Rate() { Note("Rate()"); }
void ScriptedHost::HideLoading() { Note("hideLoading()"); }

void ScriptedHost::SetAlarm(bool hasUnOpenBox, int boxOpenTime, int nextDayMin, int saleNearMin) {
    Note(fmt::format("setAlarm({}, {}, {}, {})", hasUnOpenBox, boxOpenTime, nextDayMin, saleNearMin));
}

void ScriptedHost::FlurryLog(const std::string& event, const std::string& key, const std::string& value) {
    Note(fmt::format("flurryLog(\"{}\", \"{}\", \"{}\")", event, key, value));
}

void ScriptedHost::FlurryLogEvent(const std::string& event) { Note(fmt::format("flurryLogEvent(\"{}\")", event)); }

bool ScriptedHost::CanOvantAdsOnThisVersion() {
    Note(fmt::format("CanOvantAdsOnThisVersion() -> {}", answers_.canOvantAds));
    return answers_.canOvantAds;
}

bool ScriptedHost::IsOvantAdReady() {
    // A running video counts as not ready. When it finishes, the scripted answer applies again, so
    // videos can be played one after another.
    bool ready = answers_.isOvantAdReady && !videoPlaying_;
    Note(fmt::format("IsOvantAdReady() -> {}", ready));
    return ready;
}

void ScriptedHost::PlayOvantAds() {
    // Tested before readiness, so a second request neither restarts the countdown nor changes the
    // finishing frame.
    if (videoPlaying_) {
        Note("PlayOvantAds(): a video is playing already");
        return;
    }
    if (!answers_.isOvantAdReady) {
        Note("PlayOvantAds(): no video is ready");
        return;
    }
    videoPlaying_ = true;
    // The bridge's hook gives the current frame, while lastFrame_ can lag behind if this runs
    // before the frame's Tick.
    videoStart_ = frameNow ? frameNow() : lastFrame_;
    Note(answers_.videoFrames < 0 ? std::string("PlayOvantAds(): the video will not finish")
                                  : fmt::format("PlayOvantAds(): finishes at frame {}", videoStart_ + static_cast<uint64_t>(answers_.videoFrames)));
}

void ScriptedHost::Tick(uint64_t frame) {
    // Stored even with no video running, because PlayOvantAds falls back on it when frameNow is
    // unset.
    lastFrame_ = frame;
    // The negative case must leave before the cast below: -1 would wrap round, and a video started
    // at frame 120 would count as due from frame 119.
    if (!videoPlaying_ || answers_.videoFrames < 0) return;
    // Started at frame 120 with 60 frames, the video finishes on the first tick at 180 or later,
    // so a skipped frame number does no harm. With 0 frames it ends on the next tick.
    if (frame < videoStart_ + static_cast<uint64_t>(answers_.videoFrames)) return;
    // Cleared before the callback, so code reached through callGame already sees the video as over
    // and can start another.
    videoPlaying_ = false;
    Note(fmt::format("FinishOvantAd at frame {}", frame));
    // The hook is empty once the bridge is gone; the finish is then noted and goes no further.
    if (callGame) callGame("FinishOvantAd", "");
}
