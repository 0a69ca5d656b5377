// The settings file loader on a file holding the input, twice: as it is,
// and sealed with the checksum of its lines, so that the fuzzer also reaches
// what lies behind the checksum. Refused files change nothing; a loaded
// file, saved and loaded again, gives the same values with no report.
#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "scratch_folder.h"
#include "settings/dorvax_settings.h"
#include "settings/report_presenter.h"
#include "settings/settings_file.h"
#include "settings/validation.h"

namespace {

class quiet_presenter : public report_presenter {
public:
    void show_report(const std::wstring&, const std::wstring&) override {}
    void show_design_error(const std::wstring&) override { FUZZ_CHECK(false, "the defaults keep their own rules"); }
};

typedef std::vector<char> settings_snapshot;

settings_snapshot snapshot()
{
    const char* begin = &current_settings[0][0][0];
    return settings_snapshot(begin, begin + sizeof current_settings);
}

void write_file(const std::string& path, const std::string& content)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "the scratch file can be written");
    FUZZ_CHECK(std::fwrite(content.data(), 1, content.size(), file) == content.size(), "the scratch file is written");
    std::fclose(file);
}

// The checksum written out from its definition: printable ASCII bytes
// count, each adds ((its position among them mod 256) XOR byte) x byte.
std::string checksum(const std::string& text)
{
    uint64_t sum = 0, counted = 0;
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) continue;
        sum += ((counted % 256) ^ c) * static_cast<uint64_t>(c);
        ++counted;
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "%" PRIx64, sum);
    return hex;
}

// What the loader gathers for the checksum from the lines after the token
// line: pieces of at most 179 bytes ending at a line feed, each as the C
// string it is read into (up to a zero byte).
std::string checksum_input(const std::string& rest)
{
    std::string gathered;
    size_t at = 0;
    while (at < rest.size()) {
        size_t end = rest.find('\n', at);
        end = end == std::string::npos ? rest.size() : end + 1;
        end = std::min(end, at + SETTINGS_FILE_LINE_SIZE - 1);
        const std::string piece = rest.substr(at, end - at);
        gathered += piece.substr(0, piece.find('\0'));
        at = end;
    }
    return gathered;
}

bool loaded(settings_file_result result)
{
    return result == SETTINGS_FILE_LOADED || result == SETTINGS_FILE_LOADED_WITH_REPORT;
}

// Loads the file; a refusal must leave every value as it was.
settings_file_result load(const std::string& path)
{
    const settings_snapshot before = snapshot();
    const settings_file_result result = load_settings_file(path);
    FUZZ_CHECK(result != SETTINGS_FILE_COULD_NOT_OPEN && result != SETTINGS_FILE_SAVED &&
                   result != SETTINGS_FILE_COULD_NOT_SAVE,
               "an existing file is opened, and loading saves nothing");
    if (!loaded(result)) FUZZ_CHECK(snapshot() == before, "a refused file leaves the values untouched");
    return result;
}

// What was loaded, written as a save writes it and loaded again: the same
// values, and nothing to report.
void check_round_trip(const std::string& path)
{
    const std::string content = build_settings_file_content();
    char hash[SETTINGS_FILE_HASH_SIZE];
    get_hash(content.c_str(), hash);
    FUZZ_CHECK(checksum(content) == hash, "get_hash computes the checksum");
    size_t lines = 0;
    for (size_t at = 0; at < content.size(); ++lines) {
        const size_t end = content.find('\n', at);
        FUZZ_CHECK(end != std::string::npos && end - at + 1 < SETTINGS_FILE_LINE_SIZE, "saved lines fit a read");
        at = end + 1;
    }
    FUZZ_CHECK(lines == static_cast<size_t>(NUM_PRESETS) * NUM_SETTINGS, "a save holds every setting of every preset");
    char token[SETTINGS_FILE_BUILT_LINE_SIZE];
    build_token_line(token, SECURITY_TOKEN_KEY, hash);
    write_file(path, token + content);

    const settings_snapshot before = snapshot();
    FUZZ_CHECK(load(path) == SETTINGS_FILE_LOADED, "a saved file loads without a report");
    FUZZ_CHECK(snapshot() == before, "a saved file loads the values it was saved from");
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static quiet_presenter presenter;
    set_report_presenter(&presenter);
    init_settings_mapping();
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = scratch_folder() + "/input.oVq";
    const std::string saved = scratch_folder() + "/saved.oVq";

    write_file(path, input);
    if (loaded(load(path))) {
        // Its token matched its lines already: sealed again it would load the same.
        check_round_trip(saved);
        return 0;
    }

    // The same lines under a token line that matches them.
    const size_t first_end = input.find('\n');
    const std::string rest = first_end == std::string::npos ? std::string() : input.substr(first_end + 1);
    const std::string gathered = checksum_input(rest);
    write_file(path, std::string(SECURITY_TOKEN_KEY) + "=" + checksum(gathered) + "\n" + rest);
    const settings_file_result sealed = load(path);
    if (gathered.size() > SETTINGS_FILE_MAX_CONTENT) {
        FUZZ_CHECK(sealed == SETTINGS_FILE_INVALID_FORMAT, "a file too long for the checksum is refused");
    } else {
        FUZZ_CHECK(loaded(sealed), "a file whose token matches its lines loads");
        check_round_trip(saved);
    }
    return 0;
}
