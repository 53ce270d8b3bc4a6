// The host the game runs beside (on a phone, the app's activity): the calls the game makes
// into it and the one call it makes back. Three backends:
//   NullHost      every call does nothing and answers its default (no host at all);
//   DesktopHost   a desktop player's host: a login-day cycle kept by the local calendar and
//                 stored in the data folder; rating and more-games log what they would open;
//                 no rewarded videos, no notifications, no analytics service;
//   ScriptedHost  for tests and tools (--host FILE): fixed answers, a rewarded video that
//                 finishes a set number of frames after it starts, every call logged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Host {
public:
    virtual ~Host() = default;

    virtual bool IsConnectServer() = 0;
    virtual int GetLoginDay() = 0;
    virtual void OnGetBonus() = 0;
    virtual void MoreGames() = 0;
    virtual void Rate() = 0;
    virtual void HideLoading() = 0;
    virtual void SetAlarm(bool hasUnOpenBox, int boxOpenTime, int nextDayMin, int saleNearMin) = 0;
    virtual void FlurryLog(const std::string& event, const std::string& key, const std::string& value) = 0;
    virtual void FlurryLogEvent(const std::string& event) = 0;
    virtual bool CanOvantAdsOnThisVersion() = 0;
    virtual bool IsOvantAdReady() = 0;
    virtual void PlayOvantAds() = 0;
    // Once per frame from the bridge; `frame` is the engine's frame count.
    virtual void Tick(uint64_t frame) { (void)frame; }

    // How the host calls back into the game: a method name and its one string argument
    // ("FinishOvantAd"). Set by the bridge.
    std::function<void(const std::string& method, const std::string& arg)> callGame;
    // The engine's frame count now (set by the bridge); unset reads as the last ticked frame.
    std::function<uint64_t()> frameNow;
};

class NullHost final : public Host {
public:
    bool IsConnectServer() override { return false; }
    int GetLoginDay() override { return -1; }
    void OnGetBonus() override {}
    void MoreGames() override {}
    void Rate() override {}
    void HideLoading() override {}
    void SetAlarm(bool, int, int, int) override {}
    void FlurryLog(const std::string&, const std::string&, const std::string&) override {}
    void FlurryLogEvent(const std::string&) override {}
    bool CanOvantAdsOnThisVersion() override { return false; }
    bool IsOvantAdReady() override { return false; }
    void PlayOvantAds() override {}
};

// The seven-day login cycle of a desktop player. A day's reward is due once per calendar day:
// day 0 on the first day, the next day of the cycle when the last reward was paid yesterday,
// day 0 again after a missed day. Nothing is due on a day already paid, nor while the calendar
// reads earlier than the last paid day (a clock turned back earns nothing twice).
class DesktopHost final : public Host {
public:
    // Days since 1970-01-01 of the local calendar's today.
    using Clock = std::function<int64_t()>;

    // `folder`: where "host_login.json" is kept (the data folder); empty keeps nothing.
    explicit DesktopHost(std::string folder, Clock today = LocalToday);

    bool IsConnectServer() override { return true; }
    int GetLoginDay() override;
    void OnGetBonus() override;
    void MoreGames() override;
    void Rate() override;
    void HideLoading() override {}
    void SetAlarm(bool hasUnOpenBox, int boxOpenTime, int nextDayMin, int saleNearMin) override;
    void FlurryLog(const std::string&, const std::string&, const std::string&) override {}
    void FlurryLogEvent(const std::string&) override {}
    bool CanOvantAdsOnThisVersion() override { return false; }
    bool IsOvantAdReady() override { return false; }
    void PlayOvantAds() override;

    static int64_t LocalToday();
    std::string filePath() const;

private:
    void Read();
    bool Write() const;
    std::string folder_;
    Clock today_;
    bool read_ = false;
    int64_t lastPaidDate_ = INT64_MIN;  // none yet
    int lastPaidDay_ = -1;
};

class ScriptedHost final : public Host {
public:
    struct Answers {
        bool isConnectServer = false;
        int loginDay = -1;
        bool canOvantAds = false;
        bool isOvantAdReady = false;
        int videoFrames = 60;  // frames from PlayOvantAds to FinishOvantAd; negative: never finishes
    };

    explicit ScriptedHost(Answers a) : answers_(a) {}
    // Reads a JSON object of answers (keys as in the README); false with a one-line error.
    static std::unique_ptr<ScriptedHost> Load(const std::string& path, std::string& error);
    static std::unique_ptr<ScriptedHost> Parse(const std::string& jsonText, std::string& error);

    bool IsConnectServer() override;
    int GetLoginDay() override;
    void OnGetBonus() override;
    void MoreGames() override;
    void Rate() override;
    void HideLoading() override;
    void SetAlarm(bool hasUnOpenBox, int boxOpenTime, int nextDayMin, int saleNearMin) override;
    void FlurryLog(const std::string& event, const std::string& key, const std::string& value) override;
    void FlurryLogEvent(const std::string& event) override;
    bool CanOvantAdsOnThisVersion() override;
    bool IsOvantAdReady() override;
    void PlayOvantAds() override;
    void Tick(uint64_t frame) override;

    // Every call so far, as logged ("GetLoginDay() -> 3"), oldest first.
    const std::vector<std::string>& calls() const { return calls_; }
    bool videoPlaying() const { return videoPlaying_; }

private:
    void Note(std::string line);
    Answers answers_;
    std::vector<std::string> calls_;
    bool videoPlaying_ = false;
    uint64_t videoStart_ = 0;
    uint64_t lastFrame_ = 0;
    bool paidToday_ = false;
};
