/*
 * Turns the command line's fault list into a fault_config and makes the random decisions while the
 * link server sends replies. Parsing takes one comma-separated item at a time and stops at the
 * first bad one. The dice draw from one seeded generator, so the same seed and the same calls
 * repeat the same faults.
 */
#include "faults.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "serial-link/whole_number.h"

namespace {

bool parse_probability(const std::string& text, double* out)
{
    char* end = nullptr;
    errno = 0;
    double value = strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "0.5x" fails on *end. The negated
    // range test also refuses NaN, for which both comparisons are false.
    if (text.empty() || *end != '\0' || errno != 0 || !(value >= 0.0 && value <= 1.0)) return false;
    *out = value;
    return true;
}

bool parse_count(const std::string& text, long maximum, long* out)
{
    long long value = 0;
    if (!parse_whole_number(text.c_str(), WHOLE_NUMBER_FIELD, 0, maximum, &value)) return false;
    *out = static_cast<long>(value);
    return true;
}

}   // namespace

bool parse_fault_list(const std::string& text, fault_config* out, std::string* error)
{
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (item.empty()) continue;
        size_t eq = item.find('=');
        std::string key = item.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        bool ok = false;
        long number = 0;
        const long kMaxMs = 600000;
        if (key == "silent") {
            ok = eq == std::string::npos;
            out->silent = true;
        } else if (key == "drop") {
            ok = parse_probability(value, &out->drop);
        } else if (key == "corrupt") {
            ok = parse_probability(value, &out->corrupt);
        } else if (key == "delay") {
            ok = parse_count(value, kMaxMs, &number);
            out->delay_ms = static_cast<int>(number);
        } else if (key == "stall") {
            ok = parse_count(value, kMaxMs, &number);
            out->stall_ms = static_cast<int>(number);
        } else if (key == "fragment") {
            ok = parse_count(value, 444, &number) && number > 0;
            out->fragment = static_cast<int>(number);
        } else if (key == "resend") {
            ok = parse_count(value, 1000000, &number);
            out->resend = static_cast<int>(number);
        } else if (key == "die-after") {
            ok = parse_count(value, 1000000000L, &number);
            // 0 is a real setting: the first request already pulls the cable. Off is the default
            // -1.
            out->die_after = number;
        }
        if (!ok) {
            *error = "invalid fault \"" + item +
                     "\" (known: drop=P, corrupt=P, delay=MS, fragment=N, stall=MS, resend=N, die-after=N, silent)";
            return false;
        }
    }
    return true;
}

bool fault_dice::roll(double probability)
{
    // The certain cases draw nothing from the generator, so a fault that is off does not shift the
    // sequence for the others.
    if (probability <= 0) return false;
    if (probability >= 1) return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < probability;
}

int fault_dice::below(int n)
{
    // n must be at least 1; send calls this only for a name that is not empty.
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}
