// The device character set and the conversions between device and host text.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "serial-link/string_conversion.h"

namespace {

// Feeds literal texts to the conversion, cleaning, trimming, escape and UTF-8 functions and
// compares the complete results. The tests share no state; most run a table of cases, with device
// text held as one byte per character and host text as wchar_t. In the conversion test, the bytes
// produced for the device are also the input of the way back. The small helper turns char pointers
// into strings, so that a comparison looks at the contents and not at the addresses.
std::string bytes(const char* s)
{
    return std::string(s);
}

TEST(CharacterSet, TablesAgreeAndHoldDistinctCharacters)
{
    // A character listed twice would enter the set once and leave it smaller than NUM_VALID_CHARS.
    std::set<int> seen;
    for (int i = 0; i < NUM_VALID_CHARS; ++i) {
        EXPECT_EQ(static_cast<int>(DEV_valid_chars[i]), static_cast<int>(HOST_valid_chars[i])) << i;
        seen.insert(DEV_valid_chars[i]);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(NUM_VALID_CHARS));
    EXPECT_EQ(DEV_valid_chars[68], '_');
    // This holds only if the table's elements keep 0xB4 as a positive number; as a signed 8-bit
    // char it would compare as -76.
    EXPECT_EQ(DEV_valid_chars[72], 0xB4);
    EXPECT_EQ(DEV_valid_chars[105], '\n');
    EXPECT_EQ(seen.count('\t') + seen.count('\r') + seen.count(0x80), 0u);
}

TEST(Conversion, HostToDeviceAndBack)
{
    struct conversion_case {
        const wchar_t* host;
        bool subst;
        const char* device;
        const wchar_t* host_again;
    };
    const conversion_case cases[] = {
        {L"Gr\u00fc\u00dfe 20\u00b0", true,
         "Gr\xfc\xdf"
         "e 20\xb0",
         L"Gr\u00fc\u00dfe 20\u00b0"},
        {L"a\tb", true, "a_b", L"a_b"},
        {L"5 \u20ac", true, "5 _", L"5 _"},
        {L"5 \u20ac", false, "5 ", L"5 "},
        {L"x\r\ny", false, "x\ny", L"x\ny"},
        {L"\U0001F3A4mic", true, "_mic", L"_mic"},
    };
    for (const conversion_case& c : cases) {
        char out[180];
        convert_host_to_device_string(c.host, out, c.subst, sizeof out);
        EXPECT_EQ(bytes(out), bytes(c.device));
        // Old text in the target shows whether the conversion replaces it or merely appends.
        std::wstring back = L"old content";
        convert_device_to_host_string(out, back);
        EXPECT_EQ(back, std::wstring(c.host_again));
    }
    std::wstring host;
    convert_device_to_host_string("a\tb\x80\xe4", host);
    EXPECT_EQ(host, L"a_b_\u00e4");
}

TEST(Conversion, OutputNeverExceedsItsCapacity)
{
    const std::wstring long_text(300, L'x');
    for (int capacity : {1, 60, 180, 256}) {
        // Eight '#' behind the usable part reveal a write past the end; with capacity 1 there is
        // room for the terminating zero alone.
        std::string buffer(capacity + 8, '#');
        convert_host_to_device_string(long_text, &buffer[0], true, capacity);
        EXPECT_EQ(strlen(buffer.c_str()), static_cast<size_t>(capacity - 1));
        EXPECT_EQ(buffer.substr(capacity), std::string(8, '#')) << "nothing written past the capacity";
    }
}

TEST(Cleaning, StrictAndFreeText)
{
    struct clean_case {
        const char* in;
        bool strict;
        const char* out;
    };
    // Strict cleaning of "20\xb0 & more!" turns the degree sign, both spaces and '&' into four
    // underscores and '!' into a fifth.
    const clean_case cases[] = {
        {"Mic 1/A", true, "Mic_1_A"},
        {"Mic 1/A", false, "Mic 1/A"},
        {"\xc4rger_9", true, "\xc4rger_9"},
        {"20\xb0 & more!", true, "20____more_"},
        {"20\xb0 & more!", false, "20\xb0 & more!"},
        {"tab\there\r", false, "tab_here_"},
    };
    for (const clean_case& c : cases) {
        std::string device = c.in;
        clean_device_string(&device[0], c.strict);
        EXPECT_EQ(device, c.out) << c.in;

        // The same table serves the host version, since each byte's value is also its code point.
        // Going through unsigned char keeps 0xC4 from being widened as a negative number.
        std::wstring host;
        for (unsigned char ch : std::string(c.in)) host.push_back(ch);
        clean_host_string(host, c.strict);
        std::wstring expected;
        for (unsigned char ch : std::string(c.out)) expected.push_back(ch);
        EXPECT_EQ(host, expected) << c.in;
    }
    std::wstring euro = L"\u20ac\u00df";
    clean_host_string(euro, false);
    EXPECT_EQ(euro, L"_\u00df");
}

TEST(Cleaning, TrimRemovesOnlyTrailingWhiteSpace)
{
    const std::pair<const char*, const char*> cases[] = {
        {"42\r\n", "42"}, {" \t\n \r", ""}, {"  x \t", "  x"}, {"", ""}, {"a b", "a b"},
    };
    for (const auto& c : cases) {
        std::string s = c.first;
        trim_device_string(&s[0]);
        // Trimming sets an earlier end within the buffer and leaves s.size() as it was, so the
        // comparison must go through c_str().
        EXPECT_STREQ(s.c_str(), c.second);
    }
}

TEST(Escapes, WrapAndUnwrap)
{
    char out[64];
    EXPECT_EQ(wrap_device_specchars("\xc4&B", out), 0);
    EXPECT_STREQ(out, "&A&&B");
    char back[64];
    unwrap_device_specchars(out, back);
    EXPECT_STREQ(back, "\xc4&B");

    const char all[] = "&\xa7\xb0\xb4\xc4\xd6\xdc\xdf\xe4\xf6\xfc plain";
    // Escaping can double each character, so the buffer has room for twice the source.
    char wrapped[2 * sizeof all + 1];
    wrap_device_specchars(all, wrapped);
    EXPECT_STREQ(wrapped, "&&&s&d&c&A&O&U&z&a&o&u plain");
    for (const char* p = wrapped; *p; ++p) EXPECT_LT(static_cast<unsigned char>(*p), 0x80);
    unwrap_device_specchars(wrapped, back);
    EXPECT_STREQ(back, all);

    // Pairs that no file of ours contains still give one character each and
    // never read past the end.
    unwrap_device_specchars("a&xb&", back);
    // The four are 'a', one for "&x", 'b' and one for the lone '&' at the end; what stands at 1
    // and 3 is left open.
    EXPECT_EQ(strlen(back), 4u);
    EXPECT_EQ(back[0], 'a');
    EXPECT_EQ(back[2], 'b');
}

TEST(Utf8, RoundTripAndMalformedInput)
{
    const std::wstring text = L"\u00c4rger 20\u00b0 \u20ac \U0001F3A4";
    std::string utf8 = host_to_utf8(text);
    EXPECT_EQ(utf8, "\xc3\x84rger 20\xc2\xb0 \xe2\x82\xac \xf0\x9f\x8e\xa4");
    EXPECT_EQ(utf8_to_host(utf8), text);

    // One damaged sequence gives one U+FFFD, even the three bytes of a surrogate, and the valid
    // character after it survives.
    const std::pair<std::string, std::wstring> malformed[] = {
        {"a\xc3", L"a\ufffd"},           // cut short
        {"\xc3(b", L"\ufffd(b"},         // missing continuation
        {"\xc0\xaf", L"\ufffd"},         // overlong
        {"\xed\xa0\x80x", L"\ufffdx"},   // surrogate
        {"\xff", L"\ufffd"},
    };
    for (const auto& c : malformed) EXPECT_EQ(utf8_to_host(c.first), c.second);
}

}   // namespace
