// CSVData: loads the fourteen tables and answers row look-ups.
#include "src/data/csv_data.h"

CSVData* CSVData::instance = nullptr;

CSVData::~CSVData() {
    // Readers reach the holder through `instance`; never leave it pointing at a dead one.
    if (instance == this) instance = nullptr;
}

namespace {
std::unique_ptr<CSVData>& Preloaded() {
    static std::unique_ptr<CSVData> tables;
    return tables;
}
}  // namespace

void CSVData::KeepPreloaded(std::unique_ptr<CSVData> tables) { Preloaded() = std::move(tables); }

std::unique_ptr<CSVData> CSVData::TakePreloaded() { return std::move(Preloaded()); }

int CSVData::LoadAll() {
    int loaded = 0;
    ForEachTable([&loaded](auto& table) {
        using Record = typename std::decay_t<decltype(table)>::value_type::value_type;
        table = Record::LoadData();
        loaded += table.has_value();
    });
    return loaded;
}

const TaskData* CSVData::Task(int step) const {
    if (!taskData || taskData->empty()) return nullptr;
    int last = static_cast<int>(taskData->size()) - 1;
    return Row(taskData, step < 0 ? 0 : (step > last ? last : step));
}

const std::vector<int32_t>* CSVData::EndlessModes() const {
    const EndlessModeData* row = Row(endlessModeData, 0);
    return row ? &row->mode : nullptr;
}
