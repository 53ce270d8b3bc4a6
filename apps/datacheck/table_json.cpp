// Float formatting for the JSON dump.
#include "apps/datacheck/table_json.h"

#include <charconv>

double datacheck::ShortestDouble(float value) {
    std::string text = fmt::format("{}", value);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}
