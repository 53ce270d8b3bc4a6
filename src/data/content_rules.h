// Content rules: what the shipped tables must keep so that the game plays as designed.
//
//   for (const std::string& problem : CheckContentRules(data)) fmt::print("{}\n", problem);
//
// The reader and the table checks only guard the format; these rules guard the balancing
// (99 levels, known track segments, chest tiers, the score ladder, equal upgrade arrays).
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "src/data/csv_data.h"

namespace content {
// Running patterns 1..kRunningPatterns and flight patterns 200..200 + kFlightPatterns - 1 are
// the ones the pattern library provides; level lists may name only these.
inline constexpr int kRunningPatterns = 30;
inline constexpr int kFlightPatterns = 8;
// Special segments a list may name.
inline constexpr int kBridge = 100;
inline constexpr int kSlope = 110;
inline constexpr int kHighBuilding = 120;
inline constexpr int kTutorialCourse = 1001;  // the begin pattern: level 1's lesson course
inline constexpr int kShootPattern = 1002;    // the shooting pattern: targets for the drone
inline constexpr int kLevels = 99;
inline constexpr int kChestRows = 137;

// True for an id a running level's list may hold.
bool IsRunningSegment(int id);
// True for a flight pattern id that the library provides.
bool IsFlightSegment(int id);
}  // namespace content

// Every broken rule, one line each; empty when the content is sound. Absent tables are reported.
std::vector<std::string> CheckContentRules(const CSVData& data);

// The rules of single tables (used by CheckContentRules); each appends its problems to `out`.
void CheckMissionRules(const CSVData& data, std::vector<std::string>& out);
void CheckChestRules(const std::vector<ChestData>& chests, std::vector<std::string>& out);
void CheckTaskRules(const std::vector<TaskData>& steps, std::vector<std::string>& out);
void CheckShopRules(const std::vector<ItemShopData>& shop, std::vector<std::string>& out);
void CheckUpgradeRules(const CSVData& data, std::vector<std::string>& out);
void CheckTextRules(const CSVData& data, std::vector<std::string>& out);
// Every text cell of every loaded table is valid UTF-8 (reported by table, row and column).
void CheckUtf8Rules(const CSVData& data, std::vector<std::string>& out);
template <class T>
void CheckUtf8Rows(const std::vector<T>& rows, std::vector<std::string>& out);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

template <class T>
void CheckUtf8Rows(const std::vector<T>& rows, std::vector<std::string>& out) {
    for (size_t i = 0; i < rows.size(); ++i)
        for (const FieldDesc<T>& field : T::Fields())
            if (const auto* member = std::get_if<std::string T::*>(&field.member))
                if (!IsValidUtf8(rows[i].*(*member)))
                    out.push_back(std::string(T::Info().path) + " row " + std::to_string(i) + " column " +
                                  std::string(field.name) + ": text is not valid UTF-8");
}
