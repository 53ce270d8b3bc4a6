// CSVReader: turns one comma-separated table file into an array of typed records.
//
//   auto rows = CSVReader::GetObects<MissionData>(path);   // throws CSVError on bad data
//
// Line 1 names the fields; every further line is one record whose fields are set by name.
// Each record type lists its fields once (`static std::span<const FieldDesc<T>> Fields()`),
// giving the name, the kind and the member that a cell sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/log.h"

// A load that cannot go on. what() is the reader's message as it stands; line (1-based in the
// file, 0 when unknown) and field tell where it happened.
class CSVError : public std::runtime_error {
public:
    explicit CSVError(const std::string& message) : std::runtime_error(message) {}
    int line = 0;
    std::string field;
};

// A field of a kind the reader cannot fill; the reader logs its type name and leaves it alone.
struct UnsupportedField {
    std::string_view typeName;
};

// The member a column sets. An empty array means "no array" (an empty cell).
template <class T>
using FieldMember = std::variant<int32_t T::*, float T::*, std::vector<int32_t> T::*, std::vector<float> T::*,
                                 std::string T::*, UnsupportedField>;

// One column of a record type: its exact, case-sensitive name and the member it sets.
template <class T>
struct FieldDesc {
    std::string_view name;
    FieldMember<T> member;
};

// The field of record type T called `name`, or null.
template <class T>
const FieldDesc<T>* FindField(std::string_view name) {
    for (const FieldDesc<T>& f : T::Fields())
        if (f.name == name) return &f;
    return nullptr;
}

class CSVReader {
public:
    // Reads the table at `path`: one record per data row, or none when the file yields no text.
    template <class T>
    static std::optional<std::vector<T>> GetObects(const std::string& path);
    // Turns table text already in memory into records (GetObects after the file is read).
    template <class T>
    static std::vector<T> ParseObjects(std::string_view text);

    // The whole file without a leading byte-order mark; none when it exists but cannot be read.
    static std::optional<std::string> LoadCsvFile(const std::string& path);
    // Splits one line into cells, rejoining the pieces of quoted cells, already unquoted.
    static std::vector<std::string> AddNewDataLine(std::string_view line);
    // A raw cell with its outer quotes removed and doubled quotes halved.
    static std::string GetHandleData(std::string_view cell);
    // True when the cell begins with an odd number of consecutive quotes.
    static bool IfOddStartQuota(std::string_view cell);
    // True when the cell ends with an odd number of consecutive quotes.
    static bool IfOddEndQuota(std::string_view cell);
    // True when the text holds an odd number of quotes in all.
    static bool IfOddQuota(std::string_view text);
    // Sets `field` of `record` from the cell text by the field's kind.
    template <class T>
    static void SetValue(const FieldDesc<T>& field, T& record, std::string_view text);
    // A comma list of integers ("1, 2,3"); an empty element is a number-format error.
    static std::vector<int32_t> StringToInts(std::string_view text);
    // A comma list of decimal numbers with '.' as the point, whatever the device's locale.
    static std::vector<float> StringToFloats(std::string_view text);
    // One integer cell: optional sign, blanks around it allowed.
    static int32_t ParseInt(std::string_view text);
    // One decimal cell: optional sign and exponent, blanks around it allowed; finite only.
    static float ParseFloat(std::string_view text);

    // The text without white space at either end.
    static std::string_view Trim(std::string_view text);
    // The trimmed text split at every line feed (inner blank lines stay as lines).
    static std::vector<std::string_view> SplitLines(std::string_view text);

private:
    // Logs " no such field!" for the header names that match no field of the record type.
    static void LogUnboundColumn(std::string_view name);
    static void LogUnsupported(std::string_view typeName);
    [[noreturn]] static void ThrowTooManyCells(size_t cells, size_t columns);
    template <class T>
    static std::vector<const FieldDesc<T>*> BindHeader(std::string_view headerLine);
};

template <class T>
std::optional<std::vector<T>> CSVReader::GetObects(const std::string& path) {
    std::optional<std::string> text = LoadCsvFile(path);
    if (!text) {
        eng::Log::Error("{} File is empty!", path);
        return std::nullopt;
    }
    return ParseObjects<T>(*text);
}

template <class T>
std::vector<const FieldDesc<T>*> CSVReader::BindHeader(std::string_view headerLine) {
    std::vector<const FieldDesc<T>*> columns;
    for (const std::string& cell : AddNewDataLine(Trim(headerLine))) {
        std::string_view name = Trim(cell);
        const FieldDesc<T>* field = FindField<T>(name);
        if (!field) LogUnboundColumn(name);
        columns.push_back(field);
    }
    return columns;
}

template <class T>
std::vector<T> CSVReader::ParseObjects(std::string_view text) {
    std::vector<std::string_view> lines = SplitLines(text);
    std::vector<const FieldDesc<T>*> columns;
    try {
        columns = BindHeader<T>(lines[0]);
    } catch (CSVError& e) {
        e.line = 1;  // the header is the file's first line
        throw;
    }
    std::vector<T> records(lines.size() - 1);
    for (size_t i = 1; i < lines.size(); ++i) {
        try {
            std::vector<std::string> cells = AddNewDataLine(Trim(lines[i]));
            if (cells.size() > columns.size()) ThrowTooManyCells(cells.size(), columns.size());
            for (size_t j = 0; j < cells.size(); ++j)
                if (columns[j]) SetValue(*columns[j], records[i - 1], Trim(cells[j]));
        } catch (CSVError& e) {
            if (e.line == 0) e.line = static_cast<int>(i + 1);
            throw;
        }
    }
    return records;
}

template <class T>
void CSVReader::SetValue(const FieldDesc<T>& field, T& record, std::string_view text) {
    try {
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, UnsupportedField>) {
                    LogUnsupported(member.typeName);
                } else if constexpr (std::is_same_v<M, int32_t T::*>) {
                    record.*member = text.empty() ? 0 : ParseInt(text);
                } else if constexpr (std::is_same_v<M, float T::*>) {
                    record.*member = text.empty() ? 0.0f : ParseFloat(text);
                } else if constexpr (std::is_same_v<M, std::vector<int32_t> T::*>) {
                    record.*member = text.empty() ? std::vector<int32_t>{} : StringToInts(text);
                } else if constexpr (std::is_same_v<M, std::vector<float> T::*>) {
                    record.*member = text.empty() ? std::vector<float>{} : StringToFloats(text);
                } else {
                    record.*member = std::string(text);
                }
            },
            field.member);
    } catch (CSVError& e) {
        if (e.field.empty()) e.field = std::string(field.name);
        throw;
    }
}
