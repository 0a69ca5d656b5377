// The whole-number reader: each rule against the C library reading it
// replaces, and the cases the library gets wrong or never meets (overflow,
// ranges, host text).
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "serial-link/string_conversion.h"
#include "serial-link/whole_number.h"

namespace {

// Checks parse_whole_number in two ways. Short texts are generated in bulk and judged by
// reference(), which rebuilds each rule from strtoll. Overflow, ranges, null and host text have
// tables with the results written out. Each rule is paired with its name because reference()
// selects by name and the failure messages print it. Results start at -99, so a failing call that
// writes to its output is noticed.
struct named_rule {
    const char* name;
    whole_number_rule rule;
};

// The names must match those in reference(); for an unknown name it refuses every text.
const named_rule RULES[] = {
    {"EXACT", WHOLE_NUMBER_EXACT}, {"STRICT", WHOLE_NUMBER_STRICT},   {"PADDED", WHOLE_NUMBER_PADDED},
    {"FIELD", WHOLE_NUMBER_FIELD}, {"LEADING", WHOLE_NUMBER_LEADING}, {"LEADING_OR_ZERO", WHOLE_NUMBER_LEADING_OR_ZERO},
};

// What the rule stands for, written with strtoll: the number that strtoll
// reads, the check of its end, and trimming for the rules that allow
// trailing white space.
bool reference(const std::string& text, const std::string& rule, long long* value)
{
    std::string t = text;
    if (rule == "STRICT" || rule == "PADDED") {
        // trim_device_string works in place on zero-terminated text, so it gets a copy with the
        // zero added. Assigning from data() then ends the string at the trimmed length.
        std::vector<char> trimmed(t.begin(), t.end());
        trimmed.push_back('\0');
        trim_device_string(trimmed.data());
        t = trimmed.data();
    }
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // strtoll leaves end at the start of the text when it finds no number.
    const bool read_any = end != t.c_str();
    const bool read_all = read_any && *end == '\0';
    // strtoll skips leading white space, which EXACT and STRICT do not allow, so the first
    // character is checked separately. Thus " 7" passes PADDED and FIELD only, while "7 " passes
    // STRICT and PADDED but neither EXACT nor FIELD.
    const bool starts_bare = !t.empty() && (t[0] == '+' || t[0] == '-' || (t[0] >= '0' && t[0] <= '9'));
    bool ok = false;
    if (rule == "EXACT" || rule == "STRICT") ok = read_all && starts_bare;
    if (rule == "PADDED" || rule == "FIELD") ok = read_all;
    if (rule == "LEADING") ok = read_any;
    // Without a number strtoll returns 0, which is the value wanted here.
    if (rule == "LEADING_OR_ZERO") ok = true;
    if (ok) *value = v;
    return ok;
}

}   // namespace

TEST(WholeNumber, EveryRuleReadsShortTextsAsTheCLibraryDoes)
{
    // A list of characters and not a string literal, which would add a terminating zero to the
    // alphabet.
    const char alphabet[] = {' ', '\t', '\n', '\r', '\v', '+', '-', '0', '7', 'x'};
    std::vector<std::string> texts = {""};
    // Each round appends every character to the texts of the previous length, which lie from begin
    // to end. The end is fixed beforehand because the vector grows meanwhile. This gives 1 + 10 +
    // 100 + 1000 + 10000 = 11111 texts.
    for (size_t begin = 0, length = 1; length <= 4; ++length) {
        const size_t end = texts.size();
        for (size_t i = begin; i < end; ++i)
            for (char c : alphabet) texts.push_back(texts[i] + c);
        begin = end;
    }
    for (const named_rule& r : RULES) {
        for (const std::string& text : texts) {
            // The alphabet has no 9, so no generated text can read as -99 and be mistaken for an
            // untouched value.
            long long expected = -99, got = -99;
            const bool expected_ok = reference(text, r.name, &expected);
            ASSERT_EQ(parse_whole_number(text.c_str(), r.rule, &got), expected_ok) << r.name << " \"" << text << '"';
            EXPECT_EQ(got, expected_ok ? expected : -99) << r.name << " \"" << text << '"';
        }
    }
}

