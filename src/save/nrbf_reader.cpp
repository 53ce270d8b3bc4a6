// Reads an MS-NRBF stream whose root is one flat class, checking every length and reference.
#include <fmt/format.h>

#include <unordered_set>

#include "src/save/nrbf_parser.h"

namespace nrbf {
namespace detail {
namespace {

// Size in the stream of a primitive value, 0 for the kinds this reader does not take.
size_t PrimitiveSize(uint8_t type) {
    // Zero works as a refusal: MemberTypes and PrimitiveArray turn it into an error. A kind given
    // a size here is accepted, but unless it is Int32 or Boolean it is only stepped over and ends
    // up in `ignored`. Char, Decimal and String have no fixed width in the stream, so they fall to
    // the default.
    switch (static_cast<PrimitiveType>(type)) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;
    }
}
}  // namespace

bool Parser::Byte(uint8_t& v) {
    // Reads check Left() before they move pos_, which keeps pos_ within the input. Left() is an
    // unsigned subtraction and would wrap to a huge number if pos_ ever passed the end.
    if (Left() < 1) return Fail("stream ends early");
    v = static_cast<uint8_t>(in_[pos_++]);
    return true;
}

bool Parser::Int32(int32_t& v) {
    if (Left() < 4) return Fail("stream ends early");
    uint32_t u = 0;
    // Low byte first: 05 01 00 00 gives 5 + 256 = 261. The inner cast to uint8_t stops a byte such
    // as 0xFF from being sign-extended over the higher bytes.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += 4;
    v = static_cast<int32_t>(u);
    return true;
}

// The 7-bit variable-length prefix of a string: at most five groups, at most 2^31 - 1.
bool Parser::Length(int32_t& n) {
    // Each byte gives seven bits, low group first, and its top bit says that another follows. AC
    // 02 gives 44 + (2 << 7) = 300.
    uint32_t value = 0;
    for (int group = 0; group < 5; ++group) {
        uint8_t b = 0;
        if (!Byte(b)) return false;
        // The fifth group starts at bit 28, so only three more bits fit a non-negative int32_t.
        // The test also refuses a continuation bit here, and callers may cast the length to size_t
        // without a sign check.
        if (group == 4 && b > 0x07) return Fail("string length prefix too large");
        value |= static_cast<uint32_t>(b & 0x7F) << (7 * group);
        if (!(b & 0x80)) {
            n = static_cast<int32_t>(value);
            return true;
        }
    }
    return Fail("string length prefix too long");
}

bool Parser::String(std::string& s, const char* what) {
    int32_t n = 0;
    if (!Length(n)) return false;
    // Both bounds are tested before anything is copied, so a large prefix alone cannot cause an
    // allocation.
    if (static_cast<size_t>(n) > Left())
        return Fail(fmt::format("{} of {} bytes runs past the end", what, n));
    if (static_cast<size_t>(n) > kMaxStringBytes)
        return Fail(fmt::format("{} of {} bytes is too long", what, n));
    // The limit applies to the raw bytes. Cleaning can make the text up to three times longer,
    // which is why pos_ advances by n and not by s.size().
    s = CleanUtf8(in_.substr(pos_, static_cast<size_t>(n)));
    pos_ += static_cast<size_t>(n);
    return true;
}

bool Parser::Skip(size_t n, const char* what) {
    // Comparing with Left() avoids the sum pos_ + n, which could overflow for a large n.
    if (n > Left()) return Fail(fmt::format("{} runs past the end", what));
    pos_ += n;
    return true;
}

bool Parser::Header() {
    uint8_t type = 0;
    int32_t headerId = 0, major = 0, minor = 0;
    if (!Byte(type)) return false;
    if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
        return Fail("not a serialization header");
    // The root id is kept so that Root can check it against the class record. The header id is
    // read only to get past it.
    if (!Int32(rootId_) || !Int32(headerId) || !Int32(major) || !Int32(minor)) return false;
    if (major != 1 || minor != 0) return Fail(fmt::format("unsupported format version {}.{}", major, minor));
    return true;
}

bool Parser::Library() {
    int32_t id = 0;
    std::string name;
    if (!Int32(id) || !String(name, "library name")) return false;
    // Libraries have a table of their own, so a library and an object may carry the same number
    // without clashing here.
    if (!libraries_.emplace(id, std::move(name)).second)
        return Fail(fmt::format("library id {} defined twice", id));
    return true;
}

bool Parser::Define(int32_t id, Object obj) {
    // Zero marks null in RawMember::id and in StringSlots, so an object stored under it could
    // never be told from a null reference.
    if (id == 0) return Fail("object id 0");
    // A second definition is refused instead of replacing the first, so a reference has one
    // meaning wherever it stands in the stream.
    if (!objects_.emplace(id, std::move(obj)).second)
        return Fail(fmt::format("object id {} defined twice", id));
    return true;
}

bool Parser::ObjectString(int32_t& id) {
    std::string text;
    // The id goes back to the caller, which stores it as it would a reference. Inline and
    // referenced strings therefore look the same to Resolve.
    if (!Int32(id) || !String(text, "string")) return false;
    return Define(id, std::move(text));
}

bool Parser::Root() {
    uint8_t type = 0;
    // Any number of library records may come before the class. The loop leaves `type` holding the
    // first record type that is not a library.
    while (true) {
        if (!Byte(type)) return false;
        if (type != static_cast<uint8_t>(RecordType::BinaryLibrary)) break;
        if (!Library()) return false;
    }
    if (type != static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes))
        return Fail(fmt::format("root is record type {}, not a class with member types", type));
    int32_t id = 0;
    if (!Int32(id)) return false;
    if (id != rootId_)
        return Fail(fmt::format("root object id {} differs from the header's {}", id, rootId_));
    // The root takes its id before its members are read, so a later object reusing that id is
    // refused. A member that refers back to the root finds a ClassObject, which Lookup rejects as
    // the wrong kind.
    if (!Define(id, ClassObject{}) || !String(className_, "class name")) return false;
    if (!MemberNames() || !MemberTypes()) return false;
    int32_t library = 0;
    if (!Int32(library)) return false;
    // The library id comes after the member types, and its library must already have been read.
    // One defined in the tail comes too late for the class.
    auto lib = libraries_.find(library);
    if (lib == libraries_.end()) return Fail(fmt::format("class refers to unknown library {}", library));
    libraryName_ = lib->second;
    // Values follow in member order without names, so the types read before decide how many bytes
    // each one takes.
    for (RawMember& m : members_)
        if (!MemberValue(m)) return false;
    return true;
}

