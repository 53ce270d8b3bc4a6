// Content rules of the other tables: chests, the score ladder, the shop, upgrades and texts.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

#include "src/data/content_rules.h"

namespace {
// Tests the shipped tables against the balancing rules and appends a line to `out` for a problem
// it finds, so one run can list many. Where a table has the wrong row count, its check reports
// that alone and returns, because the later steps index fixed rows or divide by the rows of a
// tier. The chest, task and shop checks take plain rows; the upgrade and text checks take the
// whole holder, since they also handle absent tables. The templates work for any record with the
// same field names. No table is changed and no state is kept between calls.
constexpr int kFirstItem = 16001;
constexpr int kLastItem = 16018;

// Row ranges fix the tier: rows 0 to 17 are tier 1, rows 18 to 66 tier 2 and later rows tier 3.
// With the 137 rows CheckChestRules insists on, that makes 18, 49 and 70 chests.
int TierOfRow(size_t row) {
    return row < 18 ? 1 : (row < 67 ? 2 : 3);
}

// Copies the six separate columns into an array so that a loop can compare each slot's index with
// itemNumber.
std::array<int32_t, 6> ItemsOf(const ChestData& c) {
    return {c.item1, c.item2, c.item3, c.item4, c.item5, c.item6};
}

// Reports into `out` and carries on, so one row can yield several lines; only an itemNumber out of
// range ends the row early.
void CheckOneChest(size_t row, const ChestData& c, std::vector<std::string>& out) {
    auto bad = [&](std::string_view why) { out.push_back(fmt::format("chest row {}: {}", row, why)); };
    if (c.caseLevel != TierOfRow(row))
        bad(fmt::format("caseLevel {} does not match its row range", c.caseLevel));
    // Equal bounds are accepted as a fixed amount, so 50 and 50 pass, while 0 and 50 do not.
    if (c.coins_min <= 0 || c.coins_max < c.coins_min) bad("coins need 0 < coins_min <= coins_max");
    if (c.gems < 0) bad("negative gems");
    // Without a valid count it is unknown which slots are dealt, so the item checks below would
    // only add misleading lines.
    if (c.itemNumber < 0 || c.itemNumber > 6) return bad("itemNumber outside 0 to 6");
    std::array<int32_t, 6> items = ItemsOf(c);
    for (int i = 0; i < 6; ++i) {
        // With itemNumber 2, item1 and item2 must lie within 16001 to 16018, both ends included,
        // and item3 to item6 must be 0.
        bool dealt = i < c.itemNumber;
        if (dealt && (items[i] < kFirstItem || items[i] > kLastItem))
            bad(fmt::format("item{} {} is not an item", i + 1, items[i]));
        if (!dealt && items[i] != 0) bad(fmt::format("item{} is never dealt; leave it 0", i + 1));
    }
}

// Upgrade arrays are read at every level below the highest, so their lengths must agree.
template <class T>
void CheckUpgradeArrays(std::string_view table, const std::vector<T>& rows, std::vector<std::string>& out) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const T& r = rows[i];
        // The gain array sets the expected length. Three arrays of length 0 agree too, so a row
        // without upgrades passes.
        size_t n = r.upgradeAddAbilityPerLevel.size();
        if (r.upgradePrice.size() != n || r.upgradePatch.size() != n)
            out.push_back(fmt::format(
                "{} row {}: upgradePrice, upgradePatch and upgradeAddAbilityPerLevel differ in length", table,
                i));
        // Equal neighbours pass: 100, 100, 200 is fine, while 100, 90 is reported.
        if (!std::is_sorted(r.upgradePrice.begin(), r.upgradePrice.end()))
            out.push_back(fmt::format("{} row {}: upgrade prices must not fall", table, i));
    }
}

template <class T>
float TotalGain(const T& r) {
    // Sums the gains of all levels, which is what a fully upgraded row adds to its base value. The
    // start value 0.0f keeps the sum a float; an integer 0 would cut off the fraction at each
    // step. An empty array gives 0.
    return std::accumulate(r.upgradeAddAbilityPerLevel.begin(), r.upgradeAddAbilityPerLevel.end(), 0.0f);
}

