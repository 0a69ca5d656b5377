#!/bin/sh
# Runs a GUI test binary with an X display: the test run's own ($DISPLAY),
# or else a private Xvfb server for this one run. Listing the tests needs none.
for arg in "$@"; do
    case "$arg" in
        --gtest_list_tests) exec "$@" ;;
    esac
done
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
