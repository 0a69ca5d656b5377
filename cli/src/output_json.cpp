/*
 * Builds the JSON text of the results as strings and leaves the printing to the caller. Texts end
 * up in json_string for escaping; device text is first converted to UTF-8 by json_device_text. The
 * array builders share value_head, which opens an object and leaves it unclosed, so each caller
 * must add its own members and the brace.
 */
#include "output_json.h"

#include <cstdio>

#include "serial-link/string_conversion.h"
#include "settings/dorvax_settings.h"

std::string json_string(const std::string& utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        // char may be signed, and then UTF-8 bytes from 0x80 up would be negative and pass the
        // test below 0x20; the unsigned copy lets them through unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string json_device_text(const std::string& device_text)
{
    std::wstring host;
    convert_device_to_host_string(device_text.c_str(), host);
    return json_string(host_to_utf8(host));
}

namespace {

std::string value_head(int preset, int setting)
{
    return "{\"preset\":" + std::to_string(preset) + ",\"name\":" + json_string(setting_name(setting));
}

}   // namespace

std::string json_report(const std::vector<value_repair>& repairs)
{
    std::string out = "[";
    for (size_t i = 0; i < repairs.size(); ++i) {
        const value_repair& r = repairs[i];
        out += (i ? "," : "") + value_head(r.preset, r.setting) +
               ",\"found\":" + (r.missing ? "null" : json_device_text(r.invalid)) +
               ",\"value\":" + json_device_text(r.replacement) + "}";
    }
    return out + "]";
}

// The comma is left out only at preset 0, setting 0. current_settings is indexed by setting first,
// the reverse of the loops.
std::string json_values()
{
    std::string out = "[";
    for (int p = 0; p < NUM_PRESETS; ++p)
        for (int s = 0; s < NUM_SETTINGS; ++s)
            out += (p || s ? "," : "") + value_head(p, s) + ",\"value\":" + json_device_text(current_settings[s][p]) + "}";
    return out + "]";
}

std::string json_differences(const std::vector<setting_difference>& differences, const char* a_name,
                             const char* b_name, bool with_level)
{
    std::string out = "[";
    for (size_t i = 0; i < differences.size(); ++i) {
        const setting_difference& d = differences[i];
        // The two names go in without escaping, so they must be plain text.
        out += (i ? "," : "") + value_head(d.preset, d.setting) + ",\"" + a_name +
               "\":" + (d.a_missing ? "null" : json_device_text(d.a)) + ",\"" + b_name +
               "\":" + (d.b_missing ? "null" : json_device_text(d.b));
        // A negative level is written as null, and 0 or more as a number.
        if (with_level) out += ",\"needs_level\":" + (d.needs_level < 0 ? "null" : std::to_string(d.needs_level));
        out += "}";
    }
    return out + "]";
}
