#!/bin/sh
# Runs a GUI test binary on an X server of its own (a private Xvfb, started in
# about a tenth of a second), so that tests running side by side never share
# keyboard focus or window stacking. Listing the tests needs no display.
for arg in "$@"; do
    case "$arg" in
        --gtest_list_tests) exec "$@" ;;
    esac
done
unset DISPLAY
exec "$(dirname "$0")/../../tools/with-display" "$@"
