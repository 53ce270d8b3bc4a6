// Mission texts from the mission text table: "{0}" the count, "{1}" the thing to collect.
#include "src/screens/mission_text.h"

#include "src/data/csv_data.h"

namespace {
// Turns a level row into mission wording: ForLevel picks the columns, Build looks up the text for
// the kind, and Replace fills its placeholders. The search resumes after the inserted value, so a
// value that itself contains the key cannot loop forever.
void Replace(std::string& s, const std::string& key, const std::string& value) {
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
        s.replace(at, key.size(), value);
}
}  // namespace

namespace mission_text {

std::string Build(int kind, int itemId, int count) {
    const MissionDescData* desc = CSVData::instance ? CSVData::instance->MissionDesc(kind) : nullptr;
    if (!desc) return {};
    std::string text = desc->en;
    if (kind == 1) {
        // The instance needs no second check, since a found desc proves it exists.
        const PatchData* thing = CSVData::instance->Patch(itemId);
        Replace(text, "{0}", std::to_string(count));
        Replace(text, "{1}", thing ? thing->name : std::string());
        return text;
    }
    if (itemId != 0) return {};
    // A zero count returns the table text as it stands, with any "{0}" left in.
    if (count == 0) return text;
    Replace(text, "{0}", std::to_string(count));
    return text;
}

std::string ForLevel(const MissionData& row, int i) {
    switch (i) {
        case 0: return Build(row.mission1, row.mission1_need, row.star1_number);
        case 1: return Build(row.mission2, row.mission2_need, row.star2_number);
        default: return Build(row.mission3, row.mission3_need, row.star3_number);
    }
}

}  // namespace mission_text
