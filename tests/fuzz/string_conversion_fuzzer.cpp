// The device text conversions, both directions: device bytes, host text
// (from the input as UTF-8 and as raw 21-bit code points), the escape scheme
// of the settings file, and UTF-8, checked against glibc's iconv.
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "serial-link/string_conversion.h"

namespace {

const char TRAILING_SPACE[] = " \t\r\n";

// The strict set is the front part of the same table: only the limit differs, so the order of the
// entries matters.
bool in_device_set(unsigned char c, bool strict)
{
    const int limit = strict ? NUM_STRICT_CHARS : NUM_VALID_CHARS;
    for (int i = 0; i < limit; ++i)
        if (DEV_valid_chars[i] == c) return true;
    return false;
}

bool in_host_set(wchar_t c)
{
    for (int i = 0; i < NUM_VALID_CHARS; ++i)
        if (HOST_valid_chars[i] == c) return true;
    return false;
}

// A copy in a buffer of exactly its size, so that a write past the end is caught.
std::vector<char> c_copy(const std::string& text)
{
    // The closing zero byte is included: "abc" gives a buffer of four bytes.
    return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

// Expects text without a zero byte, which the caller ensures by cutting at the first one.
// Otherwise the lengths from strlen could not be compared with device.size().
void check_device_text(const std::string& device)
{
    for (bool strict : {false, true}) {
        std::vector<char> cleaned = c_copy(device);
        clean_device_string(cleaned.data(), strict);
        FUZZ_CHECK(std::strlen(cleaned.data()) == device.size(), "cleaning keeps the length");
        for (size_t i = 0; i < device.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(device[i]);
            FUZZ_CHECK(cleaned[i] == (in_device_set(c, strict) ? device[i] : '_'),
                       "cleaning replaces exactly the bytes outside the set");
        }
    }

    std::wstring host;
    convert_device_to_host_string(device.c_str(), host);
    FUZZ_CHECK(host.size() == device.size(), "one host character per device byte");
    std::vector<char> back(device.size() + 1);
    // Substitution is off, so characters outside the set would be dropped here. The result can
    // equal the cleaned text only if the first conversion already turned bytes outside the set
    // into something that comes back as "_".
    convert_host_to_device_string(host, back.data(), false, static_cast<int>(back.size()));
    std::vector<char> cleaned = c_copy(device);
    clean_device_string(cleaned.data(), false);
    FUZZ_CHECK(std::strcmp(back.data(), cleaned.data()) == 0, "device -> host -> device gives the cleaned bytes");

    std::vector<char> trimmed = c_copy(device);
    trim_device_string(trimmed.data());
    const size_t kept = std::strlen(trimmed.data());
    // For "ab \t" kept is 2: "ab" must be the start of the original, and the search from position
    // 2 may find only white space.
    FUZZ_CHECK(device.compare(0, kept, trimmed.data()) == 0, "trimming keeps a prefix");
    FUZZ_CHECK(device.find_first_not_of(TRAILING_SPACE, kept) == std::string::npos,
               "trimming removes only white space");
    FUZZ_CHECK(kept == 0 || !std::strchr(TRAILING_SPACE, trimmed[kept - 1]), "trimming removes all of it");

    // Room for every byte becoming an escape of two, plus the closing zero byte: three bytes need
    // at most seven.
    std::vector<char> wrapped(2 * device.size() + 1);
    FUZZ_CHECK(wrap_device_specchars(device.c_str(), wrapped.data()) == 0, "wrapping returns 0");
    std::vector<char> unwrapped(std::strlen(wrapped.data()) + 1);
    unwrap_device_specchars(wrapped.data(), unwrapped.data());
    FUZZ_CHECK(device == unwrapped.data(), "unwrap(wrap(x)) == x");

    // Uses the cleaned text, since the promise of printable output is made only for bytes of the
    // device's set.
    std::vector<char> wrapped_clean(2 * device.size() + 1);
    wrap_device_specchars(cleaned.data(), wrapped_clean.data());
    for (const char* p = wrapped_clean.data(); *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        FUZZ_CHECK(c < 0x80 && (c >= 0x20 || c == '\n'), "wrapped device text is printable ASCII and line feeds");
    }

    // Any text unwraps into at most its own length.
    std::vector<char> any = c_copy(device);
    // Here the input is taken as already wrapped, so escapes may be unknown or cut off at the end.
    // The buffer has only the input's own length plus the zero byte.
    unwrap_device_specchars(device.c_str(), any.data());
    FUZZ_CHECK(std::strlen(any.data()) <= device.size(), "unwrapping never lengthens");
}

// The capacity counts the closing zero byte and must be at least 1; with 0, capacity - 1 would
// become a huge size below.
void check_host_text(const std::wstring& host, int capacity)
{
    std::wstring cleaned = host;
    clean_host_string(cleaned, false);
    FUZZ_CHECK(cleaned.size() == host.size(), "host cleaning keeps the length");
    // The strict set lies within the full one, so cleaning in two steps must end where one strict
    // step does.
    std::wstring strict = host;
    clean_host_string(strict, true);
    std::wstring strict_again = cleaned;
    clean_host_string(strict_again, true);
    FUZZ_CHECK(strict == strict_again, "strict cleaning after plain cleaning is strict cleaning");

    for (bool subst : {true, false}) {
        std::vector<char> device(static_cast<size_t>(capacity));
        convert_host_to_device_string(host, device.data(), subst, capacity);
        std::wstring expected;
        for (wchar_t c : host) {
            if (in_host_set(c))
                expected += c;
            else if (subst)
                expected += L'_';
        }
        // Cut after filtering, so dropped characters take no room. With capacity 3 and the text a,
        // a character outside the set, b, the result is "a_" with substitution and "ab" without.
        if (expected.size() > static_cast<size_t>(capacity - 1)) expected.resize(static_cast<size_t>(capacity - 1));
        std::wstring again;
        convert_device_to_host_string(device.data(), again);
        FUZZ_CHECK(again == expected, "host -> device -> host keeps the set's characters, in order, cut to fit");
        if (subst) {
            // Holds only with substitution, where each character keeps its position; dropping
            // would shift the ones behind it.
            FUZZ_CHECK(again == cleaned.substr(0, again.size()), "with substitution the way back is the cleaned text");
        }
    }
}

// The independent reference for check_utf8, which keeps a single static instance so that iconv is
// opened once per process.
class utf32_decoder {
public:
    utf32_decoder() : cd_(iconv_open("UTF-32LE", "UTF-8")) { FUZZ_CHECK(cd_ != (iconv_t)-1, "iconv is there"); }
    // False when text is not UTF-8.
    bool decode(const std::string& text, std::wstring* out)
    {
        // Puts the descriptor back into its initial state, as the previous text may have failed
        // halfway.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> in(text.begin(), text.end());
        // A UTF-8 byte yields at most one code point of four bytes, so the conversion cannot run
        // out of room. The extra four keep the buffer non-empty for empty text.
        std::vector<char> buffer(4 * text.size() + 4);
        char* from = in.data();
        size_t from_left = in.size();
        char* to = buffer.data();
        size_t to_left = buffer.size();
        // Covers malformed bytes as well as a sequence cut off at the end. The caller's string is
        // left untouched in that case.
        if (iconv(cd_, &from, &from_left, &to, &to_left) == static_cast<size_t>(-1) || from_left != 0) return false;
        out->clear();
        for (char* p = buffer.data(); p < to; p += 4) {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
            // The top byte is widened to unsigned first, because shifting it as an int could
            // overflow.
            out->push_back(static_cast<wchar_t>(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24));
        }
        return true;
    }

private:
    iconv_t cd_;
};

void check_utf8(const std::string& bytes, const std::wstring& host)
{
    static utf32_decoder decoder;
    std::wstring expected;
    const bool valid = decoder.decode(bytes, &expected);
    const std::wstring decoded = utf8_to_host(bytes);
    if (valid) {
        FUZZ_CHECK(decoded == expected, "UTF-8 decodes as iconv decodes it");
        FUZZ_CHECK(host_to_utf8(decoded) == bytes, "valid UTF-8 survives the way there and back");
    } else {
        // Checked for malformed input only: valid text may itself contain U+FFFD, so finding one
        // proves nothing there.
        FUZZ_CHECK(decoded.find(L'\xFFFD') != std::wstring::npos, "malformed UTF-8 leaves a replacement character");
        FUZZ_CHECK(host_to_utf8(decoded) != bytes, "malformed UTF-8 does not come back as it was");
    }

    const std::string encoded = host_to_utf8(host);
    std::wstring via_iconv;
    FUZZ_CHECK(decoder.decode(encoded, &via_iconv), "host text always becomes valid UTF-8");
    std::wstring representable = host;
    for (wchar_t& c : representable) {
        // As an unsigned value a negative character is above 0x10FFFF, so one comparison catches
        // both it and codes that are too large; the second range is the surrogates.
        const uint32_t code = static_cast<uint32_t>(c);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) c = L'\xFFFD';
    }
    FUZZ_CHECK(via_iconv == representable, "host text encodes to its code points, the unencodable ones as U+FFFD");
    FUZZ_CHECK(utf8_to_host(encoded) == representable, "host text survives the way there and back");
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string device = bytes.substr(0, bytes.find('\0'));
    check_device_text(device);

    // Host text two ways: the input read as UTF-8, and three bytes a code
    // point (21 bits, the top bit of the third byte making it negative).
    const std::wstring from_utf8 = utf8_to_host(bytes);
    std::wstring raw;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        // The bytes AC 20 00 give 0x20AC; 41 00 80 give 0x80000041, which is negative as a
        // wchar_t. One or two bytes left over at the end are ignored.
        uint32_t code = data[i] | data[i + 1] << 8 | (data[i + 2] & 0x1F) << 16;
        if (data[i + 2] & 0x80) code |= 0x80000000u;
        raw.push_back(static_cast<wchar_t>(code));
    }
    // Ranges from 1 to 200, so both cut and uncut results occur; a first byte of 255 gives 56. The
    // size is tested first because an empty input has no data[0].
    const int capacity = size > 0 ? 1 + data[0] % 200 : 1;
    check_host_text(from_utf8, capacity);
    check_host_text(raw, capacity);
    check_utf8(bytes, raw);
    return 0;
}
