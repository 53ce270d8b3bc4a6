// Maps the player record's members to and from the flat class of the save file.
#include "src/save/save_codec.h"

#include <fmt/format.h>

#include "src/save/nrbf.h"

namespace save_codec {
namespace {

// Turns the record into a list of named, typed values for nrbf::Write, and binds such a list back
// after nrbf::Read. Both directions run through VisitMembers: ToMembers appends values in visiting
// order, while FromMembers searches by name, so the order in the file does not matter. Decode
// binds into a fresh record, whose initial values stand in for whatever the file lacks. The first
// mismatch of types stops further assignments, and the caller's record is replaced only after a
// clean bind.
struct ToMembers {
    std::vector<nrbf::Member>& out;
    void operator()(const char* n, int32_t v) { out.push_back({n, v}); }
    void operator()(const char* n, bool v) { out.push_back({n, v}); }
    void operator()(const char* n, const std::string& v) { out.push_back({n, nrbf::Text(v)}); }
    void operator()(const char* n, const std::vector<int32_t>& v) { out.push_back({n, nrbf::Int32Array(v)}); }
    void operator()(const char* n, const std::vector<bool>& v) { out.push_back({n, nrbf::BooleanArray(v)}); }
    void operator()(const char* n, const std::vector<std::optional<std::string>>& v) {
        out.push_back({n, nrbf::StringArray(v)});
    }
    // Passed on with its absent state, so level arrays that were never asked for are not written
    // as rows of zeros.
    void operator()(const char* n, const std::optional<std::vector<int32_t>>& v) { out.push_back({n, v}); }
};

// Binds file members to record members by name. A null where the record has no absent state
// (strings, fixed arrays) keeps the new-record value, as does a member the file lacks.
class FromMembers {
public:
    FromMembers(const nrbf::ClassRecord& rec, std::string& error) : rec_(rec), error_(error) {}

    void operator()(const char* n, int32_t& v) {
        Take<int32_t>(n, [&](int32_t x) { v = x; });
    }
    void operator()(const char* n, bool& v) {
        Take<bool>(n, [&](bool x) { v = x; });
    }
    void operator()(const char* n, std::string& v) {
        Take<nrbf::Text>(n, [&](const nrbf::Text& x) {
            if (x) v = *x;
        });
    }
    void operator()(const char* n, std::vector<int32_t>& v) { Fixed<nrbf::Int32Array>(n, v); }
    void operator()(const char* n, std::vector<bool>& v) { Fixed<nrbf::BooleanArray>(n, v); }
    void operator()(const char* n, std::vector<std::optional<std::string>>& v) {
        Fixed<nrbf::StringArray>(n, v);
    }
    void operator()(const char* n, std::optional<std::vector<int32_t>>& v) {
        // Null is a real state here and is copied as it is. No filling up is needed, since
        // levelStar() and levelPlayCount() correct the length on access.
        Take<nrbf::Int32Array>(n, [&](const nrbf::Int32Array& x) { v = x; });
    }

    bool ok() const { return error_.empty(); }

private:
    template <class A, class T>
    void Fixed(const char* n, std::vector<T>& v) {
        Take<A>(n, [&](const A& x) {
            if (!x) return;
            // The new-record values are moved aside before the file's array overwrites them, then
            // supply the missing tail: a stored hasBoughtSkates of {true, true} gains eight false
            // entries to reach ten.
            std::vector<T> defaults = std::move(v);
            v = *x;
            FillTo(v, defaults);
        });
    }

    // The stored type must be exactly T, as get_if converts nothing: a bool where an int32_t is
    // expected is an error. A missing member is not, and once an error is set later members are
    // skipped, so the first message survives.
    template <class T, class Assign>
    void Take(const char* name, Assign&& assign) {
        const nrbf::Value* value = Find(name);
        if (!value || !error_.empty()) return;
        if (const T* x = std::get_if<T>(value)) {
            assign(*x);
            return;
        }
        error_ = fmt::format("member '{}' is {}, not {}", name, nrbf::KindName(nrbf::KindOf(*value)),
                             nrbf::KindName(nrbf::KindOf(nrbf::Value(std::in_place_type<T>))));
    }

    // Files usually list members in our order, so the search starts after the last match.
    const nrbf::Value* Find(std::string_view name) {
        const auto& m = rec_.members;
        for (size_t k = 0; k < m.size(); ++k) {
            // The modulo wraps the search, so every member is tried once: with 10 members and
            // hint_ 8 the order is 8, 9, 0 and on to 7. It also brings a hint_ equal to the size
            // back to 0. An empty list never enters the loop, so there is no division by zero.
            size_t i = (hint_ + k) % m.size();
            if (m[i].name == name) {
                hint_ = i + 1;
                return &m[i].value;
            }
        }
        return nullptr;
    }

    const nrbf::ClassRecord& rec_;
    std::string& error_;
    size_t hint_ = 0;
};

}  // namespace

std::string Encode(const PlayerData& record) {
    nrbf::ClassRecord rec;
    rec.className = kClassName;
    rec.libraryName = kLibraryName;
    rec.members.reserve(40);
    VisitMembers(record, ToMembers{rec.members});
    return nrbf::Write(rec);
}

bool Decode(std::string_view bytes, PlayerData& out, std::string& error) {
    nrbf::ClassRecord rec;
    if (!nrbf::Read(bytes, rec, error)) return false;
    // Checked before binding because missing members are no error: an unrelated class would
    // otherwise pass as a new record.
    if (rec.className != kClassName) {
        error = fmt::format("root object is of class '{}', not {}", rec.className, kClassName);
        return false;
    }
    PlayerData record;
    std::string bindError;
    FromMembers binder(rec, bindError);
    VisitMembers(record, binder);
    if (!binder.ok()) {
        error = bindError;
        return false;
    }
    out = std::move(record);
    return true;
}

}  // namespace save_codec
