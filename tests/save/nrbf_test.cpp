// The binary stream layer: exact bytes of a small stream, and malformed streams rejected.
#include "src/save/nrbf.h"

#include <gtest/gtest.h>

#include "tests/save/save_test_support.h"

namespace {

// Checks the stream writer and reader against bytes put together by hand, so that an error shared
// by both sides cannot hide in a round trip. TinyRecord and TinyBytes describe the same record,
// with plain values, text, arrays and nulls, and must be changed together. The writer has to
// produce those bytes and the reader has to accept them. Later tests cover long forms, text
// repair, every shortened version of the stream, and a table of broken streams, each with a part
// of the error message it must give.
nrbf::ClassRecord TinyRecord() {
    nrbf::ClassRecord r;
    r.className = "Tiny";
    r.libraryName = "Lib";
    r.members = {
        {"a", int32_t{-2}},
        {"b", true},
        {"s", nrbf::Text("h\xC3\xA9")},
        {"n", nrbf::Text()},
        {"v", nrbf::Int32Array(std::vector<int32_t>{1, -1})},
        {"f", nrbf::BooleanArray(std::vector<bool>{true, false})},
        {"t", nrbf::StringArray(std::vector<nrbf::Text>{std::nullopt, std::nullopt, "x", std::nullopt})},
        {"z", nrbf::Int32Array()},
    };
    return r;
}

// The same record assembled by hand from the record layouts of the format.
std::string TinyBytes() {
    Bytes b;
    b.u8(0x00).i32(1).i32(-1).i32(1).i32(0);  // header: root 1, header -1, v1.0
    b.u8(0x0C).i32(2).str("Lib");             // library 2
    b.u8(0x05).i32(1).str("Tiny").i32(8);     // class with members and types
    for (const char* n : {"a", "b", "s", "n", "v", "f", "t", "z"}) b.str(n);
    // These are the type kinds of the eight members in order. The next line holds extra type bytes
    // for the primitive and primitive array kinds only, so it has five: for a, b, v, f and z.
    b.u8(0).u8(0).u8(1).u8(1).u8(7).u8(7).u8(6).u8(7);  // primitive x2, string x2, arrays
    b.u8(8).u8(1).u8(8).u8(1).u8(8);                    // Int32, Boolean, Int32[], bool[], Int32[]
    b.i32(2);                                           // library of the class
    b.i32(-2).u8(1);                                    // a, b
    // The length counts bytes, not characters: "h" is one byte and the accented letter two.
    b.u8(0x06).i32(3).u8(3).raw("h\xC3\xA9");           // s: string object 3
    b.u8(0x0A);                                         // n: null
    // Arrays are not written inside the class. Each member holds an object id, and the array with
    // that id follows after the last member.
    b.u8(0x09).i32(4).u8(0x09).i32(5).u8(0x09).i32(6);  // v, f, t: references
    b.u8(0x0A);                                         // z: null
    b.u8(0x0F).i32(4).i32(2).u8(8).i32(1).i32(-1);      // Int32 array 4
    b.u8(0x0F).i32(5).i32(2).u8(1).u8(1).u8(0);         // Boolean array 5
    // Entries 0 and 1 are null and share one run record with a count byte. The lone null at the
    // end uses the single null record instead.
    b.u8(0x11).i32(6).i32(4).u8(0x0D).u8(2);            // string array 6: two nulls,
    b.u8(0x06).i32(7).str("x").u8(0x0A);                // "x" as object 7, one null
    b.u8(0x0B);                                         // message end
    return b.s;
}

void ExpectSameRecord(const nrbf::ClassRecord& a, const nrbf::ClassRecord& b) {
    EXPECT_EQ(a.className, b.className);
    EXPECT_EQ(a.libraryName, b.libraryName);
    // A fatal failure leaves only this helper, but that is enough to keep the loop from indexing
    // past the shorter list.
    ASSERT_EQ(a.members.size(), b.members.size());
    for (size_t i = 0; i < a.members.size(); ++i) {
        EXPECT_EQ(a.members[i].name, b.members[i].name);
        EXPECT_TRUE(a.members[i].value == b.members[i].value) << a.members[i].name;
    }
}

TEST(NrbfLayout, WriterProducesTheFormatsBytes) {
    std::string written = nrbf::Write(TinyRecord());
    std::string expected = TinyBytes();
    // The sizes must agree before the loop indexes both strings. The loop then stops at the first
    // differing byte, since everything after a shifted byte would differ too.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(static_cast<uint8_t>(written[i]), static_cast<uint8_t>(expected[i])) << "at byte " << i;
}

TEST(NrbfLayout, ReaderTakesTheHandBuiltStream) {
    nrbf::ClassRecord back;
    std::string error;
    ASSERT_TRUE(nrbf::Read(TinyBytes(), back, error)) << error;
    ExpectSameRecord(back, TinyRecord());
}

TEST(NrbfLayout, LongStringsAndNullRunsUseTheWideForms) {
    nrbf::ClassRecord r;
    r.className = "C";
    r.libraryName = "L";
    std::string text(300, 'q');
    // The second member is an array of 300 empty optionals, which is 300 nulls in a row.
    r.members = {{"s", nrbf::Text(text)}, {"t", nrbf::StringArray(std::vector<nrbf::Text>(300))}};
    std::string bytes = nrbf::Write(r);
    // 300 = 0b10_0101100: low group with the continuation bit first.
    EXPECT_NE(bytes.find(std::string("\x06\x03\x00\x00\x00\xAC\x02", 7) + text), std::string::npos);
    // 300 does not fit the count byte of the short run record, so the run has type 0x0E and a
    // four-byte count, 0x012C with the low byte first. The 0x0B after it ends the message. The
    // explicit length is needed because the literal contains zero bytes.
    EXPECT_NE(bytes.find(std::string("\x0E\x2C\x01\x00\x00\x0B", 6)), std::string::npos);
    nrbf::ClassRecord back;
    std::string error;
    ASSERT_TRUE(nrbf::Read(bytes, back, error)) << error;
    ExpectSameRecord(back, r);
}

TEST(NrbfRead, MalformedUtf8BecomesReplacementCharacters) {
    // This is U+FFFD in UTF-8. In the cases below each byte that is not part of a valid character
    // gives one of them, so a surrogate half of three bytes gives three.
    const std::string bad = "\xEF\xBF\xBD";
    struct Case {
        // The case with 0xFF is split into two literals because "b" is a hex digit and would
        // otherwise be taken into the escape.
        std::string in, out;
    } cases[] = {
        {"plain \xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80", "plain \xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + bad + "b"},
        {"\xC0\x80", bad + bad},            // overlong zero
        {"\xED\xA0\x80", bad + bad + bad},  // surrogate half
        {"x\xE2\x82", "x" + bad + bad},     // cut short at the end
        {std::string("\0z", 2), std::string("\0z", 2)},
    };
    for (const Case& c : cases) {
        nrbf::ClassRecord r{"C", "L", {{"s", nrbf::Text(c.in)}}, {}};
        nrbf::ClassRecord back;
        std::string error;
        ASSERT_TRUE(nrbf::Read(nrbf::Write(r), back, error)) << error;
        EXPECT_EQ(std::get<nrbf::Text>(back.members[0].value), c.out);
    }
}

TEST(NrbfRead, EveryTruncationIsRejected) {
    std::string full = TinyBytes();
    // The full length is left out because that stream is valid. The longest cut lacks only the
    // message end byte and must still be rejected.
    for (size_t n = 0; n < full.size(); ++n) {
        nrbf::ClassRecord back;
        std::string error;
        EXPECT_FALSE(nrbf::Read(std::string_view(full).substr(0, n), back, error)) << "cut at " << n;
        EXPECT_FALSE(error.empty());
    }
}

// Header, library 2, and a root of one member "m" of the given type (addl < 0: none).
Bytes OneMember(int type, int addl) {
    Bytes b;
    b.u8(0x00).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).str("Lib");
    b.u8(0x05).i32(1).str("T").i32(1).str("m").u8(type);
    // The stream stops just before the member's value, so each case appends a value of its own and
    // whatever should follow it.
    if (addl >= 0) b.u8(addl);
    return b.i32(2);
}

struct BadStream {
    const char* name;
    std::string bytes;
    // A part of the expected message, looked up anywhere in the reader's error text.
    const char* error;
};

std::vector<BadStream> BadStreams() {
    // The same codes as in TinyBytes, plus two that the reader does not support: char as a
    // primitive type and class as a member kind.
    const int kInt = 8, kBool = 1, kChar = 3;
    const int kPrim = 0, kStr = 1, kClass = 4, kStrArr = 6, kPrimArr = 7;
    Bytes head;
    head.u8(0x00).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).str("Lib");
    // Cases copy head before appending, so they do not affect each other. Many end right where the
    // reader should give up. The absurd array length is matched by a null run of 100000000
    // entries, so only a limit on the count, not a lack of bytes, can reject it.
    return {
        {"not a header", "\x05", "not a serialization header"},
        {"other version", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).s, "unsupported format version 2.0"},
        {"root is an array", Bytes(head).u8(0x11).i32(1).i32(0).s, "not a class with member types"},
        {"root id differs",
         Bytes().u8(0).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).str("L").u8(5).i32(7).s,
         "differs from the header"},
        {"string past the end", Bytes(head).u8(5).i32(1).u8(0x7F).raw("ab").s, "runs past the end"},
        {"length prefix too long", Bytes(head).u8(5).i32(1).raw("\xFF\xFF\xFF\xFF\xFF\x01").s,
         "length prefix"},
        {"absurd member count", Bytes(head).u8(5).i32(1).str("T").i32(1000000).s, "absurd member count"},
        {"member named twice", Bytes(head).u8(5).i32(1).str("T").i32(2).str("a").str("a").s, "appears twice"},
        {"unknown library", Bytes().u8(0).i32(1).i32(-1).i32(1).i32(0).u8(5).i32(1).str("T").i32(0).i32(2).s,
         "unknown library 2"},
        {"class member", Bytes(head).u8(5).i32(1).str("T").i32(1).str("o").u8(kClass).s,
         "unsupported type kind 4"},
        {"char member", OneMember(kPrim, kChar).s, "unsupported primitive type 3"},
        {"no message end", OneMember(kPrim, kInt).i32(5).s, "stream ends before MessageEnd"},
        {"bad record type", OneMember(kPrim, kInt).i32(5).u8(0x2A).s, "unexpected record type 42"},
        {"class after root", OneMember(kPrim, kInt).i32(5).u8(0x01).s, "unexpected record type 1"},
        {"string member holds an array", OneMember(kStr, -1).u8(0x0F).s, "does not fit its type"},
        {"array member holds a string", OneMember(kPrimArr, kInt).u8(0x06).i32(3).str("x").s,
         "does not fit its type"},
        {"reference to id 0", OneMember(kPrimArr, kInt).u8(0x09).i32(0).s, "object id 0"},
        {"missing reference", OneMember(kPrimArr, kInt).u8(0x09).i32(9).u8(0x0B).s, "missing object 9"},
        {"array past the end",
         OneMember(kPrimArr, kInt).u8(9).i32(3).u8(0x0F).i32(3).i32(1000).u8(kInt).i32(1).s,
         "runs past the end"},
        {"negative array length", OneMember(kPrimArr, kInt).u8(9).i32(3).u8(0x0F).i32(3).i32(-1).u8(kInt).s,
         "negative array length"},
        {"absurd array length",
         OneMember(kStrArr, -1).u8(9).i32(3).u8(0x11).i32(3).i32(100000000).u8(0x0E).i32(100000000).s,
         "absurd array length"},
        {"null run past the array",
         OneMember(kStrArr, -1).u8(9).i32(3).u8(0x11).i32(3).i32(2).u8(0x0D).u8(3).s, "null run of 3"},
        {"empty null run", OneMember(kStrArr, -1).u8(9).i32(3).u8(0x11).i32(3).i32(2).u8(0x0D).u8(0).s,
         "null run of 0"},
        {"array of another kind", OneMember(kPrimArr, kInt).u8(9).i32(3).u8(0x11).i32(3).i32(0).u8(0x0B).s,
         "not an Int32 array"},
        {"array of another element type",
         OneMember(kPrimArr, kInt).u8(9).i32(3).u8(0x0F).i32(3).i32(1).u8(kBool).u8(1).u8(0x0B).s,
         "not an Int32 array"},
        {"string array holding itself",
         OneMember(kStrArr, -1).u8(9).i32(3).u8(0x11).i32(3).i32(1).u8(0x09).i32(3).u8(0x0B).s,
         "not a string"},
        {"reference to the root", OneMember(kStr, -1).u8(0x09).i32(1).u8(0x0B).s, "not a string"},
        {"id defined twice", OneMember(kStr, -1).u8(0x06).i32(3).str("a").u8(0x06).i32(3).str("b").u8(0x0B).s,
         "defined twice"},
        {"two-dimensional array", OneMember(kPrimArr, kInt).u8(9).i32(3).u8(0x07).i32(3).u8(2).i32(2).s,
         "unsupported shape"},
        {"too large", OneMember(kPrim, kInt).i32(5).u8(0x0B).raw(std::string(nrbf::kMaxStreamBytes, '\0')).s,
         "too large"},
    };
}