bool Parser::MemberNames() {
    int32_t count = 0;
    if (!Int32(count)) return false;
    // Checked before the resize below, which would otherwise allocate whatever count the stream
    // claims.
    if (count < 0 || count > kMaxMembers) return Fail(fmt::format("absurd member count {}", count));
    std::unordered_set<std::string> seen;
    members_.resize(static_cast<size_t>(count));
    for (RawMember& m : members_) {
        if (!String(m.name, "member name")) return false;
        // Names are compared after cleaning, so two that differ only in malformed bytes can count
        // as duplicates.
        if (!seen.insert(m.name).second) return Fail(fmt::format("member '{}' appears twice", m.name));
    }
    return true;
}

bool Parser::MemberTypes() {
    // The stream lists the type byte of every member first and the extra bytes afterwards, hence
    // two passes. An Int32, a String and an Int32 array read as 0 1 7, then 8 8, the String having
    // no extra byte.
    for (RawMember& m : members_) {
        uint8_t t = 0;
        if (!Byte(t)) return false;
        m.type = static_cast<BinaryType>(t);
        if (m.type != BinaryType::Primitive && m.type != BinaryType::String &&
            m.type != BinaryType::StringArray && m.type != BinaryType::PrimitiveArray)
            return Fail(fmt::format("member '{}' has unsupported type kind {}", m.name, t));
    }
    for (RawMember& m : members_) {
        if (m.type != BinaryType::Primitive && m.type != BinaryType::PrimitiveArray) continue;
        if (!Byte(m.primitive)) return false;
        // Refusing unsized kinds here means MemberValue can skip a primitive by its size without
        // meeting a 0.
        if (PrimitiveSize(m.primitive) == 0)
            return Fail(fmt::format("member '{}' has unsupported primitive type {}", m.name, m.primitive));
    }
    return true;
}

