/*
 * Moves whole files between disk and strings, and searches text and folders for tests. Binary mode
 * in both directions keeps line ends unchanged.
 */
#include "file_text.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // Inserting an empty or unopened file's buffer adds no characters, so the result is "".
    s << in.rdbuf();
    return s.str();
}

void write_all(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

int count_occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    // Searching resumes after the whole match, so "aaa" holds "aa" once.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::vector<std::string> folder_entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    // readdir gives no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}
