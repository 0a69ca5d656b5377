// The tool's subcommands by name: their usage lines, and the nearest name
// to one that is none of them.
#pragma once

#include <string>
#include <vector>

struct subcommand_usage {
    const char* name;
    const char* usage;   // "ovqctl backup [--port PORT] FILE"
};
// Every subcommand, in the order the help lists them.
const std::vector<subcommand_usage>& subcommand_usages();
// The usage line of a subcommand, or the tool's own for an unknown name.
std::string usage_of(const std::string& subcommand);

// The subcommand nearest to word (at most two letters added, left out,
// changed or swapped, or a word that starts one name only); "" when none is near.
std::string nearest_subcommand(const std::string& word);

// The first word of args (argv without the program) that names the
// subcommand: options of the tool itself and the value of --trace are
// skipped. "" when there is none.
std::string subcommand_word(const std::vector<std::string>& args);
