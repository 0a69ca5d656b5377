/* Drives the Windows programs' windows from outside, as a user would, for
 * tools/windows-test: it finds windows by their title and controls by their
 * text, and acts through the messages a click or typing sends.
 *   ui_driver wait TITLE [SECONDS]        waits for a shown top-level window
 *                                         whose title starts with TITLE
 *   ui_driver gone TITLE [SECONDS]        waits until there is none
 *   ui_driver click TITLE TEXT            clicks the button TEXT in it
 *   ui_driver type TITLE N TEXT           sets the Nth edit field (from 1)
 *   ui_driver command TITLE ID            sends the menu command ID (wine keeps
 *                                         a menu to its own process, so items
 *                                         cannot be looked up by their text)
 *   ui_driver texts TITLE                 prints the texts of its controls with
 *                                         their place on the screen
 *   ui_driver count TITLE                 prints how many such windows exist
 * Texts are compared without "&" (the mnemonic marks); the exit status is 0
 * on success, 1 when the window or control is not found in time. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static void print_wide(const wchar_t* text)
{
    char buffer[4096];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    printf("%s\n", buffer);
}

/* The window's text without mnemonic marks. */
static void plain_text(HWND window, wchar_t* out, int size)
{
    /* WM_GETTEXT, not GetWindowText: only the message reaches the text of an
     * edit field of another process. */
    wchar_t raw[1024] = {0};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, (LPARAM)raw, SMTO_ABORTIFHUNG, 2000, &copied);
    int j = 0;
    for (int i = 0; raw[i] && j < size - 1; ++i)
        if (raw[i] != L'&') out[j++] = raw[i];
    out[j] = 0;
}

struct search {
    const wchar_t* text;
    const wchar_t* class_name; /* NULL: any */
    int wanted;                /* the how-manieth match (from 1) */
    int seen;
    HWND found;
};

static BOOL CALLBACK match_top(HWND window, LPARAM param)
{
    struct search* s = (struct search*)param;
    wchar_t title[1024];
    if (!IsWindowVisible(window)) return TRUE;
    plain_text(window, title, 1024);
    if (wcsncmp(title, s->text, wcslen(s->text)) == 0) {
        ++s->seen;
        if (!s->found) s->found = window;
    }
    return TRUE;
}

static HWND top_level(const wchar_t* title, int* count)
{
    struct search s = {title, NULL, 1, 0, NULL};
    EnumWindows(match_top, (LPARAM)&s);
    if (count) *count = s.seen;
    return s.found;
}

static HWND wait_top_level(const wchar_t* title, double seconds)
{
    for (double waited = 0; waited <= seconds; waited += 0.1) {
        HWND window = top_level(title, NULL);
        if (window) return window;
        Sleep(100);
    }
    return NULL;
}

static BOOL CALLBACK match_child(HWND window, LPARAM param)
{
    struct search* s = (struct search*)param;
    wchar_t class_name[256], text[1024];
    if (!IsWindowVisible(window)) return TRUE;
    GetClassNameW(window, class_name, 256);
    if (s->class_name && _wcsicmp(class_name, s->class_name) != 0) return TRUE;
    plain_text(window, text, 1024);
    if (s->text && wcscmp(text, s->text) != 0) return TRUE;
    if (++s->seen == s->wanted) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND child(HWND parent, const wchar_t* text, const wchar_t* class_name, int wanted)
{
    struct search s = {text, class_name, wanted, 0, NULL};
    EnumChildWindows(parent, match_child, (LPARAM)&s);
    return s.found;
}

static BOOL CALLBACK print_child(HWND window, LPARAM param)
{
    (void)param;
    wchar_t class_name[256], text[1024], line[1400];
    if (!IsWindowVisible(window)) return TRUE;
    GetClassNameW(window, class_name, 256);
    plain_text(window, text, 1024);
    if (!text[0]) return TRUE;
    RECT r;
    GetWindowRect(window, &r);
    swprintf(line, 1400, L"%ls%ls: %ls @%ld,%ld %ldx%ld", IsWindowEnabled(window) ? L"" : L"(disabled) ", class_name,
             text, r.left, r.top, r.right - r.left, r.bottom - r.top);
    print_wide(line);
    return TRUE;
}

int main(void)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) {
        fprintf(stderr, "usage: ui_driver wait|gone|click|type|command|texts|count TITLE ...\n");
        return 2;
    }
    const wchar_t* command = argv[1];
    const wchar_t* title = argv[2];
    double seconds = 30;
    if ((!wcscmp(command, L"wait") || !wcscmp(command, L"gone")) && argc > 3) seconds = _wtof(argv[3]);

    if (!wcscmp(command, L"gone")) {
        for (double waited = 0; waited <= seconds; waited += 0.1) {
            if (!top_level(title, NULL)) return 0;
            Sleep(100);
        }
        fprintf(stderr, "ui_driver: the window is still there\n");
        return 1;
    }
    if (!wcscmp(command, L"count")) {
        int count = 0;
        top_level(title, &count);
        printf("%d\n", count);
        return 0;
    }
    HWND window = wait_top_level(title, seconds);
    if (!window) {
        fprintf(stderr, "ui_driver: no window \"%ls\"\n", title);
        return 1;
    }
    if (!wcscmp(command, L"wait")) return 0;
    if (!wcscmp(command, L"texts")) {
        EnumChildWindows(window, print_child, 0);
        return 0;
    }
    if (!wcscmp(command, L"click") && argc > 3) {
        HWND button = NULL;
        for (double waited = 0; !button && waited <= 10; waited += 0.1) {
            button = child(window, argv[3], L"Button", 1);
            if (!button || !IsWindowEnabled(button)) { button = NULL; Sleep(100); }
        }
        if (!button) {
            fprintf(stderr, "ui_driver: no enabled button \"%ls\"\n", argv[3]);
            return 1;
        }
        /* Posted, as a click is: the window may open a modal dialog. */
        PostMessageW(button, BM_CLICK, 0, 0);
        return 0;
    }
    if (!wcscmp(command, L"type") && argc > 4) {
        HWND edit = child(window, NULL, L"Edit", _wtoi(argv[3]));
        if (!edit) {
            fprintf(stderr, "ui_driver: no edit field %ls\n", argv[3]);
            return 1;
        }
        SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)argv[4]);
        return 0;
    }
    if (!wcscmp(command, L"command") && argc > 3) {
        /* What choosing a menu item sends to the window. */
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(_wtoi(argv[3]), 0), 0);
        return 0;
    }
    fprintf(stderr, "ui_driver: unknown command\n");
    return 2;
}
