// The device character set and the conversions between device and host text.
#include "serial-link/string_conversion.h"

#include <stdint.h>
#include <string.h>

// Both tables hold the same numbers: the device byte of every character is
// its ISO 8859-1 code.
#define OVQ_VALID_CHARS                                                                                                \
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', \
        'x', 'y', 'z', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S',  \
        'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 0xE4, 0xF6, 0xFC, 0xC4, 0xD6, 0xDC, '0', '1', '2', '3', '4', '5', '6', '7', \
        '8', '9', '_', 0xDF, 0xA7, 0xB0, 0xB4, ' ', '/', '\\', '(', ')', '|', '{', '}', '[', ']', '.', ',', ':', ';',  \
        '#', '!', '?', '%', '$', '<', '>', '\'', '"', '*', '+', '`', '^', '-', '&', '@', '~', '=', '\n'

// The order matters: a limit admits the leading part of the list, so moving or inserting a
// character can change what strict cleaning accepts. The list must have exactly NUM_VALID_CHARS
// entries: a longer one does not compile, a shorter one is padded with zeros, which would give
// byte 0 a rank.
const unsigned char DEV_valid_chars[NUM_VALID_CHARS] = {OVQ_VALID_CHARS};
const wchar_t HOST_valid_chars[NUM_VALID_CHARS] = {OVQ_VALID_CHARS};

