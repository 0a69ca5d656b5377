#!/bin/sh
# Runs a GUI test binary on an X server of its own (a private Xvfb, started in
# about a tenth of a second), so that tests running side by side never share
# keyboard focus or window stacking. Listing the tests needs no display.
for arg in "$@"; do
    case "$arg" in
        --gtest_list_tests) exec "$@" ;;
    esac
done
repo="$(cd "$(dirname "$0")/../.." && pwd)"
# In a sanitizer build: GTK, GLib and D-Bus keep some memory for the whole
# process; only leaks of our own count.
: "${LSAN_OPTIONS:=suppressions=$repo/tools/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
unset DISPLAY
exec "$repo/tools/with-display" "$@"
