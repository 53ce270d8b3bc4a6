// Content rules of the level table: levels, speeds, segments, missions, chests and rewards.
#include "src/data/content_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>

namespace {
// Mission kinds by their table value (the run's GameMissionID).
enum Kind : int {
    CollectThings = 1,
    SuccessBuilding = 3,
    ShootTarget = 7,
    CollectCoins = 6,
    GetScore = 8,
    UseOneSuperLive = 15,
    UseDoubleScore = 18
};

// Kinds 2 and 5 are the gaps in 1 to 18; CheckKindsCovered skips them for the same reason.
bool Completable(int kind) {
    return kind == 1 || kind == 3 || kind == 4 || (kind >= 6 && kind <= 18);
}
// Counted kinds are the completable ones below 15. Only these have their targets checked.
bool HasProgress(int kind) {
    return Completable(kind) && kind < UseOneSuperLive;
}
bool IsStartItemKind(int kind) {
    return kind >= UseOneSuperLive && kind <= UseDoubleScore;
}

struct Mission {
    int kind, need, target;
};

// Keeps the table's order, which matters because CheckMissionKinds compares each mission with the
// one before it.
std::array<Mission, 3> MissionsOf(const MissionData& m) {
    return {Mission{m.mission1, m.mission1_need, m.star1_number},
            Mission{m.mission2, m.mission2_need, m.star2_number},
            Mission{m.mission3, m.mission3_need, m.star3_number}};
}

bool Holds(const std::vector<int32_t>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Chest tier by its row range: 1 for rows 0-17, 2 for 18-66, 3 for 67-136, 0 outside.
int TierOfRow(int row) {
    if (row < 0 || row >= content::kChestRows) return 0;
    return row < 18 ? 1 : (row < 67 ? 2 : 3);
}

void CheckSegments(int level, const MissionData& m, std::vector<std::string>& out) {
    bool flight = m.scene != 1;
    if (m.mode.empty()) out.push_back(fmt::format("level {}: empty mode list", level));
    int ordinary = 0;
    for (int id : m.mode) {
        bool ok = flight ? content::IsFlightSegment(id) : content::IsRunningSegment(id);
        if (!ok)
            out.push_back(fmt::format("level {}: segment {} is not a {} segment", level, id,
                                      flight ? "flight" : "running"));
        // Counts the entries other than slope and tall building. A list of slope, 3 and tall
        // building gives 1, which is reported from level 6 on.
        ordinary += (id != content::kSlope && id != content::kHighBuilding);
    }
    // From level 6 on the list is drawn at random, and slope and tall building can be refused.
    if (level >= 6 && ordinary < 2)
        out.push_back(
            fmt::format("level {}: a random list needs two segments besides slope and tall building", level));
    if (flight && level <= 7)
        out.push_back(fmt::format("level {}: no flight level among levels 1 to 7", level));
}

void CheckMissionKinds(int level, const MissionData& m, const CSVData& data, std::vector<std::string>& out) {
    std::array<Mission, 3> ms = MissionsOf(m);
    bool flight = m.scene != 1;
    for (size_t k = 0; k < ms.size(); ++k) {
        const Mission& x = ms[k];
        // Adds the level and mission to each message. The checks below don't exclude one another,
        // so one mission can be reported several times.
        auto bad = [&](std::string_view why) {
            out.push_back(fmt::format("level {} mission {}: {}", level, k + 1, why));
        };
        if (!Completable(x.kind)) bad(fmt::format("kind {} can never complete", x.kind));
        // For collect missions `need` is the id of the thing to gather and must be found in the
        // patch table.
        if (x.kind == CollectThings && !data.Patch(x.need))
            bad(fmt::format("need {} names no collectable thing", x.need));
        if (x.kind != CollectThings && x.need != 0) bad("only collect missions have a need");
        if (x.kind == ShootTarget && !Holds(m.mode, content::kShootPattern))
            bad("shooting without the shooting pattern");
        if (x.kind == SuccessBuilding && !Holds(m.mode, content::kHighBuilding))
            bad("building mission without a tall building");
        if (flight && x.kind != CollectCoins && x.kind != GetScore)
            bad("a flight level can only ask for coins or score");
        if (IsStartItemKind(x.kind) && (level == 1 || level == 5 || flight))
            bad("no start items are offered in this level");
        if (HasProgress(x.kind) && x.target < 1) bad("a counted mission needs a target of 1 or more");
        // A third of the same kind as the one before measures from its target: equal targets
        // would divide by zero, so no two missions in a row ask for the same number.
        int previous = k == 0 ? 0 : ms[k - 1].target;
        // This holds across different kinds too: 100 coins followed by a score of 100 is reported.
        if (k > 0 && HasProgress(x.kind) && x.target == previous)
            bad("target equals the previous mission's target");
        // Equal targets of the same kind break both rules: 100 coins twice gives two messages, 100
        // and then 80 only this one.
        if (k > 0 && x.kind == ms[k - 1].kind && HasProgress(x.kind) && x.target <= previous)
            bad("a repeated kind must ask for more than the mission before");
    }
}

// Reads the first five levels without a size check, so it may run only after CheckMissionRules has
// confirmed the level count.
void CheckTeachingLevels(const std::vector<MissionData>& levels, std::vector<std::string>& out) {
    const MissionData& one = levels[0];
    if (one.scene != 1 || one.mode.empty() || one.mode[0] != content::kTutorialCourse ||
        !Holds(one.mode, content::kShootPattern))
        out.push_back("level 1: the tutorial runs the lesson course first and then the shooting pattern");
    for (size_t i = 0; i < 5; ++i)
        if (levels[i].scene != 1)
            out.push_back(fmt::format("level {}: teaching levels run on the street", i + 1));
    // Level 1 must contain the shooting pattern, yet no mission before level 5 may ask for
    // shooting.
    for (size_t i = 0; i < 4; ++i)
        for (const Mission& x : MissionsOf(levels[i]))
            if (x.kind == ShootTarget)
                out.push_back(fmt::format("level {}: the first shooting mission is level 5's", i + 1));
    if (levels[4].mission1 != ShootTarget)
        out.push_back("level 5: the first mission is the shooting mission");
}

void CheckProgression(const std::vector<MissionData>& levels, const CSVData& data,
                      std::vector<std::string>& out) {
    int flights = 0, lastTier = 1;
    for (size_t i = 0; i < levels.size(); ++i) {
        const MissionData& m = levels[i];
        int level = static_cast<int>(i) + 1;
        flights += m.scene != 1;
        if (m.basicSpeed < 9.0f || m.basicSpeed > 16.5f)
            out.push_back(fmt::format("level {}: speed {} outside 9 to 16.5", level, m.basicSpeed));
        // Equal speeds in a row are fine. Comparing neighbours is enough to show that the whole
        // list never falls.
        if (i > 0 && m.basicSpeed < levels[i - 1].basicSpeed)
            out.push_back(fmt::format("level {}: speed falls", level));
        if (m.coins <= 0 || (i > 0 && m.coins < levels[i - 1].coins))
            out.push_back(fmt::format("level {}: coin reward must be positive and not fall", level));
        // Chest ids begin at 12001 for row 0, so 12019 is row 18 and tier 2, and 12068 is row 67
        // and tier 3. An id outside the rows gives tier 0.
        int tier = TierOfRow(m.chest - 12001);
        if (tier == 0 || !data.Chest(m.chest))
            out.push_back(fmt::format("level {}: chest {} does not exist", level, m.chest));
        else if (tier < lastTier)
            out.push_back(fmt::format("level {}: chest tier falls", level));
        // Keeps the highest tier so far, so one low chest doesn't lower the bar: tiers 1, 2, 1, 1
        // report both the third and the fourth level. A chest with tier 0 leaves it unchanged.
        lastTier = std::max(lastTier, tier);
    }
    // The exact comparison works because 9 has an exact float value.
    if (levels.front().basicSpeed != 9.0f || levels.back().basicSpeed < 15.0f)
        out.push_back("speeds must rise from 9 to about 16");
    if (flights < 3) out.push_back("the game needs a few flight levels");
    if (TierOfRow(levels.front().chest - 12001) != 1 || TierOfRow(levels.back().chest - 12001) != 3)
        out.push_back("chests must go from level 1 chests to level 3 chests");
}

// For each counted kind, a level's smallest target is never below what earlier levels asked.
void CheckTargetsRise(const std::vector<MissionData>& levels, std::vector<std::string>& out) {
    // Per kind, the highest of the smallest targets seen so far. A kind not met yet starts at 0,
    // so its first positive target passes.
    std::map<int, int> lowest;
    for (size_t i = 0; i < levels.size(); ++i) {
        std::map<int, int> smallest;
        // Only a level's easiest mission of a kind counts. If a level asks for 100 and 300 coins,
        // its value is 100; a later level whose smallest is 80 is reported, and the bar stays at
        // 100.
        for (const Mission& x : MissionsOf(levels[i]))
            if (HasProgress(x.kind))
                smallest[x.kind] = smallest.count(x.kind) ? std::min(smallest[x.kind], x.target) : x.target;
        for (auto [kind, target] : smallest) {
            if (target < lowest[kind])
                out.push_back(
                    fmt::format("level {}: kind {} asks for less than an earlier level", i + 1, kind));
            lowest[kind] = std::max(lowest[kind], target);
        }
    }
}

void CheckKindsCovered(const std::vector<MissionData>& levels, std::vector<std::string>& out) {
    for (int kind = 1; kind <= 18; ++kind) {
        if (!Completable(kind)) continue;
        bool seen = std::any_of(levels.begin(), levels.end(), [&](const MissionData& m) {
            auto ms = MissionsOf(m);
            return std::any_of(ms.begin(), ms.end(), [&](const Mission& x) { return x.kind == kind; });
        });
        if (!seen) out.push_back(fmt::format("mission kind {} appears in no level", kind));
    }
}
}  // namespace

// The upper end is excluded, so the ids run from 200 to 199 + kFlightPatterns.
bool content::IsFlightSegment(int id) {
    return id >= 200 && id < 200 + kFlightPatterns;
}

// The numbered patterns start at 1 and include the last one; the special segments are accepted by
// their own ids.
bool content::IsRunningSegment(int id) {
    return (id >= 1 && id <= kRunningPatterns) || id == kBridge || id == kSlope || id == kHighBuilding ||
           id == kTutorialCourse || id == kShootPattern;
}

void CheckMissionRules(const CSVData& data, std::vector<std::string>& out) {
    if (!data.missionData) return out.push_back("mission table missing");
    const std::vector<MissionData>& levels = *data.missionData;
    // A wrong count ends the mission checks here, because the ones below index fixed levels and
    // read the first and last entry.
    if (levels.size() != static_cast<size_t>(content::kLevels))
        return out.push_back(
            fmt::format("mission table has {} levels, not {}", levels.size(), content::kLevels));
    for (size_t i = 0; i < levels.size(); ++i) {
        CheckSegments(static_cast<int>(i) + 1, levels[i], out);
        CheckMissionKinds(static_cast<int>(i) + 1, levels[i], data, out);
    }
    CheckTeachingLevels(levels, out);
    CheckProgression(levels, data, out);
    CheckTargetsRise(levels, out);
    CheckKindsCovered(levels, out);
}

// Gathers every broken rule instead of stopping at the first, so an empty result means that none
// was found. A missing mission, chest, task or shop table gives one message in place of its
// checks, and the other tables are still examined.
std::vector<std::string> CheckContentRules(const CSVData& data) {
    std::vector<std::string> out;
    CheckMissionRules(data, out);
    if (data.chestData)
        CheckChestRules(*data.chestData, out);
    else
        out.push_back("chest table missing");
    if (data.taskData)
        CheckTaskRules(*data.taskData, out);
    else
        out.push_back("task table missing");
    if (data.itemShopData)
        CheckShopRules(*data.itemShopData, out);
    else
        out.push_back("itemshop table missing");
    CheckUpgradeRules(data, out);
    CheckTextRules(data, out);
    CheckUtf8Rules(data, out);
    return out;
}

// Decodes one code point per round and checks its value as well as its byte pattern. Empty text is
// valid.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of bytes that follow. A continuation byte in
        // this place, such as 0x80, matches no pattern and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return false;  // bad lead or cut short
        // The mask keeps the lead's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E2 82
        // AC starts with 2, becomes 0x82 after the second byte and 0x20AC after the third.
        uint32_t cp = extra == 0 ? b : b & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        // Rejects values written with more bytes than they need, such as C0 80 for 0, as well as
        // surrogates and anything above the Unicode range.
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

void CheckUtf8Rules(const CSVData& data, std::vector<std::string>& out) {
    // The tables have different row types, so the generic lambda is compiled for each. Tables that
    // were not loaded are skipped here.
    data.ForEachTable([&out](const auto& table) {
        if (table) CheckUtf8Rows(*table, out);
    });
}
