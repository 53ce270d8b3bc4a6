// The fourteen table records: their column lists, paths, loaders and checks.
#include "src/data/tables.h"

#include <fmt/format.h>

#include <array>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"

namespace {
// The loader every table shares: read, check, log the row count.
template <class T>
std::optional<std::vector<T>> LoadTable(std::string* failure) {
    // Info() and CheckData() are looked up by name on T, so a new table needs both as static
    // members before this loader will compile for it.
    const TableInfo& info = T::Info();
    std::string path = eng::Application::ContentFile(std::string(info.path));
    // Declared outside the try because it is used after it. Three outcomes follow: an exception
    // for bad data, none for a file that yields no text, or an array that may still have no
    // records.
    std::optional<std::vector<T>> rows;
    try {
        rows = CSVReader::GetObects<T>(path);
    } catch (const CSVError& e) {
        // The reader's message goes out unchanged, and the place follows as a separate entry
        // because what() holds neither line nor field.
        eng::Log::Error("{}", e.what());
        eng::Log::Info("  in {} line {} {}", path, e.line, e.field);
        if (failure) *failure = e.line > 0 ? fmt::format("{}:{}: {}", path, e.line, e.what()) : e.what();
        return std::nullopt;
    }
    // GetObects has already logged this case, so only the caller's text is filled in here.
    if (!rows) {
        if (failure) *failure = path + " File is empty!";
        return std::nullopt;
    }
    // A failing check has already logged its reason and stored it in failure through Reject. Only
    // the table-wide error text is added to the log, and writing failure again here would replace
    // the precise reason.
    if (!T::CheckData(*rows, failure)) {
        eng::Log::Error("{}", info.error);
        return std::nullopt;
    }
    // The count leaves out the header: a file of one header line and 20 data lines logs 20, and a
    // header alone logs 0.
    eng::Log::Info("{}{}", info.done, rows->size());
    // No rows at all is almost always a damaged file (line ends of lone carriage returns, say).
    if (rows->empty()) eng::Log::Warning("{} loaded no rows", path);
    return rows;
}

// Reports a rejected table: logged, and handed to the caller when it asked.
bool Reject(std::string* failure, const std::string& why) {
    // Always returns false, so a check can report and fail in one return statement. The log entry
    // is written even when failure is null.
    eng::Log::Error("{}", why);
    if (failure) *failure = why;
    return false;
}

// The check for tables without rules of their own. It accepts an empty array too, so for these
// tables the loader's warning is the only sign that no rows came in. failure is left untouched.
template <class T>
bool AcceptAll(const std::vector<T>&, std::string*) {
    return true;
}
}  // namespace

// clang-format off
#define FIELD(Type, member) FieldDesc<Type>{#member, &Type::member}
// clang-format on