TEST(WholeNumber, OverflowRangesAndNullFail)
{
    // Both bounds belong to the range: 0 to 9 accepts "9" and refuses "10". Overflow depends on
    // the value and not on the number of digits, so 42 behind many zeros is read. "2 presets"
    // reads as 2 and fails for 0 to 1; it does not fall back to 0.
    struct {
        const char* text;
        whole_number_rule rule;
        long long minimum, maximum;
        bool ok;
        long long value;
    } cases[] = {
        {"9223372036854775807", WHOLE_NUMBER_EXACT, LLONG_MIN, LLONG_MAX, true, LLONG_MAX},
        {"-9223372036854775808", WHOLE_NUMBER_EXACT, LLONG_MIN, LLONG_MAX, true, LLONG_MIN},
        {"9223372036854775808", WHOLE_NUMBER_EXACT, LLONG_MIN, LLONG_MAX, false, 0},
        {"-9223372036854775809", WHOLE_NUMBER_EXACT, LLONG_MIN, LLONG_MAX, false, 0},
        // strtoll would saturate here; a number that does not fit is no number.
        {"99999999999999999999", WHOLE_NUMBER_LEADING_OR_ZERO, LLONG_MIN, LLONG_MAX, false, 0},
        {"00000000000000000000000042", WHOLE_NUMBER_EXACT, LLONG_MIN, LLONG_MAX, true, 42},
        {"9", WHOLE_NUMBER_EXACT, 0, 9, true, 9},
        {"10", WHOLE_NUMBER_EXACT, 0, 9, false, 0},
        {"-1", WHOLE_NUMBER_EXACT, 0, 9, false, 0},
        {"no number", WHOLE_NUMBER_LEADING_OR_ZERO, 0, 1, true, 0},
        {"no number", WHOLE_NUMBER_LEADING_OR_ZERO, 1, 300, false, 0},   // its 0 lies outside
        {"2 presets", WHOLE_NUMBER_LEADING_OR_ZERO, 0, 1, false, 0},
    };
    for (const auto& c : cases) {
        long long value = -99;
        EXPECT_EQ(parse_whole_number(c.text, c.rule, c.minimum, c.maximum, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99) << c.text << ": a failure leaves the value alone";
    }
    long long value = -99;
    // Null fails even under the rule that reads a text without a number as 0.
    EXPECT_FALSE(parse_whole_number(nullptr, WHOLE_NUMBER_LEADING_OR_ZERO, &value));
    EXPECT_EQ(value, -99);
}

TEST(WholeNumber, HostTextHasOnlyAsciiDigitsAndSpaces)
{
    struct {
        std::wstring text;
        whole_number_rule rule;
        bool ok;
        long long value;
    } cases[] = {
        {L" -12\r\n", WHOLE_NUMBER_PADDED, true, -12},
        {L"1\n", WHOLE_NUMBER_STRICT, true, 1},
        {L"\uFF11", WHOLE_NUMBER_LEADING, false, 0},   // a full-width digit is no digit
        {L"\u00A01", WHOLE_NUMBER_PADDED, false, 0},   // nor is a no-break space white space
        {L"1\u2003", WHOLE_NUMBER_STRICT, false, 0},
        {L"\u00B2", WHOLE_NUMBER_LEADING_OR_ZERO, true, 0},        // a superscript two: no number, read as 0
        {std::wstring(L"7\0x", 3), WHOLE_NUMBER_EXACT, true, 7},   // the text ends at its zero
        {L"-9223372036854775808", WHOLE_NUMBER_EXACT, true, LLONG_MIN},
        {L"9223372036854775808", WHOLE_NUMBER_EXACT, false, 0},
    };
    for (const auto& c : cases) {
        long long value = -99;
        EXPECT_EQ(parse_whole_number(c.text, c.rule, &value), c.ok) << host_to_utf8(c.text);
        EXPECT_EQ(value, c.ok ? c.value : -99) << host_to_utf8(c.text);
    }
    long long value = -99;
    // The same 12 fails just below the range and passes as its lower bound.
    EXPECT_FALSE(parse_whole_number(std::wstring(L"12"), WHOLE_NUMBER_EXACT, 13, 20, &value));
    EXPECT_TRUE(parse_whole_number(std::wstring(L"12"), WHOLE_NUMBER_EXACT, 12, 20, &value));
    EXPECT_EQ(value, 12);
}
