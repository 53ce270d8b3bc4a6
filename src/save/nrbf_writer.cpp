// Writes one flat class as an MS-NRBF stream, in the layout the .NET BinaryFormatter uses.

#include "src/save/nrbf.h"

namespace nrbf {
namespace {

// Ids as the BinaryFormatter hands them out: the root is 1, its library 2, then every string
// and array in the order it is met.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

// Gathers the stream in memory. Numbers are written byte by byte, low byte first, so the result
// does not depend on the byte order of the machine.
class Out {
public:
    void Byte(uint8_t b) { bytes.push_back(static_cast<char>(b)); }
    void Record(RecordType t) { Byte(static_cast<uint8_t>(t)); }
    void Int32(int32_t v) {
        // Shifting the unsigned form gives the two's complement bytes: -1 becomes FF FF FF FF.
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
    }
    // Length-prefixed string: 7-bit groups of the UTF-8 byte count, low group first.
    void String(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        // The body runs at least once, so an empty string still gets its single length byte of 0.
        do {
            uint8_t group = n & 0x7F;
            n >>= 7;
            // The top bit is set while more groups follow: 300 is written as AC 02.
            Byte(n ? (group | 0x80) : group);
        } while (n);
        bytes.append(s);
    }
    std::string bytes;
};

// An array still to be written. `value` points into the caller's record, which must stay unchanged
// until Write has finished, and `id` is the number already given out in the member's reference.
struct PendingArray {
    int32_t id;
    const Value* value;
};

void WriteTypeInfo(Out& out, const std::vector<Member>& members) {
    // Type bytes for all members come first. For an Int32, a String and a Boolean array the two
    // passes give 0 1 7, then 8 1.
    for (const Member& m : members) {
        switch (KindOf(m.value)) {
            case Kind::Int32:
            case Kind::Boolean:
                out.Byte(static_cast<uint8_t>(BinaryType::Primitive));
                break;
            case Kind::String:
                out.Byte(static_cast<uint8_t>(BinaryType::String));
                break;
            case Kind::StringArray:
                out.Byte(static_cast<uint8_t>(BinaryType::StringArray));
                break;
            case Kind::Int32Array:
            case Kind::BooleanArray:
                out.Byte(static_cast<uint8_t>(BinaryType::PrimitiveArray));
                break;
        }
    }
    // Additional info follows in member order, only for the kinds that carry one.
    for (const Member& m : members) {
        Kind k = KindOf(m.value);
        if (k == Kind::Int32 || k == Kind::Int32Array) out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
        if (k == Kind::Boolean || k == Kind::BooleanArray)
            out.Byte(static_cast<uint8_t>(PrimitiveType::Boolean));
    }
}

void WriteString(Out& out, const Text& text, int32_t& nextId) {
    // A null uses up no id. Equal texts are not shared: each one is written in full under its own
    // id.
    if (!text) {
        out.Record(RecordType::ObjectNull);
        return;
    }
    out.Record(RecordType::BinaryObjectString);
    out.Int32(nextId++);
    out.String(*text);
}

bool IsNullArray(const Value& v) {
    // This tests for an absent array, not an empty one. An array with no entries still gets an id
    // and a record of length 0.
    if (auto* a = std::get_if<Int32Array>(&v)) return !*a;
    if (auto* a = std::get_if<BooleanArray>(&v)) return !*a;
    if (auto* a = std::get_if<StringArray>(&v)) return !*a;
    return false;
}

void WriteMemberValue(Out& out, const Value& v, int32_t& nextId, std::vector<PendingArray>& pending) {
    switch (KindOf(v)) {
        case Kind::Int32:
            out.Int32(std::get<int32_t>(v));
            return;
        case Kind::Boolean:
            out.Byte(std::get<bool>(v) ? 1 : 0);
            return;
        case Kind::String:
            WriteString(out, std::get<Text>(v), nextId);
            return;
        default:
            // Only the three array kinds get past the switch.
            break;
    }
    if (IsNullArray(v)) {
        out.Record(RecordType::ObjectNull);
        return;
    }
    // Arrays are objects of their own: a reference now, the array record after the root.
    pending.push_back({nextId, &v});
    out.Record(RecordType::MemberReference);
    // The same id that was queued above is written here and then used up, so the increment has to
    // come after the push.
    out.Int32(nextId++);
}

// Runs of null entries are folded the way the BinaryFormatter folds them.
void WriteNullRun(Out& out, int32_t run) {
    // `run` must be at least 1. A run of 3 takes two bytes, the record type and 03. From 256 on
    // the count no longer fits one byte and takes four, so 300 is written as 2C 01 00 00.
    if (run == 1) {
        out.Record(RecordType::ObjectNull);
    } else if (run < 256) {
        out.Record(RecordType::ObjectNullMultiple256);
        out.Byte(static_cast<uint8_t>(run));
    } else {
        out.Record(RecordType::ObjectNullMultiple);
        out.Int32(run);
    }
}

void WriteStringArray(Out& out, int32_t id, const std::vector<Text>& items, int32_t& nextId) {
    out.Record(RecordType::ArraySingleString);
    out.Int32(id);
    // The length counts null entries too, even though a run of them is a single record.
    out.Int32(static_cast<int32_t>(items.size()));
    int32_t run = 0;
    for (const Text& t : items) {
        if (!t) {
            ++run;
            continue;
        }
        // Pending nulls must go out before the string that ends them, or the entries would change
        // position.
        if (run) WriteNullRun(out, run);
        run = 0;
        WriteString(out, t, nextId);
    }
    // Nulls at the end have no string after them to trigger the write.
    if (run) WriteNullRun(out, run);
}

void WriteArray(Out& out, const PendingArray& a, int32_t& nextId) {
    // The arrays are dereferenced without a check because WriteMemberValue queues only those that
    // are present.
    if (auto* ints = std::get_if<Int32Array>(a.value)) {
        out.Record(RecordType::ArraySinglePrimitive);
        out.Int32(a.id);
        out.Int32(static_cast<int32_t>((*ints)->size()));
        out.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
        for (int32_t v : **ints) out.Int32(v);
    } else if (auto* bools = std::get_if<BooleanArray>(a.value)) {
        out.Record(RecordType::ArraySinglePrimitive);
        out.Int32(a.id);
        out.Int32(static_cast<int32_t>((*bools)->size()));
        out.Byte(static_cast<uint8_t>(PrimitiveType::Boolean));
        for (bool v : **bools) out.Byte(v ? 1 : 0);
    } else {
        WriteStringArray(out, a.id, *std::get<StringArray>(*a.value), nextId);
    }
}

void WriteHeader(Out& out) {
    out.Record(RecordType::SerializedStreamHeader);
    out.Int32(kRootId);
    out.Int32(-1);  // header id: the BinaryFormatter always writes -1
    out.Int32(1);   // major version
    out.Int32(0);   // minor version
}

void WriteClassHeader(Out& out, const ClassRecord& record) {
    out.Record(RecordType::ClassWithMembersAndTypes);
    out.Int32(kRootId);
    out.String(record.className);
    // The count is followed by all names and then all types. The reader depends on this order,
    // since it sizes its member list from the count.
    out.Int32(static_cast<int32_t>(record.members.size()));
    for (const Member& m : record.members) out.String(m.name);
    WriteTypeInfo(out, record.members);
    out.Int32(kLibraryId);
}

}  // namespace

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int32:
            return "Int32";
        case Kind::Boolean:
            return "Boolean";
        case Kind::String:
            return "String";
        case Kind::Int32Array:
            return "Int32 array";
        case Kind::BooleanArray:
            return "Boolean array";
        case Kind::StringArray:
            return "String array";
    }
    return "unknown";
}

std::string Write(const ClassRecord& record) {
    Out out;
    out.bytes.reserve(2048);
    WriteHeader(out);
    // The library record goes before the class, because the class names it by id and the reader
    // looks that id up at once.
    out.Record(RecordType::BinaryLibrary);
    out.Int32(kLibraryId);
    out.String(record.libraryName);
    WriteClassHeader(out, record);

    // One counter serves members, arrays and array entries, so no id is given out twice. With a
    // String, an Int32 array and a string array holding one text, the members take 3, 4 and 5 and
    // the entry takes 6.
    int32_t nextId = kLibraryId + 1;
    std::vector<PendingArray> pending;
    for (const Member& m : record.members) WriteMemberValue(out, m.value, nextId, pending);
    // Array records start only after the last member value. Placed between members, they would be
    // read as the next member's value.
    for (const PendingArray& a : pending) WriteArray(out, a, nextId);
    out.Record(RecordType::MessageEnd);
    // A member of a local object is not moved on return by itself, so without std::move the whole
    // buffer would be copied.
    return std::move(out.bytes);
}

}  // namespace nrbf
