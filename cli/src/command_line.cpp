/*
 * Finds which subcommand the user meant and which usage text to show for it. One table of names
 * and usage lines feeds everything: subcommand_word picks a candidate out of the raw arguments,
 * usage_of looks it up, and nearest_subcommand measures it against the table's names to suggest a
 * correction. Nothing is kept between calls apart from that table.
 */
#include "command_line.h"

#include <algorithm>

namespace {

const char TOOL_USAGE[] =
    "ovqctl [--trace FILE] [--quiet|--verbose] [--json] SUBCOMMAND ... (ovqctl help SUBCOMMAND tells more)";

// Edit distance with swaps of neighbours (optimal string alignment).
size_t distance(const std::string& a, const std::string& b)
{
    // d[i][j] holds the distance between the first i characters of a and the first j of b, so the
    // last cell is the answer. Row 0 and column 0 are pure insertions and deletions.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap costs 1 instead of two changes: "dmup" is 1 away from "dump". It looks back
            // two rows and columns, hence the i > 1 and j > 1 guards.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}   // namespace

const std::vector<subcommand_usage>& subcommand_usages()
{
    static const std::vector<subcommand_usage> usages = {
        {"ports", "ovqctl ports [--json]"},
        {"check", "ovqctl check [--json] FILE"},
        {"dump", "ovqctl dump [--json] FILE"},
        {"backup", "ovqctl backup [--port PORT ... | --all] FILE"},
        {"restore",
         "ovqctl restore [--port PORT ... | --all] --user NAME [--password-file FILE] [--insecure-password-file] [--active N] "
         "[--no-backup] [--no-verify] [--force] [--json] FILE"},
        {"diff", "ovqctl diff [--port PORT ... | --all] [--json] {A|--device} {B|--device}"},
        {"get", "ovqctl get [--json] FILE PRESET:NAME"},
        {"set", "ovqctl set FILE PRESET:NAME=VALUE ..."},
        {"info", "ovqctl info [--port PORT] [--json]"},
        {"version", "ovqctl version"},
        {"help", "ovqctl help [SUBCOMMAND]"},
    };
    return usages;
}

std::string usage_of(const std::string& subcommand)
{
    for (const subcommand_usage& u : subcommand_usages())
        if (subcommand == u.name) return u.usage;
    return TOOL_USAGE;
}

std::string nearest_subcommand(const std::string& word)
{
    std::string best;
    // Starting at 3 with a strict comparison admits distances 0 to 2, and on a tie the earlier
    // table entry wins.
    size_t best_distance = 3;
    int prefixed = 0;
    std::string prefix_of;
    for (const subcommand_usage& u : subcommand_usages()) {
        const std::string name = u.name;
        // An empty word would be a prefix of all names, so it is excluded.
        if (!word.empty() && name.compare(0, word.size(), word) == 0) {
            ++prefixed;
            prefix_of = name;
        }
        const size_t d = distance(word, name);
        if (d < best_distance) {
            best_distance = d;
            best = name;
        }
    }
    // A close spelling wins over a prefix. "vers" is 3 edits from "version", too far to count as
    // close, but it starts that name alone and so still finds it.
    if (!best.empty()) return best;
    return prefixed == 1 ? prefix_of : "";
}

std::string subcommand_word(const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--trace") {
            // Steps over the value as well: in "--trace log dump" the word is "dump", not "log".
            ++i;
            continue;
        }
        if (!args[i].empty() && args[i][0] == '-') continue;
        return args[i];
    }
    return "";
}