// Small streams whose references would multiply into a huge record.
std::vector<BadStream> AmplifyingStreams() {
    Bytes text = OneMember(6, -1).u8(0x09).i32(3);
    // The prefix 0xA0 0x1F is 0x20 + 0x1F * 128 = 32 + 3968 = 4000.
    text.u8(0x06).i32(4).raw("\xA0\x1F").raw(std::string(4000, 'a'));  // 4000-byte string
    text.u8(0x11).i32(3).i32(300);
    // Each reference takes five bytes but stands for 4000, so 1500 bytes of references would
    // become 1200000 bytes of text.
    for (int i = 0; i < 300; ++i) text.u8(0x09).i32(4);

    Bytes shared;
    shared.u8(0x00).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).str("Lib");
    shared.u8(0x05).i32(1).str("T").i32(17);
    for (int i = 0; i < 17; ++i) shared.str(std::string(1, static_cast<char>('a' + i)));
    for (int i = 0; i < 17; ++i) shared.u8(7);
    for (int i = 0; i < 17; ++i) shared.u8(8);
    shared.i32(2);
    // All 17 members, "a" to "q", point to the same array. It is stored once at the largest
    // permitted length, so the limit for a single array does not catch it; the total over the
    // members must.
    for (int i = 0; i < 17; ++i) shared.u8(0x09).i32(3);
    shared.u8(0x0F).i32(3).i32(nrbf::kMaxArrayLength).u8(8).raw(std::string(4 * nrbf::kMaxArrayLength, '\0'));
    return {
        {"one string used 300 times", text.u8(0x0B).s, "too much text"},
        {"one array used by 17 members", shared.u8(0x0B).s, "too many entries"},
    };
}

TEST(NrbfRead, MalformedStreamsAreRejectedWithAReason) {
    std::vector<BadStream> cases = BadStreams();
    for (BadStream& c : AmplifyingStreams()) cases.push_back(std::move(c));
    for (const BadStream& c : cases) {
        nrbf::ClassRecord out;
        // A marker that shows whether a failed read changed the caller's record.
        out.className = "untouched";
        std::string error;
        EXPECT_FALSE(nrbf::Read(c.bytes, out, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out.className, "untouched") << c.name;
    }
}

}  // namespace
