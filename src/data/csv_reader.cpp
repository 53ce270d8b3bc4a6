// CSVReader: file reading, line and cell splitting, quotes and number parsing.
#include "src/data/csv_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/app_paths.h"

namespace {
// Turns the bytes of a CSV file into lines, cells and numbers. LoadCsvFile gives the text,
// SplitLines cuts it into lines, AddNewDataLine turns a line into unquoted cells, and the Parse
// and StringTo functions convert cell text. Lines are views into the loaded text, which must
// outlive them, while cells are own strings. Malformed quotes and numbers throw CSVError and never
// yield a default value. No state is kept between calls.
constexpr char kQuote = '"';
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A fixed ASCII set that doesn't depend on the locale, so bytes of multi-byte UTF-8 characters
// never count as blank.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Keeps empty parts: "a,,b" gives three parts, "a," gives two and an empty text gives one empty
// part. The parts point into `text`.
std::vector<std::string_view> SplitAt(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The end counts as a separator so that the last part is stored too; testing it first
        // avoids reading past the text.
        if (i == text.size() || text[i] == sep) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

size_t LeadingQuotes(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && s[n] == kQuote) ++n;
    return n;
}

size_t TrailingQuotes(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && s[s.size() - 1 - n] == kQuote) ++n;
    return n;
}

// Quotes the text as the caller got it, blanks included. Being noreturn, it lets the parsers go on
// without a return after the call.
[[noreturn]] void NumberError(std::string_view text) {
    throw CSVError(fmt::format("number format error : \"{}\"", text));
}

// Power of ten of the first significant digit of a plain decimal ("0.012" -2, "1e-50" -50,
// "120" 2); 0 for zero. Saturates, so an exponent of any length is safe.
long DecimalMagnitude(std::string_view s) {
    // Expects text that from_chars has matched to its end, so the characters after the exponent's
    // sign are digits.
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    size_t e = s.find_first_of("eE");
    std::string_view mantissa = s.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view x = s.substr(e + 1);
        bool negative = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '-' || x[0] == '+')) x.remove_prefix(1);
        // The cap keeps the sum inside a 32-bit long (phones and the browser build have one).
        for (char c : x) exponent = std::min(exponent * 10 + (c - '0'), 100'000'000L);
        if (negative) exponent = -exponent;
    }
    size_t point = mantissa.find('.');
    long intDigits = static_cast<long>(point == std::string_view::npos ? mantissa.size() : point);
    for (size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.' || mantissa[i] == '0') continue;
        long pos = static_cast<long>(i);
        // Before the point, "120" gives 3 - 0 - 1 = 2. After it, the point itself takes up one
        // index, so "0.012" gives 1 - 3 = -2 without a further 1.
        return exponent + (pos < intDigits ? intDigits - pos - 1 : intDigits - pos);
    }
    return 0;
}

// The sign rule shared by integers and decimals: one optional '+' or '-' before a digit or '.'.
std::string_view StripPlus(std::string_view s) {
    // from_chars takes a '-' but no '+', so the plus is removed here. "+-5" would then pass as -5;
    // the empty result makes both parsers reject it.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (s.empty() || s[0] == '-' || s[0] == '+') return {};
    }
    return s;
}
}  // namespace

std::string_view CSVReader::Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    // Trimming first keeps a final newline from adding an empty last line. Blank lines in between
    // stay, and with CRLF endings the inner lines keep their '\r', which number parsing trims.
    return SplitAt(Trim(text), '\n');
}

// Two kinds of failure: a missing file throws, while a path that is no regular file or can't be
// read gives nullopt.
std::optional<std::string> CSVReader::LoadCsvFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw CSVError("csv not exists : " + path);
    std::string text;
    if (!std::filesystem::is_regular_file(path, ec) || !eng::Application::ReadFile(path, text))
        return std::nullopt;
    // Left in place, the mark would become part of the first cell.
    if (std::string_view(text).starts_with(kBom)) text.erase(0, kBom.size());
    return text;
}

// Doubled quotes stand for a literal quote, so only an odd run holds one that opens the cell: "a
// opens, ""a does not, and """a opens and then has a literal quote.
bool CSVReader::IfOddStartQuota(std::string_view cell) {
    return LeadingQuotes(cell) % 2 == 1;
}

bool CSVReader::IfOddEndQuota(std::string_view cell) {
    return TrailingQuotes(cell) % 2 == 1;
}

bool CSVReader::IfOddQuota(std::string_view text) {
    size_t n = 0;
    for (char c : text) n += (c == kQuote);
    return n % 2 == 1;
}