namespace {

// A member of the full set itself, so cleaning a text again with the full set changes nothing.
const char REPLACEMENT = '_';

// Position + 1 of every device byte in the character set, 0 for bytes outside
// it: a character is valid under a limit when its position is below it.
struct char_positions {
    unsigned char rank[256];
};

// Evaluated at compile time. The + 1 keeps 'a', at position 0, apart from the bytes that are not
// listed, whose rank stays 0.
constexpr char_positions make_positions()
{
    constexpr unsigned char chars[NUM_VALID_CHARS] = {OVQ_VALID_CHARS};
    char_positions p{};
    for (int i = 0; i < NUM_VALID_CHARS; ++i) p.rank[chars[i]] = static_cast<unsigned char>(i + 1);
    return p;
}

constexpr char_positions POSITIONS = make_positions();

// The limit is a count of leading entries. '_' is the 69th entry and has rank 69, so it passes
// with a limit of 69 and fails with 68.
bool device_char_valid(unsigned char c, int limit)
{
    return POSITIONS.rank[c] != 0 && POSITIONS.rank[c] <= limit;
}

// Host text is wchar_t: one code point each where wchar_t has 32 bits
// (Linux), UTF-16 where it has 16 (Windows), a character beyond U+FFFF then
// taking a surrogate pair. Code that walks host text goes by code points.
constexpr bool HOST_TEXT_IS_UTF16 = sizeof(wchar_t) == 2;

bool is_high_surrogate(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool is_low_surrogate(uint32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at text[*at], moving *at past it. A surrogate that is not
// half of a pair is returned as it is (no character).
uint32_t next_code_point(const std::wstring& text, size_t* at)
{
    // The mask undoes the sign extension that a signed wchar_t would bring into the 32-bit value.
    const uint32_t c = static_cast<uint32_t>(text[*at]) & (HOST_TEXT_IS_UTF16 ? 0xFFFFu : 0xFFFFFFFFu);
    ++*at;
    if (HOST_TEXT_IS_UTF16 && is_high_surrogate(c) && *at < text.size()) {
        const uint32_t low = static_cast<uint32_t>(text[*at]) & 0xFFFFu;
        if (is_low_surrogate(low)) {
            ++*at;
            // Each half carries 10 bits above an offset of 0x10000: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return c;
}

// The inverse of next_code_point: with 16-bit wchar_t, 0x1F600 less 0x10000 is 0xF600, which
// splits into D83D and DE00.
void append_code_point(std::wstring& out, uint32_t c)
{
    if (HOST_TEXT_IS_UTF16 && c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(c));
    }
}

// The range test has to come before the cast: U+0141 cut to a byte would be 0x41 and pass as 'A'.
bool code_point_valid(uint32_t code, int limit)
{
    return code < 256 && device_char_valid(static_cast<unsigned char>(code), limit);
}

struct escape {
    unsigned char device;
    char letter;
};
// Wrapping searches by device byte and unwrapping by letter, and the first match wins, so both
// columns must stay free of duplicates. '&' needs its own entry, or a literal one could not be
// told from the start of a pair.
const escape ESCAPES[] = {
    {0x26, '&'}, {0xA7, 's'}, {0xB0, 'd'}, {0xB4, 'c'}, {0xC4, 'A'}, {0xD6, 'O'},
    {0xDC, 'U'}, {0xDF, 'z'}, {0xE4, 'a'}, {0xF6, 'o'}, {0xFC, 'u'},
};

}   // namespace

// Works in place, byte for byte, so the length never changes. Null is ignored.
void clean_device_string(char* text, bool strict)
{
    if (!text) return;
    int limit = strict ? NUM_STRICT_CHARS : NUM_VALID_CHARS;
    for (char* p = text; *p; ++p)
        if (!device_char_valid(static_cast<unsigned char>(*p), limit)) *p = REPLACEMENT;
}

// A surrogate pair is one character and becomes one replacement, so UTF-16 text can get shorter.
void clean_host_string(std::wstring& text, bool strict)
{
    int limit = strict ? NUM_STRICT_CHARS : NUM_VALID_CHARS;
    std::wstring cleaned;
    cleaned.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const uint32_t c = next_code_point(text, &at);
        cleaned.push_back(code_point_valid(c, limit) ? static_cast<wchar_t>(c) : static_cast<wchar_t>(REPLACEMENT));
    }
    text.swap(cleaned);
}

// Cuts only at the end. Text made up entirely of these blanks becomes empty, and null is ignored.
void trim_device_string(char* text)
{
    if (!text) return;
    size_t n = strlen(text);
    while (n > 0) {
        char c = text[n - 1];
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ') break;
        --n;
    }
    text[n] = '\0';
}

// out is emptied first, so null gives an empty string, not the old contents.
void convert_device_to_host_string(const char* text, std::wstring& out)
{
    out.clear();
    if (!text) return;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        out.push_back(device_char_valid(c, NUM_VALID_CHARS) ? static_cast<wchar_t>(c) : REPLACEMENT);
    }
}

// out_size counts the terminator, and text that does not fit is cut off silently. Without subst,
// characters outside the set are dropped and take no room: with a size of 4, "a", U+20AC, "b"
// becomes "a_b" with subst and "ab" without.
void convert_host_to_device_string(const std::wstring& text, char* out, bool subst, int out_size)
{
    if (!out || out_size <= 0) return;
    int n = 0;
    for (size_t at = 0; at < text.size();) {
        const uint32_t c = next_code_point(text, &at);
        if (n >= out_size - 1) break;
        if (code_point_valid(c, NUM_VALID_CHARS))
            out[n++] = static_cast<char>(static_cast<unsigned char>(c));
        else if (subst)
            out[n++] = REPLACEMENT;
    }
    out[n] = '\0';
}

// out needs room for twice the length of in plus the terminator, as every byte may turn into a
// pair. The buffers must not overlap, because writing runs ahead of reading: "a&b" becomes "a&&b".
int wrap_device_specchars(const char* in, char* out)
{
    char* o = out;
    for (const char* p = in; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        bool escaped = false;
        for (const escape& e : ESCAPES) {
            if (e.device == c) {
                *o++ = '&';
                *o++ = e.letter;
                escaped = true;
                break;
            }
        }
        if (!escaped) *o++ = *p;
    }
    *o = '\0';
    return 0;
}

// The result is never longer than the input, and writing never overtakes reading. "&a&&&x&" gives
// 0xE4, '&', and two replacements, for the unknown pair and for the final '&'.
void unwrap_device_specchars(const char* in, char* out)
{
    char* o = out;
    for (const char* p = in; *p; ++p) {
        if (*p != '&') {
            *o++ = *p;
            continue;
        }
        // An unknown pair, or "&" at the very end, becomes one replacement character.
        char letter = p[1];
        char value = REPLACEMENT;
        for (const escape& e : ESCAPES) {
            if (letter && e.letter == letter) {
                value = static_cast<char>(e.device);
                break;
            }
        }
        *o++ = value;
        // After a final '&' the letter is the terminator: stepping over it would carry the loop
        // past the end of the string.
        if (letter) ++p;
    }
    *o = '\0';
}

std::string host_to_utf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t c = next_code_point(text, &at);
        // Lone surrogates and values above 0x10FFFF have no UTF-8 form, so U+FFFD stands in for
        // them.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::wstring utf8_to_host(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t c;
        int extra;
        // The smallest value that needs this many bytes. It exposes overlong forms: C0 AF decodes
        // to 0x2F, below 0x80, and is rejected.
        uint32_t min;
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
            min = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, is replaced on its own.
            out.push_back(static_cast<wchar_t>(0xFFFD));
            ++i;
            continue;
        }
        size_t j = i + 1;
        int k = 0;
        for (; k < extra && j < n; ++k, ++j) {
            unsigned char cb = static_cast<unsigned char>(text[j]);
            // j stays on the byte that broke the sequence, so that byte is decoded afresh: E2 82
            // 41 gives one U+FFFD and then 'A'. Input that ends early leaves k below extra in the
            // same way.
            if ((cb & 0xC0) != 0x80) break;
            c = (c << 6) | (cb & 0x3F);
        }
        if (k < extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // Malformed: one replacement for the lead byte and its valid continuations.
            out.push_back(static_cast<wchar_t>(0xFFFD));
            i = j;
            continue;
        }
        append_code_point(out, c);
        i = j;
    }
    return out;
}
