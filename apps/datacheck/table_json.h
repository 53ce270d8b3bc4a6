// Table records as JSON, field by field in column order, for the data checker's dump.
#pragma once

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>
#include <vector>

#include "src/data/csv_reader.h"

namespace datacheck {
// A float as the shortest decimal that reads back to it (9.1, not 9.100000381).
double ShortestDouble(float value);
// An integer or float array; an empty one is "no array" and shows as null.
template <class V>
nlohmann::ordered_json ArrayJson(const std::vector<V>& values);

// One record as an object with its fields in declaration order.
template <class T>
nlohmann::ordered_json RecordJson(const T& record) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const FieldDesc<T>& field : T::Fields()) {
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, UnsupportedField>) {
                    out[std::string(field.name)] = nullptr;
                } else if constexpr (std::is_same_v<M, float T::*>) {
                    out[std::string(field.name)] = ShortestDouble(record.*member);
                } else if constexpr (std::is_same_v<M, std::vector<int32_t> T::*> ||
                                     std::is_same_v<M, std::vector<float> T::*>) {
                    out[std::string(field.name)] = ArrayJson(record.*member);
                } else {
                    out[std::string(field.name)] = record.*member;
                }
            },
            field.member);
    }
    return out;
}

// A whole table as an array of records.
template <class T>
nlohmann::ordered_json TableJson(const std::vector<T>& rows) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const T& row : rows) out.push_back(RecordJson(row));
    return out;
}

template <class V>
nlohmann::ordered_json ArrayJson(const std::vector<V>& values) {
    if (values.empty()) return nullptr;
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (V v : values) {
        if constexpr (std::is_same_v<V, float>)
            out.push_back(ShortestDouble(v));
        else
            out.push_back(v);
    }
    return out;
}
}  // namespace datacheck