#define TABLE(Type, file, errorText)                                                                         \
    const TableInfo& Type::Info() {                                                                          \
        static const TableInfo info{#Type, "Assets/csv/" file, "Read " #Type " Over!  Count : ", errorText}; \
        return info;                                                                                         \
    }                                                                                                        \
    std::optional<std::vector<Type>> Type::LoadData(std::string* failure) {                                  \
        return LoadTable<Type>(failure);                                                                     \
    }

// Each line defines Info() and LoadData() for one record type. The file and error arguments must
// be string literals, since the path is joined to "Assets/csv/" by the preprocessor and compiler:
// "task.csv" becomes "Assets/csv/task.csv". Keep the letter case of the names, as in
// "Character.csv", because some file systems tell them apart.
TABLE(TaskData, "task.csv", "Read Task Data Error!")
TABLE(ItemShopData, "itemshop.csv", "Read ItemShopData Error!")
TABLE(CharacterData, "Character.csv", "Read CharacterData Error!")
TABLE(SkateData, "skate.csv", "Read SkateData Error!")
TABLE(SuperPowerData, "superpower.csv", "Read SuperPowerData Error!")
TABLE(UAVAData, "uava.csv", "Read UAVAData Error!")
TABLE(UAVBData, "uavb.csv", "Read UAVBData Error!")
TABLE(ChestData, "chest.csv", "Read ChestData Error!")
TABLE(DailyTaskData, "dailytask.csv", "Read DailyTaskData Error!")
TABLE(MissionData, "mission.csv", "Read MissionData Error!")
TABLE(SecretBoxData, "secretbox.csv", "Read SecretBoxData Error!")
TABLE(MissionDescData, "missionDesc.csv", "Read MissionDescData Error!")
TABLE(PatchData, "patch.csv", "Read PatchData Error!")
TABLE(EndlessModeData, "endlessmode.csv", "Read EndlessModeData Error!")

std::span<const FieldDesc<TaskData>> TaskData::Fields() {
    // The array must be static: the returned span and the pointers that BindHeader collects refer
    // to its elements long after this function returns. FIELD takes the column name from the
    // member's spelling, so renaming a member also changes the header name that the file must use.
    static const std::array fields{FIELD(TaskData, pic), FIELD(TaskData, progress), FIELD(TaskData, price),
                                   FIELD(TaskData, multiplyScore), FIELD(TaskData, chest)};
    return fields;
}

std::span<const FieldDesc<ItemShopData>> ItemShopData::Fields() {
    // Columns are matched by name, so their order in the file is free. The two list columns need
    // quotes in the file: "100,200,300" in quotes is one cell and becomes three integers, while
    // without quotes it would be split into three cells.
    static const std::array fields{FIELD(ItemShopData, name),        FIELD(ItemShopData, gems),
                                   FIELD(ItemShopData, desc),        FIELD(ItemShopData, upgradePrice),
                                   FIELD(ItemShopData, upgradeTime), FIELD(ItemShopData, pic)};
    return fields;
}

std::span<const FieldDesc<CharacterData>> CharacterData::Fields() {
    // The member's type picks the parser: price goes through ParseInt, coins through ParseFloat
    // and upgradeAddAbilityPerLevel through StringToFloats.
    static const std::array fields{
        FIELD(CharacterData, name),         FIELD(CharacterData, price),
        FIELD(CharacterData, gems),         FIELD(CharacterData, patch),
        FIELD(CharacterData, coins),        FIELD(CharacterData, score),
        FIELD(CharacterData, superpower),   FIELD(CharacterData, upgradePrice),
        FIELD(CharacterData, upgradePatch), FIELD(CharacterData, upgradeAddAbilityPerLevel),
        FIELD(CharacterData, chestPic)};
    return fields;
}

std::span<const FieldDesc<SkateData>> SkateData::Fields() {
    // A listed column that the file lacks is not an error; its member keeps the default from the
    // record, such as 0 for price. A header name that is not listed here is logged, and its cells
    // are skipped.
    static const std::array fields{FIELD(SkateData, name),
                                   FIELD(SkateData, price),
                                   FIELD(SkateData, gems),
                                   FIELD(SkateData, patch),
                                   FIELD(SkateData, coins),
                                   FIELD(SkateData, score),
                                   FIELD(SkateData, upgradePrice),
                                   FIELD(SkateData, upgradePatch),
                                   FIELD(SkateData, upgradeAddAbilityPerLevel),
                                   FIELD(SkateData, chestPic)};
    return fields;
}

std::span<const FieldDesc<SuperPowerData>> SuperPowerData::Fields() {
    // superpower is an integer here but a float in CharacterData. The shared name does no harm,
    // because each table binds its header against its own list.
    static const std::array fields{FIELD(SuperPowerData, name),
                                   FIELD(SuperPowerData, superpower),
                                   FIELD(SuperPowerData, upgradePrice),
                                   FIELD(SuperPowerData, upgradePatch),
                                   FIELD(SuperPowerData, upgradeAddAbilityPerLevel),
                                   FIELD(SuperPowerData, chestPic)};
    return fields;
}

std::span<const FieldDesc<UAVAData>> UAVAData::Fields() {
    // The base ammo is an integer while the additions per level are floats, so the two columns
    // accept different number formats.
    static const std::array fields{FIELD(UAVAData, name),
                                   FIELD(UAVAData, price),
                                   FIELD(UAVAData, patch),
                                   FIELD(UAVAData, ammo),
                                   FIELD(UAVAData, upgradePrice),
                                   FIELD(UAVAData, upgradePatch),
                                   FIELD(UAVAData, upgradeAddAbilityPerLevel)};
    return fields;
}

std::span<const FieldDesc<UAVBData>> UAVBData::Fields() {
    static const std::array fields{FIELD(UAVBData, name), FIELD(UAVBData, upgradePrice),
                                   FIELD(UAVBData, upgradePatch), FIELD(UAVBData, upgradeAddAbilityPerLevel)};
    return fields;
}

std::span<const FieldDesc<ChestData>> ChestData::Fields() {
    // A row may be shorter than the header. With the columns in this order, a row of six cells
    // fills caseLevel to item1 and leaves item2 and the rest at 0.
    static const std::array fields{
        FIELD(ChestData, caseLevel), FIELD(ChestData, itemNumber), FIELD(ChestData, coins_min),
        FIELD(ChestData, coins_max), FIELD(ChestData, gems),       FIELD(ChestData, item1),
        FIELD(ChestData, item2),     FIELD(ChestData, item3),      FIELD(ChestData, item4),
        FIELD(ChestData, item5),     FIELD(ChestData, item6),      FIELD(ChestData, prob),
        FIELD(ChestData, time)};
    return fields;
}

std::span<const FieldDesc<DailyTaskData>> DailyTaskData::Fields() {
    // The underscores are part of the column names, since the match with the header is exact.
    static const std::array fields{FIELD(DailyTaskData, mission),
                                   FIELD(DailyTaskData, mission_need),
                                   FIELD(DailyTaskData, mission_number_min),
                                   FIELD(DailyTaskData, mission_number_max),
                                   FIELD(DailyTaskData, reward_chestid_min),
                                   FIELD(DailyTaskData, reward_chestid_max)};
    return fields;
}

std::span<const FieldDesc<MissionData>> MissionData::Fields() {
    // An unquoted list shifts the cells after it. With these 15 columns, a full row whose mode is
    // written as 4,7 without quotes has 16 cells, and the load stops before any cell of that row
    // is set.
    static const std::array fields{FIELD(MissionData, scene),         FIELD(MissionData, coins),
                                   FIELD(MissionData, chest),         FIELD(MissionData, mission1),
                                   FIELD(MissionData, mission2),      FIELD(MissionData, mission3),
                                   FIELD(MissionData, mission1_need), FIELD(MissionData, mission2_need),
                                   FIELD(MissionData, mission3_need), FIELD(MissionData, star1_number),
                                   FIELD(MissionData, star2_number),  FIELD(MissionData, star3_number),
                                   FIELD(MissionData, mode),          FIELD(MissionData, mode_prop),
                                   FIELD(MissionData, basicSpeed)};
    return fields;
}

std::span<const FieldDesc<SecretBoxData>> SecretBoxData::Fields() {
    static const std::array fields{FIELD(SecretBoxData, item), FIELD(SecretBoxData, prob)};
    return fields;
}

std::span<const FieldDesc<MissionDescData>> MissionDescData::Fields() {
    // The text is stored as written, apart from outer quotes and blanks at the ends, so
    // placeholders such as {0} survive. It must stay on one line in the file, because lines are
    // split before quotes are looked at.
    static const std::array fields{FIELD(MissionDescData, id), FIELD(MissionDescData, en)};
    return fields;
}

std::span<const FieldDesc<PatchData>> PatchData::Fields() {
    static const std::array fields{FIELD(PatchData, item), FIELD(PatchData, name), FIELD(PatchData, pic)};
    return fields;
}

std::span<const FieldDesc<EndlessModeData>> EndlessModeData::Fields() {
    // With mode as the only header, an unquoted 1,2,3 makes three cells for one column and is
    // refused; the list has to be quoted.
    static const std::array fields{FIELD(EndlessModeData, mode)};
    return fields;
}

bool TaskData::CheckData(const std::vector<TaskData>& rows, std::string* failure) {
    // This is the one table for which having no rows is a failure rather than a warning.
    if (rows.empty()) return Reject(failure, "TaskData 少于1行");
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].pic < 1 || rows[i].pic > 3)
            return Reject(failure, fmt::format("Task pic 数据错误：{} 行", i + 1));
        // Both ends are allowed, and an empty cell passes as 0.
        if (rows[i].progress < 0 || rows[i].progress > 100)
            return Reject(failure, fmt::format("Task progress 数据错误：{} 行", i + 1));
    }
    return true;
}

