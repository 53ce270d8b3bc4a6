// Whole files through the reader: header binding, empty cells, blank lines and load failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "src/data/csv_reader.h"

namespace {
// A record with one field of every kind, plus one the reader cannot fill.
struct Sample {
    // The zero defaults matter: a short row or an empty cell leaves its field untouched, and the
    // tests below read these values back.
    int32_t count = 0;
    float rate = 0;
    std::vector<int32_t> ids;
    std::vector<float> gains;
    std::string name;
    bool flag = false;
    // The span only refers to the table, so the array behind it must be static; a local one would
    // be gone when the reader walks the fields.
    static std::span<const FieldDesc<Sample>> Fields() {
        static const std::array<FieldDesc<Sample>, 6> fields{{{"count", &Sample::count},
                                                              {"rate", &Sample::rate},
                                                              {"ids", &Sample::ids},
                                                              {"gains", &Sample::gains},
                                                              {"name", &Sample::name},
                                                              {"flag", UnsupportedField{"Boolean"}}}};
        return fields;
    }
};

class CsvFile : public ::testing::Test {
protected:
    // Each call overwrites the same table.csv. Binary mode keeps the carriage returns exactly as
    // given, and the temporary stream closes at the end of its statement, so the text is on disk
    // before the path is returned.
    std::string Write(std::string_view text) {
        std::string path = (dir / "table.csv").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Dereferences the result unchecked, so it suits only text that yields a table; a CSVError
    // from the reader passes through to the caller.
    std::vector<Sample> Load(std::string_view text) { return *CSVReader::GetObects<Sample>(Write(text)); }
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("runner_csv_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    eng::LogCapture logs;
};

TEST_F(CsvFile, SetsEveryKindByName) {
    // One text combines a byte order mark, padded header names, CRLF line ends, quoted cells and
    // columns in another order than the fields. The second row leaves count, gains and rate empty.
    auto rows =
        Load("\xEF\xBB\xBFname , count,ids,gains,rate\r\nbob, -3 ,\"1,2,3\",0.5,2.25\r\n\"a, b\",,5,,\r\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "bob");
    EXPECT_EQ(rows[0].count, -3);
    EXPECT_EQ(rows[0].ids, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(rows[0].gains, (std::vector<float>{0.5f}));
    EXPECT_FLOAT_EQ(rows[0].rate, 2.25f);
    EXPECT_EQ(rows[1].name, "a, b");
    EXPECT_EQ(rows[1].count, 0);
    EXPECT_EQ(rows[1].ids, (std::vector<int32_t>{5}));
    EXPECT_TRUE(rows[1].gains.empty());  // empty cell: no array
    // No Info line means that each header found its field. Had the byte order mark stayed attached
    // to "name", that column would have been logged as unknown.
    EXPECT_EQ(logs.Count(eng::LogLevel::Info), 0u);
}

TEST_F(CsvFile, HeaderOnlyAndEmptyFilesGiveNoRows) {
    EXPECT_TRUE(Load("count,name\n").empty());
    EXPECT_TRUE(Load("").empty());
    // The empty file's single empty header cell names no field.
    EXPECT_EQ(logs.Count(eng::LogLevel::Info), 1u);
    EXPECT_TRUE(logs.Contains(eng::LogLevel::Info, " no such field!"));
}

TEST_F(CsvFile, UnknownColumnsAreSkippedAndShortRowsKeepZeroes) {
    // The last row has a single cell, which belongs to the unknown column, so both known fields
    // keep their defaults.
    auto rows = Load("bogus,count,name\n1,2,x\n9\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(logs.Contains(eng::LogLevel::Info, "bogus no such field!"));
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_EQ(rows[1].count, 0);
    EXPECT_EQ(rows[1].name, "");
}

TEST_F(CsvFile, BlankInnerLineIsAnEmptyRecordAndTrailingOnesVanish) {
    // The blank line between a and b yields a record of its own, giving three rows, while the
    // blank lines after b yield none.
    auto rows = Load("name,count\na,1\n\nb,2\n\n\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name, "");
    EXPECT_EQ(rows[1].count, 0);
    EXPECT_EQ(rows[2].name, "b");
}

TEST_F(CsvFile, QuotesAfterABlankStayAndCellsAreTrimmed) {
    // The blank before the quote makes the cell plain text, so it is not unwrapped. Trimming then
    // removes the blank but leaves both quotes in the value.
    auto rows = Load("count, name\n1, \"y\"\n");
    EXPECT_EQ(rows[0].name, "\"y\"");
}

TEST_F(CsvFile, UnsupportedFieldIsLoggedAndLeftAlone) {
    auto rows = Load("flag,count\ntrue,4\n");
    EXPECT_FALSE(rows[0].flag);
    EXPECT_EQ(rows[0].count, 4);
    // A column whose field has no supported type is logged as an Error, unlike an unknown column,
    // which gives only an Info line. The other cells of the row are still read.
    EXPECT_TRUE(logs.Contains(eng::LogLevel::Error, "Unkown type : Boolean"));
}

// A text that must fail to load, with the place the error has to name. Lines count from 1
// including the header, and field stays empty when the fault belongs to a whole line and not to
// one cell.
struct BadFile {
    const char* text;
    const char* message;  // start of the reader's message
    int line;
    const char* field;
};

// The file's text on one line, line feeds shown as "\n".
void PrintTo(const BadFile& c, std::ostream* os) {
    for (const char* p = c.text; *p; ++p) {
        if (*p == '\n')
            *os << "\\n";
        else
            *os << *p;
    }
}

class CsvBadFile : public CsvFile, public ::testing::WithParamInterface<BadFile> {};

// One bad cell or line makes the load throw, so the good rows before it are not handed back.
TEST_P(CsvBadFile, FailsTheWholeLoadWithWhere) {
    const BadFile& c = GetParam();
    try {
        Load(c.text);
        FAIL() << "loaded " << c.text;
    } catch (const CSVError& e) {
        // A search limited to position 0 is a prefix test, because the reader may add details
        // after the fixed part of its message.
        EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.field, c.field);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvBadFile,
    ::testing::Values(BadFile{"name,count\na,1\nb,x\n", "number format error", 3, "count"},
                      BadFile{"ids\n\"1,,2\"\n", "number format error", 2, "ids"},
                      BadFile{"name\n\"two\nlines\"\n", "数据格式有问题", 2, ""},  // quotes cannot span lines
                      BadFile{"name,count\na,1,extra\n", "row has 3 cells", 2, ""},
                      BadFile{"count\n99999999999\n", "number format error", 2, "count"},
                      BadFile{"rate\nnan\n", "number format error", 2, "rate"},
                      BadFile{"\"name,count\na,1\n", "数据格式有问题", 1, ""}));  // the header is line 1

TEST_F(CsvFile, MissingFileIsReportedByPath) {
    std::string path = (dir / "nothing.csv").string();
    try {
        CSVReader::GetObects<Sample>(path);
        FAIL();
    } catch (const CSVError& e) {
        EXPECT_EQ(std::string(e.what()), "csv not exists : " + path);
    }
}

TEST_F(CsvFile, UnreadablePathYieldsNoTable) {
    // A folder with the file's name exists but cannot be read as a file. Unlike a missing path,
    // which throws, this gives an empty result and a logged error.
    std::filesystem::create_directories(dir / "folder.csv");
    std::string path = (dir / "folder.csv").string();
    EXPECT_FALSE(CSVReader::GetObects<Sample>(path).has_value());
    EXPECT_TRUE(logs.Contains(eng::LogLevel::Error, path + " File is empty!"));
}
}  // namespace
