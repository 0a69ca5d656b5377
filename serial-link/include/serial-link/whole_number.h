// Whole decimal numbers read from text, under the rule each caller needs.
// Every rule takes an optional sign ("+" or "-") followed by decimal digits,
// and fails for a number that does not fit a long long.
#pragma once

#include <string>

// What may follow the digits.
enum whole_number_tail {
    WHOLE_NUMBER_NOTHING_AFTER,    // the digits end the text
    WHOLE_NUMBER_SPACE_AFTER,      // then only white space: ' ', '\t', '\r', '\n' (what trimming removes)
    WHOLE_NUMBER_ANYTHING_AFTER,   // the rest of the text is ignored
};

struct whole_number_rule {
    bool space_before;   // white space before the sign is skipped, as strtol does (' ' and '\t' to '\r')
    whole_number_tail after;
    bool none_is_zero;   // a text that does not start with a number reads as 0, as atol does
};

// Sign and digits, nothing else.
constexpr whole_number_rule WHOLE_NUMBER_EXACT = {false, WHOLE_NUMBER_NOTHING_AFTER, false};
// Sign and digits, then only white space: a whole number once trailing white space is removed.
constexpr whole_number_rule WHOLE_NUMBER_STRICT = {false, WHOLE_NUMBER_SPACE_AFTER, false};
// White space allowed on both sides.
constexpr whole_number_rule WHOLE_NUMBER_PADDED = {true, WHOLE_NUMBER_SPACE_AFTER, false};
// White space before, nothing after (strtol, then a check that it read to the end).
constexpr whole_number_rule WHOLE_NUMBER_FIELD = {true, WHOLE_NUMBER_NOTHING_AFTER, false};
// The number the text starts with; no number fails (strtol, then a check that it read anything).
constexpr whole_number_rule WHOLE_NUMBER_LEADING = {true, WHOLE_NUMBER_ANYTHING_AFTER, false};
// The number the text starts with; no number reads as 0 (atol, without its overflow).
constexpr whole_number_rule WHOLE_NUMBER_LEADING_OR_ZERO = {true, WHOLE_NUMBER_ANYTHING_AFTER, true};

// True and the number in *value when text holds one under rule; false (and
// *value untouched) otherwise, also for a null text.
bool parse_whole_number(const char* text, const whole_number_rule& rule, long long* value);
// The same, failing also for a number outside minimum..maximum.
bool parse_whole_number(const char* text, const whole_number_rule& rule, long long minimum, long long maximum,
                        long long* value);
// Host text under the same rules: characters beyond ASCII are neither digits
// nor white space, and the text ends at its first zero character.
bool parse_whole_number(const std::wstring& text, const whole_number_rule& rule, long long* value);
bool parse_whole_number(const std::wstring& text, const whole_number_rule& rule, long long minimum, long long maximum,
                        long long* value);