std::string CSVReader::GetHandleData(std::string_view cell) {
    if (cell.empty()) return {};
    if (IfOddStartQuota(cell)) {
        // A lone quote both opens and closes itself; it has no content to unwrap.
        if (!IfOddEndQuota(cell) || cell.size() < 2) throw CSVError("数据引号无法匹配" + std::string(cell));
    } else if (cell.size() < 3 || cell[0] != kQuote) {
        return std::string(cell);
    }
    // Drops the outer quotes; the checks above ensure there are at least two characters.
    std::string_view inner = cell.substr(1, cell.size() - 2);
    std::string out;
    out.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        out.push_back(inner[i]);
        // Skips the second of a doubled pair, so a""b becomes a"b, while a single inner quote is
        // kept.
        if (inner[i] == kQuote && i + 1 < inner.size() && inner[i + 1] == kQuote) ++i;
    }
    return out;
}

// Splits at every comma first, then rejoins pieces that belong to one quoted cell: 1,"a,b",2 falls
// into four pieces and ends as 1 and a,b and 2.
std::vector<std::string> CSVReader::AddNewDataLine(std::string_view line) {
    std::vector<std::string> cells;
    bool inQuotes = false;
    std::string pending;
    for (std::string_view piece : SplitAt(line, ',')) {
        if (inQuotes) {
            // Puts back the comma that SplitAt removed, as it was part of the text.
            pending.push_back(',');
            pending.append(piece);
            if (IfOddEndQuota(piece)) {
                cells.push_back(GetHandleData(pending));
                inQuotes = false;
            }
        } else if (!IfOddStartQuota(piece)) {
            // The piece doesn't open a quoted cell, so it is complete by itself.
            cells.push_back(GetHandleData(piece));
        } else if (IfOddEndQuota(piece) && piece.size() >= 3 && !IfOddQuota(piece)) {
            cells.push_back(GetHandleData(piece));
        } else {
            // The cell stays open until a piece ends in an odd run. A lone " or """ lands here
            // too, so """,x" is read as one cell with the text ",x.
            pending.assign(piece);
            inQuotes = true;
        }
    }
    // A quote still open at the end of the line is an error, as a cell can't continue on the next
    // line.
    if (inQuotes) throw CSVError("数据格式有问题");
    return cells;
}

int32_t CSVReader::ParseInt(std::string_view text) {
    std::string_view s = StripPlus(Trim(text));
    int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Requires the whole text to be used, so "12a" and "1.5" fail, as do an empty cell and a value
    // outside 32 bits.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) NumberError(text);
    return value;
}

float CSVReader::ParseFloat(std::string_view text) {
    std::string_view s = StripPlus(Trim(text));
    // from_chars also knows "inf" and "nan"; a balancing value must be a plain number.
    std::string_view digits = (!s.empty() && s[0] == '-') ? s.substr(1) : s;
    if (digits.empty() || !(digits[0] == '.' || (digits[0] >= '0' && digits[0] <= '9'))) NumberError(text);
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // Must come before the magnitude test, which reads the whole text as a number. It also rejects
    // a lone "." that passed the first-character test.
    if (end != s.data() + s.size()) NumberError(text);
    // Too small for a float reads as 0, as other readers of these tables do; too large fails.
    if (ec == std::errc::result_out_of_range && DecimalMagnitude(s) < 0) return 0.0f;
    // "1e50" ends here, while "1e-50", with magnitude -50, has already returned 0.
    if (ec != std::errc() || !std::isfinite(value)) NumberError(text);
    return value;
}

// An empty text throws and doesn't give an empty list, because SplitAt yields one empty element.
// Blanks around elements are fine: "1, 2" gives 1 and 2.
std::vector<int32_t> CSVReader::StringToInts(std::string_view text) {
    std::vector<int32_t> values;
    for (std::string_view element : SplitAt(Trim(text), ',')) values.push_back(ParseInt(element));
    return values;
}

std::vector<float> CSVReader::StringToFloats(std::string_view text) {
    std::vector<float> values;
    for (std::string_view element : SplitAt(Trim(text), ',')) values.push_back(ParseFloat(element));
    return values;
}

void CSVReader::LogUnboundColumn(std::string_view name) {
    eng::Log::Info("{} no such field!", name);
}

void CSVReader::LogUnsupported(std::string_view typeName) {
    eng::Log::Error("Unkown type : {}", typeName);
}

void CSVReader::ThrowTooManyCells(size_t cells, size_t columns) {
    throw CSVError(fmt::format("row has {} cells but the header names {} columns", cells, columns));
}
