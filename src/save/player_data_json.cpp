// JSON form of the player record, checked member by member on the way in.
#include "src/save/player_data_json.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace player_data_json {
namespace {
using nlohmann::ordered_json;

// Converts the record to and from JSON by handing a functor to VisitMembers, so both directions
// share one list of names and one order. Writer stores each visited member in the output object;
// Reader looks the name up in the input, converts it through the Convert overload for the member's
// type and words a mismatch through Expected. FromJson lets Reader work on a copy of the record
// and then looks for keys that no member claimed. The copy replaces the caller's record only when
// both passes end without an error.
struct Writer {
    ordered_json& out;
    template <class T>
    void operator()(const char* n, const T& v) {
        out[n] = v;
    }
    // An entry without a string is written as null rather than left out, so the array keeps its
    // length and each time keeps its index.
    void operator()(const char* n, const std::vector<std::optional<std::string>>& v) {
        ordered_json a = ordered_json::array();
        for (const auto& s : v) a.push_back(s ? ordered_json(*s) : ordered_json(nullptr));
        out[n] = std::move(a);
    }
    void operator()(const char* n, const std::optional<std::vector<int32_t>>& v) {
        out[n] = v ? ordered_json(*v) : ordered_json(nullptr);
    }
};

// Unsigned numbers are tested first because is_number_integer is true for them too, and reading a
// huge one as int64_t would wrap: 18446744073709551615 would become -1 and pass the range check.
// Floating-point numbers are refused, even 3.0.
bool ToInt32(const ordered_json& j, int32_t& out) {
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    int64_t i = j.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(i);
    return true;
}

bool Convert(const ordered_json& j, int32_t& out) {
    return ToInt32(j, out);
}
bool Convert(const ordered_json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}
bool Convert(const ordered_json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}
bool Convert(const ordered_json& j, std::optional<std::string>& out) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    std::string s;
    if (!Convert(j, s)) return false;
    out = std::move(s);
    return true;
}
template <class T>
bool Convert(const ordered_json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    std::vector<T> items(j.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // Converted into a separate variable because std::vector<bool> hands out proxies, which
        // cannot bind to the bool& that Convert takes.
        T item{};
        if (!Convert(j[i], item)) return false;
        items[i] = std::move(item);
    }
    out = std::move(items);
    return true;
}
bool Convert(const ordered_json& j, std::optional<std::vector<int32_t>>& out) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    std::vector<int32_t> v;
    if (!Convert(j, v)) return false;
    out = std::move(v);
    return true;
}

// The argument only selects the overload by the member's type; its value is not read.
const char* Expected(const int32_t&) {
    return "a 32-bit integer";
}
const char* Expected(const bool&) {
    return "true or false";
}
const char* Expected(const std::string&) {
    return "a string";
}
const char* Expected(const std::vector<int32_t>&) {
    return "an array of 32-bit integers";
}
const char* Expected(const std::vector<bool>&) {
    return "an array of true/false";
}
const char* Expected(const std::vector<std::optional<std::string>>&) {
    return "an array of strings or null";
}
const char* Expected(const std::optional<std::vector<int32_t>>&) {
    return "null or an array of 32-bit integers";
}

struct Reader {
    const ordered_json& in;
    std::string& error;
    std::set<std::string> known;

    template <class T>
    void operator()(const char* n, T& member) {
        // Noted before the early return, so a member the JSON leaves out still counts as a known
        // name.
        known.insert(n);
        auto it = in.find(n);
        if (it == in.end() || !error.empty()) return;
        T value = member;
        if (!Convert(*it, value)) {
            error = fmt::format("member '{}' must be {}", n, Expected(member));
            return;
        }
        // `member` still holds the old values here and supplies the missing tail: [9] read over
        // {1, 2, 3, 4} gives {9, 2, 3, 4}. FillTo does not accept the optional level arrays, so
        // those keep the length given.
        if constexpr (requires { FillTo(value, member); }) FillTo(value, member);
        member = std::move(value);
    }
};

}  // namespace

ordered_json ToJson(const PlayerData& record) {
    ordered_json out = ordered_json::object();
    VisitMembers(record, Writer{out});
    return out;
}

bool FromJson(const ordered_json& j, PlayerData& record, std::string& error) {
    if (!j.is_object()) {
        error = "the JSON must be an object of record members";
        return false;
    }
    PlayerData result = record;
    std::string bindError;
    Reader reader{j, bindError, {}};
    // Passed as a named object, not a temporary, because the loop below needs the names it
    // collected.
    VisitMembers(result, reader);
    for (auto it = j.begin(); bindError.empty() && it != j.end(); ++it)
        if (!reader.known.count(it.key())) bindError = fmt::format("unknown member '{}'", it.key());
    if (!bindError.empty()) {
        error = bindError;
        return false;
    }
    record = std::move(result);
    return true;
}

}  // namespace player_data_json
