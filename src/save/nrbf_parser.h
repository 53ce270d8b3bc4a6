// Private to the stream reader: the parser and the objects it collects before resolving.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "src/save/nrbf.h"

namespace nrbf::detail {

// Replaces malformed UTF-8 with U+FFFD, as the .NET decoder does, so text is always valid.
std::string CleanUtf8(std::string_view s);

// Objects defined by the stream, before references are resolved. String entries of arrays
// are object ids (0 for null).
struct StringSlots {
    std::vector<int32_t> ids;
};
struct OtherArray {
    uint8_t elementType;
};
struct ClassObject {};
using Object =
    std::variant<std::string, std::vector<int32_t>, std::vector<bool>, StringSlots, OtherArray, ClassObject>;

// A root member as read: a primitive value, or an object id (0 for null).
struct RawMember {
    std::string name;
    BinaryType type;
    uint8_t primitive = 0;
    int32_t int32 = 0;
    bool boolean = false;
    int32_t id = 0;
};

// Reads one stream; every step returns false once the stream is found malformed.
class Parser {
public:
    explicit Parser(std::string_view bytes) : in_(bytes) {}
    bool Run(ClassRecord& out);
    const std::string& error() const { return error_; }

private:
    bool Fail(std::string what) {
        if (error_.empty()) error_ = fmt::format("offset {}: {}", pos_, what);
        return false;
    }
    size_t Left() const { return in_.size() - pos_; }
    bool Byte(uint8_t& v);
    bool Int32(int32_t& v);
    bool Length(int32_t& n);
    bool String(std::string& s, const char* what);
    bool Skip(size_t n, const char* what);

    bool Header();
    bool Library();
    bool Root();
    bool MemberNames();
    bool MemberTypes();
    bool MemberValue(RawMember& m);
    bool Define(int32_t id, Object obj);
    bool ObjectString(int32_t& id);
    bool ArrayLength(int32_t& n);
    bool PrimitiveArray(int32_t id, int32_t length, uint8_t type);
    bool NullRun(uint8_t rt, int32_t id, size_t room, StringSlots& slots);
    bool StringEntry(uint8_t rt, int32_t id, StringSlots& slots);
    bool StringElements(int32_t id, int32_t length);
    bool SinglePrimitive();
    bool SingleString();
    bool GeneralArray();
    bool Tail();
    bool Resolve(ClassRecord& out);
    template <class Obj, class Arr>
    bool ResolveArray(const RawMember& m, const char* kind, Value& v);
    bool ResolveStrings(const RawMember& m, Value& v);
    bool ResolveIgnored(const RawMember& m, ClassRecord& out);
    bool ResolveText(int32_t id, const std::string& member, Text& out);
    bool CountResolved(size_t elements, const std::string& member);
    template <class T>
    const T* Lookup(int32_t id, const std::string& member, const char* kind);

    std::string_view in_;
    size_t pos_ = 0;
    std::string error_;
    int32_t rootId_ = 0;
    std::string className_;
    std::string libraryName_;
    std::unordered_map<int32_t, std::string> libraries_;
    std::unordered_map<int32_t, Object> objects_;
    std::vector<RawMember> members_;
    size_t elements_ = 0;
    size_t resolvedElements_ = 0;
    size_t resolvedText_ = 0;
};

}  // namespace nrbf::detail
