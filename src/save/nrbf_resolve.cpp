// Resolves the references of a parsed stream into the root's member values.
#include <fmt/format.h>

#include "src/save/nrbf_parser.h"

namespace nrbf::detail {

namespace {
// Length of the well-formed UTF-8 sequence at s[i], 0 when it is malformed.
size_t SequenceLength(std::string_view s, size_t i) {
    // Past the end this yields 0, which is not a continuation byte, so a sequence cut off by the
    // end of the text counts as malformed.
    auto at = [&](size_t k) { return i + k < s.size() ? static_cast<uint8_t>(s[i + k]) : uint8_t{0}; };
    auto cont = [&](size_t k) { return (at(k) & 0xC0) == 0x80; };
    uint8_t c = at(0), c1 = at(1);
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only encode ASCII in an overlong form.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // No overlong forms and no surrogate halves.
        bool ok = cont(1) && cont(2) && !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 > 0x9F);
        return ok ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 followed by less than 90 would be overlong, and F4 followed by more than 8F would
        // exceed U+10FFFF.
        bool ok = cont(1) && cont(2) && cont(3) && !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 > 0x8F);
        return ok ? 4 : 0;
    }
    return 0;
}
}  // namespace

std::string CleanUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = SequenceLength(s, i);
        // Only one byte is dropped per replacement, then the scan resumes at the next. E2 82 41
        // gives two replacement characters and then "A".
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

template <class T>
const T* Parser::Lookup(int32_t id, const std::string& member, const char* kind) {
    // The returned pointer stays valid while members are resolved, since nothing is added to
    // objects_ after Tail.
    auto it = objects_.find(id);
    if (it == objects_.end()) {
        Fail(fmt::format("member '{}' refers to missing object {}", member, id));
        return nullptr;
    }
    const T* obj = std::get_if<T>(&it->second);
    if (!obj) Fail(fmt::format("member '{}' refers to object {}, which is not {}", member, id, kind));
    return obj;
}

bool Parser::ResolveText(int32_t id, const std::string& member, Text& out) {
    // A null stays distinct from an empty string, which has an object of its own.
    if (id == 0) {
        out.reset();
        return true;
    }
    const std::string* s = Lookup<std::string>(id, member, "a string");
    if (!s) return false;
    // Shared strings are copied for each use: count the copies so they cannot multiply.
    resolvedText_ += s->size();
    // A 4096-byte string can be used 256 times, exactly the limit of 1048576 bytes; the 257th use
    // fails.
    if (resolvedText_ > kMaxStreamBytes)
        return Fail(fmt::format("member '{}': strings add up to too much text", member));
    out = *s;
    return true;
}

bool Parser::CountResolved(size_t elements, const std::string& member) {
    // ArrayLength counts arrays as defined, this counts them as used. Seventeen members sharing
    // one array of 4096 entries add up to 69632 and are refused, although the stream holds the
    // array once.
    resolvedElements_ += elements;
    if (resolvedElements_ > kMaxTotalElements)
        return Fail(fmt::format("member '{}': arrays add up to too many entries", member));
    return true;
}

// Copies an array object into a member value; a null reference gives an absent array.
template <class Obj, class Arr>
bool Parser::ResolveArray(const RawMember& m, const char* kind, Value& v) {
    // Assigning an empty Arr still selects that alternative of the Value, so KindOf reports the
    // right array kind for a null member.
    if (m.id == 0) {
        v = Arr();
        return true;
    }
    const Obj* a = Lookup<Obj>(m.id, m.name, kind);
    // Counted before the copy below, so an array over the limit is never duplicated.
    if (!a || !CountResolved(a->size(), m.name)) return false;
    v = Arr(*a);
    return true;
}

bool Parser::ResolveStrings(const RawMember& m, Value& v) {
    if (m.id == 0) {
        v = StringArray();
        return true;
    }
    const StringSlots* slots = Lookup<StringSlots>(m.id, m.name, "a string array");
    if (!slots || !CountResolved(slots->ids.size(), m.name)) return false;
    // The slots hold only ids, so each entry needs a second lookup. An entry that refers to
    // something other than a string fails the whole member.
    std::vector<Text> items(slots->ids.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (!ResolveText(slots->ids[i], m.name, items[i])) return false;
    v = StringArray(std::move(items));
    return true;
}

// Members of other primitive kinds are checked for shape and then left out.
bool Parser::ResolveIgnored(const RawMember& m, ClassRecord& out) {
    if (m.type == BinaryType::PrimitiveArray && m.id != 0) {
        const OtherArray* a = Lookup<OtherArray>(m.id, m.name, "an array of its element type");
        if (!a) return false;
        // Int32 and Boolean arrays are told apart by their vector type in Lookup. The other kinds
        // share OtherArray, so the element type has to be compared here.
        if (a->elementType != m.primitive)
            return Fail(fmt::format("member '{}' refers to an array of another element type", m.name));
    }
    out.ignored.push_back(m.name);
    return true;
}

bool Parser::Resolve(ClassRecord& out) {
    for (const RawMember& m : members_) {
        // `primitive` keeps its default of 0 for String and StringArray members, so both flags are
        // false for them.
        bool isInt = m.primitive == static_cast<uint8_t>(PrimitiveType::Int32);
        bool isBool = m.primitive == static_cast<uint8_t>(PrimitiveType::Boolean);
        Value v;
        bool ok = true;
        if (m.type == BinaryType::Primitive && isInt)
            v = m.int32;
        else if (m.type == BinaryType::Primitive && isBool)
            v = m.boolean;
        else if (m.type == BinaryType::String) {
            Text t;
            ok = ResolveText(m.id, m.name, t);
            v = std::move(t);
        } else if (m.type == BinaryType::StringArray)
            ok = ResolveStrings(m, v);
        else if (m.type == BinaryType::PrimitiveArray && isInt)
            ok = ResolveArray<std::vector<int32_t>, Int32Array>(m, "an Int32 array", v);
        else if (m.type == BinaryType::PrimitiveArray && isBool)
            ok = ResolveArray<std::vector<bool>, BooleanArray>(m, "a Boolean array", v);
        else {
            if (!ResolveIgnored(m, out)) return false;
            // An ignored member gets no entry in `members`, so positions there can differ from
            // those in the stream.
            continue;
        }
        if (!ok) return false;
        out.members.push_back({m.name, std::move(v)});
    }
    return true;
}

}  // namespace nrbf::detail
