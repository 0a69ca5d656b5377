/* Stands in for the web browser under wine, for tools/windows-test: the
 * prefix's "open" commands for web pages and HTML files name this program
 * in place of the browser, so that what a program asked Windows to open is
 * recorded and nothing is shown.
 *   browser_stand_in RECORD_FILE WHAT    appends WHAT and a line end to
 *                                        RECORD_FILE (UTF-8) */
#include <windows.h>

#include <stdio.h>

int main(void)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) {
        fprintf(stderr, "usage: browser_stand_in RECORD_FILE WHAT\n");
        return 2;
    }
    char what[4096];
    if (!WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, what, sizeof what, NULL, NULL)) return 1;
    FILE* record = _wfopen(argv[1], L"ab");
    if (!record) return 1;
    fprintf(record, "%s\n", what);
    return fclose(record) == 0 ? 0 : 1;
}