bool ItemShopData::CheckData(const std::vector<ItemShopData>& rows, std::string* failure) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const ItemShopData& r = rows[i];
        // Prices and times are paired by level, so two filled lists must have equal length: three
        // prices with two times are refused. If either list is empty there is nothing to pair, and
        // the row passes.
        if (!r.upgradePrice.empty() && !r.upgradeTime.empty() &&
            r.upgradePrice.size() != r.upgradeTime.size())
            return Reject(failure, fmt::format("升级项目不匹配， index : {}", i + 1));
    }
    return true;
}

// From here on, the checks accept whatever the reader could parse. They exist because LoadTable
// calls CheckData on every record type; a rule for one table belongs in its own function, with
// Reject for the failure.
bool CharacterData::CheckData(const std::vector<CharacterData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool SkateData::CheckData(const std::vector<SkateData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool SuperPowerData::CheckData(const std::vector<SuperPowerData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool UAVAData::CheckData(const std::vector<UAVAData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool UAVBData::CheckData(const std::vector<UAVBData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool ChestData::CheckData(const std::vector<ChestData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool DailyTaskData::CheckData(const std::vector<DailyTaskData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool MissionData::CheckData(const std::vector<MissionData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool SecretBoxData::CheckData(const std::vector<SecretBoxData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool MissionDescData::CheckData(const std::vector<MissionDescData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool PatchData::CheckData(const std::vector<PatchData>& r, std::string* f) {
    return AcceptAll(r, f);
}
bool EndlessModeData::CheckData(const std::vector<EndlessModeData>& r, std::string* f) {
    return AcceptAll(r, f);
}
