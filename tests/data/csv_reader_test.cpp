// The reader's line splitting, quote handling and number parsing, case by case.
#include "src/data/csv_reader.h"

#include <fmt/format.h>

#include "src/data/content_rules.h"

#include <gtest/gtest.h>

namespace {
using Cells = std::vector<std::string>;

// One line of text and the cells it must split into, in order.
struct SplitCase {
    const char* line;
    Cells cells;
};

// The brackets make an empty line or an outer blank visible in the test output.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << "line [" << c.line << "]";
}

class SplitLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLine, GivesCells) {
    // The cells are compared before any trimming, which is why the blank in front of a quote is
    // still expected in the result.
    EXPECT_EQ(CSVReader::AddNewDataLine(GetParam().line), GetParam().cells);
}

// A quoted cell loses its outer pair first and then has its doubled quotes halved: four quotes
// become two, then one. The two-quote cell is the exception and stays as it is, so an empty value
// has to be written as nothing between the commas. An empty line still gives one empty cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLine,
    ::testing::Values(SplitCase{"a,\"b,c\",d", {"a", "b,c", "d"}},      // quoted comma stays in its cell
                      SplitCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}},  // doubled quotes are halved
                      SplitCase{"\"\"", {"\"\""}},                      // two quotes stay two quotes
                      SplitCase{"\"\"\"\"", {"\""}},                    // four quotes unwrap to one
                      SplitCase{"x, \"y\"", {"x", " \"y\""}},           // a quote after a blank is plain text
                      SplitCase{"a,,b", {"a", "", "b"}},                // empty cells are kept
                      SplitCase{"\"1,2,3\"", {"1,2,3"}},                // an array cell
                      SplitCase{"\"a\"\"b\",c", {"a\"b", "c"}},
                      SplitCase{"\"a,\",b", {"a,", "b"}},  // a cell ending in a comma
                      SplitCase{"\"\",x", {"\"\"", "x"}}, SplitCase{"", {""}}, SplitCase{"\"x\"", {"x"}}));

// A line that cannot be split and the complete message expected for it.
struct FailCase {
    const char* line;
    const char* message;
};

void PrintTo(const FailCase& c, std::ostream* os) {
    *os << "line [" << c.line << "]";
}

class SplitFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(SplitFails, WithTheReadersMessage) {
    try {
        CSVReader::AddNewDataLine(GetParam().line);
        FAIL() << "no error for " << GetParam().line;
    } catch (const CSVError& e) {
        // The whole message is compared here, since splitting a single line adds no line number or
        // column to it.
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// A line fails when an opened quote has no partner by its end. In the second case the quote opens
// in the second cell and takes in the comma after b, so the line runs out before the cell is
// complete.
INSTANTIATE_TEST_SUITE_P(Cases, SplitFails,
                         ::testing::Values(FailCase{"\"abc", "数据格式有问题"},  // quote never closed
                                           FailCase{"a,\"b,c", "数据格式有问题"},
                                           FailCase{"\"a\"b\"", "数据格式有问题"},  // odd quote count inside
                                           FailCase{"\"", "数据格式有问题"}));

// Works on one cell that is already cut out: a cell starting with a quote must also end with a
// matching one, and any other cell comes back unchanged, even with quotes inside.
TEST(GetHandleData, UnwrapsOrRejects) {
    EXPECT_EQ(CSVReader::GetHandleData(""), "");
    EXPECT_EQ(CSVReader::GetHandleData("ab"), "ab");
    EXPECT_EQ(CSVReader::GetHandleData("\"ab\""), "ab");
    EXPECT_EQ(CSVReader::GetHandleData("a\"b\""), "a\"b\"");  // first character decides
    // The three fail for different reasons: no closing quote, a lone quote that cannot both open
    // and close the cell, and an even run of quotes at the end.
    for (const char* bad : {"\"abc", "\"", "\"ab\"\""}) {
        try {
            CSVReader::GetHandleData(bad);
            FAIL() << "no error for " << bad;
        } catch (const CSVError& e) {
            // The rejected cell is appended unchanged, so the message shows which text was at
            // fault.
            EXPECT_EQ(std::string(e.what()), std::string("数据引号无法匹配") + bad);
        }
    }
}

// The first two helpers look only at the unbroken run of quotes at one end, while IfOddQuota
// counts the quotes in the whole text. An empty text has a run of zero, which is even.
TEST(QuoteRuns, CountConsecutiveQuotesAtEachEnd) {
    // Three quotes in a row at the start are odd; the next line has two and is even, and its
    // closing quote does not count.
    EXPECT_TRUE(CSVReader::IfOddStartQuota("\"\"\"a"));
    EXPECT_FALSE(CSVReader::IfOddStartQuota("\"\"a\""));
    EXPECT_FALSE(CSVReader::IfOddStartQuota(""));
    EXPECT_TRUE(CSVReader::IfOddEndQuota("a\""));
    EXPECT_FALSE(CSVReader::IfOddEndQuota("\"a\"\""));
    EXPECT_TRUE(CSVReader::IfOddQuota("a\"b\"c\""));
    // One quote before the letter and three after it make four in all, so the total is even.
    EXPECT_FALSE(CSVReader::IfOddQuota("\"a\"\"\""));
}

// Outer blanks and a single sign are allowed; everything else in the cell must be digits.
TEST(ParseInt, AcceptsSignsAndBlanksOnly) {
    EXPECT_EQ(CSVReader::ParseInt(" 42 "), 42);
    EXPECT_EQ(CSVReader::ParseInt("+7"), 7);
    // The lowest value has no positive counterpart in 32 bits, so parsing the digits first and
    // negating afterwards would overflow on it.
    EXPECT_EQ(CSVReader::ParseInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(CSVReader::ParseInt("2147483647"), INT32_MAX);
    // 2147483648 is one past the largest value and must throw instead of wrapping round. "4.5" and
    // "1e3" are refused as well, so an integer column never silently drops a fraction or an
    // exponent.
    for (const char* bad :
         {"", " ", "4.5", "abc", "+-1", "--1", "++1", "+", "-", "1 2", "2147483648", "0x10", "1e3"})
        EXPECT_THROW(CSVReader::ParseInt(bad), CSVError) << '"' << bad << '"';
}

TEST(ParseFloat, ReadsDecimalPointNumbersOnly) {
    EXPECT_FLOAT_EQ(CSVReader::ParseFloat("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(CSVReader::ParseFloat(" -0.25 "), -0.25f);
    EXPECT_FLOAT_EQ(CSVReader::ParseFloat("+2"), 2.0f);
    EXPECT_FLOAT_EQ(CSVReader::ParseFloat(".5"), 0.5f);
    EXPECT_FLOAT_EQ(CSVReader::ParseFloat("3."), 3.0f);
    EXPECT_FLOAT_EQ(CSVReader::ParseFloat("1e3"), 1000.0f);
    // Compared exactly, because parsing to double and rounding again to float can end one step
    // away from the nearest float.
    EXPECT_EQ(CSVReader::ParseFloat("0.1"), 0.1f);  // nearest float, not a rounded double
    // Too small for a float reads as 0, however it is written.
    for (const char* tiny : {"1e-50", "-1e-50", "0.00000000000000000000000000000000000000000000000001", "1e-99999999999",
                             "+2.5E-60", "0.0001e-46"})
        EXPECT_EQ(CSVReader::ParseFloat(tiny), 0.0f) << tiny;
    EXPECT_EQ(CSVReader::ParseFloat("0"), 0.0f);
    // The value is below the smallest normal float, about 1.2e-38, but above the smallest
    // subnormal, about 1.4e-45, so it must not be flushed to zero with the tiny ones above.
    EXPECT_GT(CSVReader::ParseFloat("1e-40"), 0.0f);  // still representable (subnormal)
    // Too large is an error although too small is not: "100000e35" is 1e40, beyond the float limit
    // of about 3.4e38. "1e-50x" shows that a vanishing value does not excuse trailing text, and
    // "1,5" that a comma is no decimal point.
    for (const char* bad :
         {"", "1,5", "inf", "-inf", "nan", "infinity", "1e40", "1e99999", "100000e35", "1e-50x", "abc", "-", ".", "1.2.3", "+-1", "0x1p3"})
        EXPECT_THROW(CSVReader::ParseFloat(bad), CSVError) << '"' << bad << '"';
}

// Each element goes by the rules for single numbers, so blanks around it are fine but a missing
// one is an error.
TEST(StringToArrays, SplitAtCommasAndRejectEmptyElements) {
    EXPECT_EQ(CSVReader::StringToInts("1,2,3"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(CSVReader::StringToInts(" 5 "), (std::vector<int32_t>{5}));
    EXPECT_EQ(CSVReader::StringToInts("1, -2 ,3"), (std::vector<int32_t>{1, -2, 3}));
    EXPECT_EQ(CSVReader::StringToFloats("0.5,2"), (std::vector<float>{0.5f, 2.0f}));
    // Even the empty string throws, so an empty cell has to be dealt with before these are called;
    // in a loaded record it simply leaves the array empty.
    for (const char* bad : {"1,,2", "1,", ",1", "1;2", ""}) {
        EXPECT_THROW(CSVReader::StringToInts(bad), CSVError) << bad;
        EXPECT_THROW(CSVReader::StringToFloats(bad), CSVError) << bad;
    }
}

TEST(SplitLines, TrimsTheTextButKeepsInnerBlankLines) {
    // Lines are cut at line feeds only, so the inner ones keep their carriage return. The last one
    // loses it because the end of the text is trimmed first. The results are string_views and own
    // no characters.
    EXPECT_EQ(CSVReader::SplitLines("a\r\n\r\nb\r\n\n\n"), (std::vector<std::string_view>{"a\r", "\r", "b"}));
    // Empty text still counts as one empty line, which then serves as a header with a single empty
    // name.
    EXPECT_EQ(CSVReader::SplitLines(""), (std::vector<std::string_view>{""}));
}
}  // namespace

namespace {
// A byte sequence and whether it must be accepted as UTF-8.
struct Utf8Case {
    const char* text;
    bool valid;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
    // Printed as hex, since invalid bytes would garble the test output. The cast is needed where
    // char is signed: without it, bytes from 0x80 up would be formatted as negative numbers.
    for (const char* p = c.text; *p; ++p) *os << fmt::format("{:02X}", static_cast<unsigned char>(*p));
    *os << (c.valid ? " valid" : " invalid");
}

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, IsTold) {
    EXPECT_EQ(IsValidUtf8(GetParam().text), GetParam().valid);
}

// A correct lead byte with enough continuation bytes is not sufficient. The overlong, surrogate
// and out-of-range cases all have that shape and must still be refused.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8,
                         ::testing::Values(Utf8Case{"plain", true}, Utf8Case{"", true},
                                           Utf8Case{"\xE9\x87\x91\xE5\xB8\x81", true},  // two CJK characters
                                           Utf8Case{"\xF0\x9F\x9A\x80", true},          // four bytes
                                           Utf8Case{"\xFF", false}, Utf8Case{"a\xC3", false},  // cut short
                                           Utf8Case{"\xC0\xAF", false},                        // overlong
                                           Utf8Case{"\xED\xA0\x80", false},                    // a surrogate
                                           Utf8Case{"\xF4\x90\x80\x80", false},                // past U+10FFFF
                                           Utf8Case{"\xE2\x28\xA1", false}));                  // bad continuation
}  // namespace
