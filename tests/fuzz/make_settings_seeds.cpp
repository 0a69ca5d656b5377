// Writes the seed corpus of the settings file fuzz target into a folder:
// files that load (saved by the loader's own writer, so their checksums
// match), files that load with repairs, and the refusals. Run it again
// after a change to the settings table:
//   build/tests/fuzz/ovq-fuzz-settings-seeds tests/fuzz/corpus/settings_file
#include <cstdio>
#include <cstring>
#include <string>

#include "settings/dorvax_settings.h"
#include "settings/report_presenter.h"
#include "settings/settings_file.h"
#include "settings/validation.h"

namespace {

std::string folder;

bool write(const char* name, const std::string& content)
{
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && ok;
}

std::string token_line(const std::string& content)
{
    char hash[SETTINGS_FILE_HASH_SIZE];
    get_hash(content.c_str(), hash);
    char line[SETTINGS_FILE_BUILT_LINE_SIZE];
    build_token_line(line, SECURITY_TOKEN_KEY, hash);
    return line;
}

std::string sealed(const std::string& content)
{
    return token_line(content) + content;
}

std::string value_line(int preset, const char* name, const char* value)
{
    char line[SETTINGS_FILE_BUILT_LINE_SIZE];
    build_value_line(line, preset, name, value);
    return line;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void reset()
{
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    folder = argv[1];
    init_settings_mapping();
    reset();

    bool ok = save_settings_file(folder + "/defaults.oVq") == SETTINGS_FILE_SAVED;
    const std::string defaults = build_settings_file_content();

    // Every preset different, with the escaped characters and the ends of the ranges.
    for (int p = 0; p < NUM_PRESETS; ++p) {
        set_value(preset_name, p, (std::string("Pr\xE4set \xDF&\xB0 ") + char('0' + p)).c_str());
        set_value(rec_line_level, p, p % 2 ? "-15" : "30");
        set_value(rec_file_format, p, p % 3 == 0 ? "MP2" : p % 3 == 1 ? "BWF" : "WAV");
        set_value(rec_meta_description1, p, "a:b=c \xA7\xB4\xC4\xD6\xDC\xF6\xFC");
    }
    set_value(mic_label, 0, "Studio_\xC4");
    ok = save_settings_file(folder + "/changed.oVq") == SETTINGS_FILE_SAVED && ok;
    const std::string changed = build_settings_file_content();
    reset();

    ok = write("crlf.oVq", replace_all(sealed(defaults), "\n", "\r\n")) && ok;
    ok = write("blank-lines.oVq", token_line(defaults) + "\n\n" + replace_all(defaults, "\n0:", "\n\n0:")) && ok;
    ok = write("token-only.oVq", std::string(SECURITY_TOKEN_KEY) + "=0\n") && ok;
    // Only preset 3, some values out of range or not among the choices.
    std::string repairs = value_line(3, "rec_mic_level", "99") + value_line(3, "rec_sample_rate", "22050") +
                          value_line(3, "rec_highpass_on", "yes") + value_line(3, "preset_name", "tab\there") +
                          value_line(3, "rec_bitrate", "") + value_line(3, "mic_label", "with space/slash") +
                          value_line(3, "pm_shutdown_time", "0x10") + value_line(3, "li_adv", "-0");
    ok = write("repairs.oVq", sealed(repairs)) && ok;
    // A repair that depends on another setting of the preset (an MP2 preset
    // needs a bitrate).
    ok = write("mp2-bitrate.oVq",
               sealed(value_line(4, "rec_file_format", "MP2") + value_line(4, "rec_bitrate", "320"))) &&
         ok;
    // Lines that are ignored but counted: preset 10, a long preset field, no
    // colon, an unknown name, a value of 61 characters, the unset sentinel.
    std::string ignored = "10:rec_mic_level=5\n0001:rec_mic_level=5\nrec_mic_level=5\n2:no_such_setting=1\n" +
                          value_line(2, "rec_meta_cc", std::string(61, 'x').c_str()) +
                          value_line(2, "rec_meta_ooo", UNSET_SENTINEL) + "2:=nameless\n" + "7 :rec_mic_level=6\n";
    ok = write("ignored-lines.oVq", sealed(changed + ignored)) && ok;
    // Refused: a changed character, an upper-case checksum, no token line, nothing.
    std::string corrupted = sealed(changed);
    corrupted[corrupted.size() / 2] ^= 1;
    ok = write("corrupted.oVq", corrupted) && ok;
    std::string upper = token_line(defaults);
    for (size_t i = upper.find('=') + 1; i < upper.size(); ++i)
        if (upper[i] >= 'a' && upper[i] <= 'f') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
    ok = write("upper-case-token.oVq", upper + defaults) && ok;
    ok = write("no-token.oVq", defaults) && ok;
    ok = write("empty.oVq", "") && ok;

    // Line ends of other systems: CR alone, LF CR; a CRLF token line before LF lines.
    ok = write("cr.oVq", replace_all(sealed(defaults), "\n", "\r")) && ok;
    ok = write("lfcr.oVq", replace_all(sealed(defaults), "\n", "\n\r")) && ok;
    ok = write("crlf-token-line.oVq", replace_all(token_line(defaults), "\n", "\r\n") + defaults) && ok;
    // NUL bytes: inside a value, and a token line followed by nothing but NUL bytes.
    std::string with_nul = sealed(defaults);
    with_nul.insert(with_nul.find("=Station_ID") + 4, 1, '\0');
    ok = write("nul-in-value.oVq", with_nul) && ok;
    ok = write("token-then-nul.oVq", token_line("") + std::string(4096, '\0')) && ok;
    // Lines around the 179 bytes a line is read in: 177 to 181 bytes, 256, 361.
    std::string long_lines;
    for (size_t length : {177, 178, 179, 180, 181, 256, 361}) {
        std::string line = "1:preset_name=";
        line += std::string(length - line.size() - 1, 'L');
        long_lines += line + "\n";
    }
    ok = write("long-lines.oVq", sealed(defaults + long_lines)) && ok;
    // Sizes around the most the checksum reads (860 lines of 180 bytes).
    std::string full;
    while (full.size() < SETTINGS_FILE_MAX_CONTENT) {
        std::string line = "9:rec_meta_cc=";
        line += std::string(SETTINGS_FILE_LINE_SIZE - line.size() - 1, 'F') + "\n";
        full += line;
    }
    full.resize(SETTINGS_FILE_MAX_CONTENT);
    ok = write("largest.oVq", sealed(full)) && ok;
    ok = write("largest-less-one.oVq", sealed(full.substr(0, full.size() - 2) + "\n")) && ok;
    ok = write("largest-and-one.oVq", sealed(full + "\n")) && ok;
    // Token lines that are nearly right: blanks around, no value, twice, not first, another key.
    const std::string token = token_line(defaults);
    ok = write("token-blanks.oVq", " " + token.substr(0, token.size() - 1) + " \n" + defaults) && ok;
    ok = write("token-empty.oVq", std::string(SECURITY_TOKEN_KEY) + "=\n" + defaults) && ok;
    ok = write("token-twice.oVq", token + token + defaults) && ok;
    ok = write("token-second.oVq", "\n" + token + defaults) && ok;
    ok = write("token-other-key.oVq", "x" + token + defaults) && ok;

    if (!ok) std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