// Bonus bars fill to twice the fraction, so a bonus beyond 0.5 overflows its bar.
template <class T>
void CheckBonusBars(std::string_view table, const std::vector<T>& rows, std::vector<std::string>& out) {
    for (size_t i = 0; i < rows.size(); ++i) {
        // One gain counts for both coins and score. Coins 0.25 with gains summing to 0.125 reach
        // 0.375 and pass; a base of 0.5 leaves no room for any gain.
        float gain = TotalGain(rows[i]);
        if (rows[i].coins + gain > 0.5f || rows[i].score + gain > 0.5f || rows[i].coins < 0 ||
            rows[i].score < 0)
            out.push_back(fmt::format("{} row {}: coin and score bonus must stay within 0 to 0.5", table, i));
    }
}

// The count is checked first because the code after it reads board 0 directly. Boards 1 to 9 then
// share one set of price rules.
void CheckBoards(const std::vector<SkateData>& boards, std::vector<std::string>& out) {
    if (boards.size() != 10)
        return out.push_back(fmt::format("skate table has {} boards, not 10", boards.size()));
    if (boards[0].price != 0 || boards[0].gems != 0 || boards[0].patch != 0)
        out.push_back("board 0 is the free board");
    for (size_t i = 1; i < boards.size(); ++i) {
        if (boards[i].patch <= 0)
            out.push_back(fmt::format("board {}: every board can be unlocked with pieces", i));
        // Both being 0 is accepted: such a board is had with pieces alone, which the check above
        // requires for boards 1 to 9.
        if (boards[i].price > 0 && boards[i].gems > 0)
            out.push_back(fmt::format("board {}: coins or gems, not both", i));
    }
    CheckUpgradeArrays("skate", boards, out);
    CheckBonusBars("skate", boards, out);
}

// Needs exactly two rows before it reads row 1. Only that row must have a price and pieces; the
// array, bonus and superpower checks cover both rows.
void CheckCharacters(const std::vector<CharacterData>& chars, std::vector<std::string>& out) {
    if (chars.size() != 2)
        return out.push_back(fmt::format("Character table has {} rows, not 2", chars.size()));
    if (chars[1].price <= 0 || chars[1].patch <= 0)
        out.push_back("character 1 is bought with coins or pieces");
    CheckUpgradeArrays("Character", chars, out);
    CheckBonusBars("Character", chars, out);
    for (size_t i = 0; i < chars.size(); ++i)
        if (chars[i].superpower < 0 || chars[i].superpower > 30)
            out.push_back(fmt::format("Character row {}: superpower bar is 0 to 30", i));
}

// Counts placeholders: only {0} and, where allowed, {1} may stand in a mission text.
bool PlaceholdersOk(std::string_view text, bool allowThing) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Ordinary characters are skipped, so a text without braces returns true. CheckTextRules
        // tests separately whether {0} is present.
        if (text[i] != '{' && text[i] != '}') continue;
        // A '}' met here has no opening brace, as a valid placeholder's own '}' is jumped over
        // below. The size test comes before the read of text[i + 2], so a text ending in "{0"
        // fails without reading past its end; "{12}" fails because '2' stands where '}' must be.
        if (text[i] == '}' || i + 2 >= text.size() || text[i + 2] != '}') return false;
        if (text[i + 1] != '0' && !(allowThing && text[i + 1] == '1')) return false;
        // Moves to the closing brace; the loop's own ++i then steps past it.
        i += 2;
    }
    return true;
}
}  // namespace