bool Parser::MemberValue(RawMember& m) {
    // A primitive stands bare in the stream, with no record type in front. The other member types
    // start with a record byte, read further down.
    if (m.type == BinaryType::Primitive) {
        if (m.primitive == static_cast<uint8_t>(PrimitiveType::Int32)) return Int32(m.int32);
        if (m.primitive != static_cast<uint8_t>(PrimitiveType::Boolean))
            return Skip(PrimitiveSize(m.primitive), "value");
        uint8_t b = 0;
        if (!Byte(b)) return false;
        // Any non-zero byte counts as true.
        m.boolean = b != 0;
        return true;
    }
    uint8_t rt = 0;
    if (!Byte(rt)) return false;
    switch (static_cast<RecordType>(rt)) {
        case RecordType::ObjectNull:
            m.id = 0;
            return true;
        case RecordType::MemberReference:
            // The target may be defined later in the stream, so only 0 is refused here. Resolve
            // checks that the object exists and has the right kind.
            return Int32(m.id) && (m.id != 0 || Fail("reference to object id 0"));
        case RecordType::BinaryObjectString:
            // Only a string may stand inline in a member. Arrays must come by reference, with
            // their own record in the tail.
            if (m.type == BinaryType::String) return ObjectString(m.id);
            break;
        default:
            break;
    }
    return Fail(fmt::format("member '{}' holds record type {}, which does not fit its type", m.name, rt));
}

bool Parser::ArrayLength(int32_t& n) {
    if (!Int32(n)) return false;
    if (n < 0) return Fail(fmt::format("negative array length {}", n));
    // `elements_` runs over all arrays of the stream. Sixteen arrays of 4096 entries reach the
    // total of 65536 exactly, and one more entry fails. The test comes before callers reserve
    // memory for the entries.
    if (n > kMaxArrayLength || elements_ + static_cast<size_t>(n) > kMaxTotalElements)
        return Fail(fmt::format("absurd array length {}", n));
    elements_ += static_cast<size_t>(n);
    return true;
}

bool Parser::PrimitiveArray(int32_t id, int32_t length, uint8_t type) {
    size_t size = PrimitiveSize(type);
    if (size == 0) return Fail(fmt::format("array of unsupported primitive type {}", type));
    // One check covers the whole array, so the loops below can ignore the result of Int32 and
    // index in_ directly. The product stays small: at most 8 bytes times 4096 entries.
    if (size * static_cast<size_t>(length) > Left())
        return Fail(fmt::format("array {} runs past the end", id));
    if (type == static_cast<uint8_t>(PrimitiveType::Int32)) {
        std::vector<int32_t> v(static_cast<size_t>(length));
        for (int32_t& x : v) Int32(x);
        return Define(id, std::move(v));
    }
    if (type == static_cast<uint8_t>(PrimitiveType::Boolean)) {
        std::vector<bool> v(static_cast<size_t>(length));
        for (size_t i = 0; i < v.size(); ++i) v[i] = in_[pos_ + i] != 0;
        pos_ += v.size();
        return Define(id, std::move(v));
    }
    // Elements of other kinds are stepped over. Only their type is kept, for ResolveIgnored to
    // compare with the member's declaration.
    pos_ += size * static_cast<size_t>(length);
    return Define(id, OtherArray{type});
}

// Null runs: the short form counts in one byte, the long form in four.
bool Parser::NullRun(uint8_t rt, int32_t id, size_t room, StringSlots& slots) {
    int32_t run = 0;
    if (rt == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)) {
        uint8_t small = 0;
        if (!Byte(small)) return false;
        run = small;
    } else if (!Int32(run)) {
        return false;
    }
    // `room` is the number of entries still unfilled, so a run cannot push the array past its
    // declared length. With 7 of 10 entries filled, a run of 4 is refused. Testing for less than 1
    // first keeps a negative count out of the cast.
    if (run < 1 || static_cast<size_t>(run) > room)
        return Fail(fmt::format("null run of {} in array {}", run, id));
    slots.ids.insert(slots.ids.end(), static_cast<size_t>(run), 0);
    return true;
}

// One entry of a string array: a string, a reference to one, or null.
bool Parser::StringEntry(uint8_t rt, int32_t id, StringSlots& slots) {
    // Stays 0 for ObjectNull, which is how a slot records null.
    int32_t value = 0;
    switch (static_cast<RecordType>(rt)) {
        case RecordType::ObjectNull:
            break;
        case RecordType::BinaryObjectString:
            if (!ObjectString(value)) return false;
            break;
        case RecordType::MemberReference:
            if (!Int32(value)) return false;
            if (value == 0) return Fail("reference to object id 0");
            break;
        default:
            return Fail(fmt::format("string array {} holds record type {}", id, rt));
    }
    slots.ids.push_back(value);
    return true;
}

