// Fuzzes the CSV reader: any bytes either load or fail with CSVError, never crash or hang.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "src/data/csv_reader.h"

namespace {
struct FuzzRecord {
    int32_t a = 0;
    float b = 0;
    std::vector<int32_t> c;
    std::vector<float> d;
    std::string e;
    static std::span<const FieldDesc<FuzzRecord>> Fields() {
        static const std::array<FieldDesc<FuzzRecord>, 5> fields{{{"a", &FuzzRecord::a},
                                                                  {"b", &FuzzRecord::b},
                                                                  {"c", &FuzzRecord::c},
                                                                  {"d", &FuzzRecord::d},
                                                                  {"e", &FuzzRecord::e}}};
        return fields;
    }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetConsoleQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    // The first byte picks a bound header, so the fuzzer reaches the cell parsers at once.
    std::string text = (bytes[0] & 1) ? "a,c,b,d,e\n" : "";
    text.append(reinterpret_cast<const char*>(bytes + 1), size - 1);
    try {
        std::vector<FuzzRecord> rows = CSVReader::ParseObjects<FuzzRecord>(text);
        if (rows.size() + 1 != CSVReader::SplitLines(text).size()) __builtin_trap();
    } catch (const CSVError&) {
    }
    try {
        CSVReader::GetHandleData(std::string_view(text).substr(0, 64));
    } catch (const CSVError&) {
    }
    return 0;
}
