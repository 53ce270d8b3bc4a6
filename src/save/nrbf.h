// .NET binary serialisation (MS-NRBF) of one flat object: primitive, string and 1-D array members.
//
// Only what a plain record needs: one root class with Int32, Boolean and String members and
// single-dimension Int32, Boolean and String arrays. The writer lays the stream out as the .NET
// BinaryFormatter does; the reader takes any well-formed variant of it and rejects the rest
// with a message, never reading past the input and never holding more than the limits below.
//
//   nrbf::ClassRecord rec{"PlayerData", "Lib", {{"coin", int32_t{5}}}};
//   std::string bytes = nrbf::Write(rec);
//   nrbf::ClassRecord back; std::string error;
//   bool ok = nrbf::Read(bytes, back, error);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nrbf {

// Record types of the stream (the first byte of every record).
enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// How a class declares each member's type.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// Bounds that keep a hostile stream from costing memory: a player record is about 1.5 KB.
inline constexpr size_t kMaxStreamBytes = 1 << 20;
inline constexpr int32_t kMaxArrayLength = 4096;
inline constexpr size_t kMaxTotalElements = 1 << 16;
inline constexpr size_t kMaxStringBytes = 4096;
inline constexpr int32_t kMaxMembers = 1024;

// A string member or array entry; nullopt is a null reference.
using Text = std::optional<std::string>;
using Int32Array = std::optional<std::vector<int32_t>>;
using BooleanArray = std::optional<std::vector<bool>>;
using StringArray = std::optional<std::vector<Text>>;

// Member kinds in the order of the Value alternatives.
enum class Kind : uint8_t { Int32, Boolean, String, Int32Array, BooleanArray, StringArray };
using Value = std::variant<int32_t, bool, Text, Int32Array, BooleanArray, StringArray>;

// The kind held by a value.
inline Kind KindOf(const Value& v) {
    return static_cast<Kind>(v.index());
}
// Readable name of a kind, for messages.
const char* KindName(Kind kind);

struct Member {
    std::string name;
    Value value;
};

struct ClassRecord {
    std::string className;
    std::string libraryName;
    std::vector<Member> members;
    // Members of other primitive kinds that the reader parsed but does not keep.
    std::vector<std::string> ignored;
};

// Serialises the record as a complete stream, ending with MessageEnd.
std::string Write(const ClassRecord& record);
// Parses a stream whose root is a class; false with `error` set when it is malformed.
bool Read(std::string_view bytes, ClassRecord& out, std::string& error);

}  // namespace nrbf