bool Parser::StringElements(int32_t id, int32_t length) {
    StringSlots slots;
    slots.ids.reserve(static_cast<size_t>(length));
    // Counts entries, not records, because one null run fills several. An array of 5 may be a
    // string, a run of 3 nulls and a string.
    while (slots.ids.size() < static_cast<size_t>(length)) {
        uint8_t rt = 0;
        if (!Byte(rt)) return false;
        bool run = rt == static_cast<uint8_t>(RecordType::ObjectNullMultiple256) ||
                   rt == static_cast<uint8_t>(RecordType::ObjectNullMultiple);
        bool ok = run ? NullRun(rt, id, static_cast<size_t>(length) - slots.ids.size(), slots)
                      : StringEntry(rt, id, slots);
        if (!ok) return false;
    }
    // The array is defined after its inline strings, so one of them using the array's own id makes
    // this call fail.
    return Define(id, std::move(slots));
}

bool Parser::SinglePrimitive() {
    int32_t id = 0, length = 0;
    uint8_t type = 0;
    if (!Int32(id) || !ArrayLength(length) || !Byte(type)) return false;
    return PrimitiveArray(id, length, type);
}

bool Parser::SingleString() {
    int32_t id = 0, length = 0;
    if (!Int32(id) || !ArrayLength(length)) return false;
    return StringElements(id, length);
}

// The general array record: only the single-dimension, zero-based shape of our member kinds.
bool Parser::GeneralArray() {
    int32_t id = 0, rank = 0, length = 0;
    uint8_t shape = 0, type = 0;
    if (!Int32(id) || !Byte(shape) || !Int32(rank)) return false;
    // Shape 0 is the plain single-dimension form. Other shapes or ranks can carry lower bounds or
    // several lengths, so this must be settled before the one length is read.
    if (shape != 0 || rank != 1)
        return Fail(fmt::format("array {} has unsupported shape {} of rank {}", id, shape, rank));
    if (!ArrayLength(length) || !Byte(type)) return false;
    // String elements have no extra type byte, so the entries start right here. Primitive elements
    // name their type first.
    if (type == static_cast<uint8_t>(BinaryType::String)) return StringElements(id, length);
    if (type != static_cast<uint8_t>(BinaryType::Primitive))
        return Fail(fmt::format("array {} has unsupported element kind {}", id, type));
    uint8_t primitive = 0;
    return Byte(primitive) && PrimitiveArray(id, length, primitive);
}

bool Parser::Tail() {
    while (true) {
        uint8_t rt = 0;
        int32_t id = 0;
        // Tested here to give a clearer message than Byte would, which also makes it fine to
        // ignore Byte's result.
        if (Left() == 0) return Fail("stream ends before MessageEnd");
        Byte(rt);
        switch (static_cast<RecordType>(rt)) {
            case RecordType::MessageEnd:
                // Success needs an explicit MessageEnd. Parsing stops at it, and bytes after it
                // are not looked at.
                return true;
            case RecordType::BinaryLibrary:
                if (!Library()) return false;
                break;
            case RecordType::BinaryObjectString:
                if (!ObjectString(id)) return false;
                break;
            case RecordType::ArraySinglePrimitive:
                if (!SinglePrimitive()) return false;
                break;
            case RecordType::ArraySingleString:
                if (!SingleString()) return false;
                break;
            case RecordType::BinaryArray:
                if (!GeneralArray()) return false;
                break;
            default:
                // Fail reports pos_, so stepping back makes the offset point at the record type
                // byte itself.
                --pos_;
                return Fail(fmt::format("unexpected record type {}", rt));
        }
    }
}

bool Parser::Run(ClassRecord& out) {
    if (in_.size() > kMaxStreamBytes) return Fail(fmt::format("stream of {} bytes is too large", in_.size()));
    // The whole stream is read before Resolve runs, because members and string entries may refer
    // to objects that are defined after them.
    if (!Header() || !Root() || !Tail()) return false;
    out = ClassRecord{};
    out.className = className_;
    out.libraryName = libraryName_;
    return Resolve(out);
}
}  // namespace detail

bool Read(std::string_view bytes, ClassRecord& out, std::string& error) {
    detail::Parser parser(bytes);
    // Parsing fills a local record, so the caller's `out` is unchanged when the stream is refused.
    ClassRecord record;
    if (!parser.Run(record)) {
        error = parser.error();
        return false;
    }
    out = std::move(record);
    return true;
}

}  // namespace nrbf
