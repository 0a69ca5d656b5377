// The one reader of whole decimal numbers.
#include "serial-link/whole_number.h"

#include <limits>

namespace {

// Reads a whole decimal number from narrow or wide text through one template, so both follow the
// same rules. The rule decides on leading blanks, on what may follow the digits and on whether
// missing digits mean zero. The value is written only on success.
template <typename Char>
bool space_before(Char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Narrower than space_before: vertical tab and form feed are not accepted after the number.
template <typename Char>
bool space_after(Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename Char>
bool is_digit(Char c)
{
    return c >= '0' && c <= '9';
}

template <typename Char>
bool parse(const Char* text, const whole_number_rule& rule, long long minimum, long long maximum, long long* value)
{
    if (!text) return false;
    const Char* c = text;
    if (rule.space_before)
        while (space_before(*c)) ++c;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+') ++c;
    if (!is_digit(*c)) {
        // Text without digits counts as 0 only if the rule says so and 0 lies in the range;
        // rule.after is not consulted then.
        if (!rule.none_is_zero || 0 < minimum || 0 > maximum) return false;
        *value = 0;
        return true;
    }

    // The magnitude, up to that of the most negative long long.
    const unsigned long long limit =
        static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + (negative ? 1u : 0u);
    unsigned long long magnitude = 0;
    for (; is_digit(*c); ++c) {
        const unsigned digit = static_cast<unsigned>(*c - '0');
        // Tests before multiplying, so magnitude cannot overflow. For a positive number at
        // 922337203685477580, a next digit 7 gives the bound 922337203685477580 and passes; 8
        // gives 922337203685477579 and is refused. With a minus sign the limit is one higher and 8
        // passes.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }

    switch (rule.after) {
    case WHOLE_NUMBER_NOTHING_AFTER:
        if (*c != 0) return false;
        break;
    case WHOLE_NUMBER_SPACE_AFTER:
        while (space_after(*c)) ++c;
        if (*c != 0) return false;
        break;
    case WHOLE_NUMBER_ANYTHING_AFTER: break;
    }

    // The lowest long long has no positive counterpart, so its magnitude cannot be cast and
    // negated like the others.
    long long number;
    if (!negative)
        number = static_cast<long long>(magnitude);
    else if (magnitude == limit)
        number = std::numeric_limits<long long>::min();
    else
        number = -static_cast<long long>(magnitude);
    if (number < minimum || number > maximum) return false;
    *value = number;
    return true;
}

const long long LOWEST = std::numeric_limits<long long>::min();
const long long HIGHEST = std::numeric_limits<long long>::max();

}   // namespace

bool parse_whole_number(const char* text, const whole_number_rule& rule, long long* value)
{
    return parse(text, rule, LOWEST, HIGHEST, value);
}

bool parse_whole_number(const char* text, const whole_number_rule& rule, long long minimum, long long maximum,
                        long long* value)
{
    return parse(text, rule, minimum, maximum, value);
}

bool parse_whole_number(const std::wstring& text, const whole_number_rule& rule, long long* value)
{
    // Reading ends at the first zero character, even if the string goes on after it.
    return parse(text.c_str(), rule, LOWEST, HIGHEST, value);
}

bool parse_whole_number(const std::wstring& text, const whole_number_rule& rule, long long minimum, long long maximum,
                        long long* value)
{
    return parse(text.c_str(), rule, minimum, maximum, value);
}