// The exact row count also guarantees that no tier is empty, so the averages below never divide by
// 0.
void CheckChestRules(const std::vector<ChestData>& chests, std::vector<std::string>& out) {
    if (chests.size() != static_cast<size_t>(content::kChestRows))
        return out.push_back(
            fmt::format("chest table has {} rows, not {}", chests.size(), content::kChestRows));
    // Indexed by tier 1 to 3; slot 0 stays unused.
    std::array<double, 4> coinSum{}, count{}, withGems{};
    for (size_t r = 0; r < chests.size(); ++r) {
        CheckOneChest(r, chests[r], out);
        // The tier comes from the row and not from caseLevel, so a wrong caseLevel is reported
        // once and doesn't distort the averages.
        int t = TierOfRow(r);
        // A chest counts with the midpoint of its range: 100 to 201 adds 150.5, the half kept by
        // dividing by 2.0.
        coinSum[t] += (chests[r].coins_min + chests[r].coins_max) / 2.0;
        count[t] += 1;
        withGems[t] += chests[r].gems > 0;
    }
    // Compares average coins per chest, since the tiers differ in size. Equal averages are
    // reported too.
    if (coinSum[1] / count[1] >= coinSum[2] / count[2] || coinSum[2] / count[2] >= coinSum[3] / count[3])
        out.push_back("chest coins must rise with the chest level");
    if (withGems[1] > 0) out.push_back("level 1 chests hold no gems");
    if (withGems[2] < 1 || withGems[2] >= count[2]) out.push_back("some, not all, level 2 chests hold gems");
    // Exactly half isn't enough: of 70 chests, 35 with gems fail and 36 pass.
    if (withGems[3] * 2 <= count[3]) out.push_back("most level 3 chests hold gems");
}

// Walks the ladder once, comparing a row with its neighbours. Rows with the same `pic` form one
// building, so the row order carries meaning.
void CheckTaskRules(const std::vector<TaskData>& steps, std::vector<std::string>& out) {
    if (steps.empty()) return out.push_back("task table is empty");
    if (steps.front().multiplyScore != 1.0f || steps.front().progress != 0)
        out.push_back("the ladder starts at 0 % with multiplier 1");
    // Carried across buildings, so the price climbs over the whole ladder. Starting at 0, it also
    // forces the first price to be positive.
    int lastPaid = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const TaskData& s = steps[i];
        bool firstOfBuilding = i == 0 || steps[i - 1].pic != s.pic;
        // The expected number is 1 for row 0 and otherwise the previous one plus 1, so pics 1, 1,
        // 2, 3 pass while 1, 1, 3 is reported.
        if (firstOfBuilding && (s.pic != (i == 0 ? 1 : steps[i - 1].pic + 1) || s.progress != 0))
            out.push_back(fmt::format("task row {}: buildings go 1, 2, 3, each from 0 %", i));
        // Within a building, 0, 40, 100 passes; a repeated value or another row after 100 is
        // reported.
        if (!firstOfBuilding && (steps[i - 1].progress == 100 || s.progress <= steps[i - 1].progress))
            out.push_back(fmt::format("task row {}: progress must rise and stop at 100", i));
        bool lastOfBuilding = i + 1 == steps.size() || steps[i + 1].pic != s.pic;
        if (lastOfBuilding && s.progress != 100)
            out.push_back(fmt::format("task row {}: a building ends with progress 100", i));
        if (i > 0 && s.multiplyScore < steps[i - 1].multiplyScore)
            out.push_back(fmt::format("task row {}: multiplier falls", i));
        // A row at 100 is exempt and leaves lastPaid alone. After prices 500 and 800 and a
        // finished row, the next building must start above 800.
        if (s.progress < 100 && s.price <= lastPaid)
            out.push_back(fmt::format("task row {}: price must rise", i));
        if (s.progress < 100) lastPaid = s.price;
    }
    // Since the row checks demand 1, 2, 3 without gaps, the last number alone gives the count.
    if (steps.back().pic != 3) out.push_back("the ladder has three buildings");
}

// Rows are told apart by position, so the count must be 13 before rows 2 to 12 are read. Inserting
// or moving a row changes which rule applies to it.
void CheckShopRules(const std::vector<ItemShopData>& shop, std::vector<std::string>& out) {
    if (shop.size() != 13)
        return out.push_back(fmt::format("itemshop table has {} rows, not 13", shop.size()));
    for (size_t r = 2; r <= 8; ++r)
        if (shop[r].gems <= 0) out.push_back(fmt::format("itemshop row {}: an offer needs a price", r));
    for (size_t r = 9; r <= 12; ++r) {
        const ItemShopData& s = shop[r];
        if (s.upgradePrice.empty() || s.upgradePrice.size() != s.upgradeTime.size())
            out.push_back(fmt::format("itemshop row {}: upgradePrice and upgradeTime need equal length", r));
        if (!std::is_sorted(s.upgradePrice.begin(), s.upgradePrice.end()) ||
            !std::is_sorted(s.upgradeTime.begin(), s.upgradeTime.end()))
            out.push_back(fmt::format("itemshop row {}: prices and times must rise", r));
    }
}

void CheckUpgradeRules(const CSVData& data, std::vector<std::string>& out) {
    if (data.characterData)
        CheckCharacters(*data.characterData, out);
    else
        out.push_back("Character table missing");
    if (data.skateData)
        CheckBoards(*data.skateData, out);
    else
        out.push_back("skate table missing");
    // Row gives null both for an absent table and for a missing row, so one test covers both
    // before the pointer is used.
    const SuperPowerData* power = CSVData::Row(data.superPowerData, 0);
    if (!power)
        out.push_back("superpower table needs row 0");
    else if (power->superpower <= 0 || power->superpower + TotalGain(*power) > 30)
        out.push_back("super power seconds must be 1 to 30");
    const UAVAData* drone = CSVData::Row(data.uavaData, 0);
    if (!drone)
        out.push_back("uava table needs row 0");
    else if (drone->ammo <= 0 || drone->ammo + TotalGain(*drone) > 30)
        out.push_back("drone shots must be 1 to 30");
    // These arrays are checked in all rows, while the limits above look only at row 0.
    if (data.superPowerData) CheckUpgradeArrays("superpower", *data.superPowerData, out);
    if (data.uavaData) CheckUpgradeArrays("uava", *data.uavaData, out);
    if (data.uavbData) CheckUpgradeArrays("uavb", *data.uavbData, out);
}

void CheckTextRules(const CSVData& data, std::vector<std::string>& out) {
    if (!data.missionDescData || data.missionDescData->size() != 18)
        out.push_back("missionDesc needs one row per mission kind 1 to 18");
    else
        for (size_t i = 0; i < data.missionDescData->size(); ++i) {
            const std::string& text = (*data.missionDescData)[i].en;
            bool counted = i < 14;  // kinds 15 to 18 only ask for a start item to be used
            // Row 0 is mission kind 1, the one text that may hold {1}. Doubled braces in the
            // format string print as single ones.
            if (text.empty() || !PlaceholdersOk(text, i == 0) ||
                (counted && text.find("{0}") == std::string::npos))
                out.push_back(
                    fmt::format("missionDesc row {}: text needs {{0}} (and {{1}} only for collecting)", i));
        }
    if (!data.patchData || data.patchData->size() != 5)
        out.push_back("patch table needs the five collectable things");
    else
        for (size_t i = 0; i < 5; ++i)
            if ((*data.patchData)[i].name.empty()) out.push_back(fmt::format("patch row {}: no name", i));
    const std::vector<int32_t>* endless = data.EndlessModes();
    if (!endless) return out.push_back("endlessmode table needs row 0");
    int ordinary = 0;
    // Counts list entries, not different ids: 5, 5 gives 2 and passes, while 110, 120, 5 gives 1
    // and is reported.
    for (int id : *endless) {
        if (!content::IsRunningSegment(id) || id == content::kTutorialCourse)
            out.push_back(fmt::format("endless segment {} is not allowed", id));
        ordinary += id != content::kSlope && id != content::kHighBuilding;
    }
    if (ordinary < 2) out.push_back("endless list needs two segments besides slope and tall building");
}
