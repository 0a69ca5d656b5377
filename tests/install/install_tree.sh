#!/bin/sh
# Installs the build into a scratch root (prefix /usr) and checks that the
# files lie where the desktop and the programs look for them, that the desktop
# entries and the AppStream metadata are valid, and that the installed tools run.
#   install_tree.sh BUILD_DIR SCRATCH_DIR
set -eu
build=$1
root=$2
here=$(cd "$(dirname "$0")" && pwd)
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"

while read -r file; do
    [ -f "$usr/$file" ] || fail "not installed: /usr/$file"
done <"$here/expected_files"
for program in Varnock Pellitt ovqctl ovq-simulator; do
    [ -x "$usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done

# Each desktop entry starts its program and names the icon and window class it has.
for program in Varnock Pellitt; do
    id=org.tandrivel.$program
    entry="$usr/share/applications/$id.desktop"
    [ -f "$entry" ] || continue
    desktop-file-validate "$entry" || fail "desktop-file-validate $id.desktop"
    grep -qE "^Exec=$program( %f)?\$" "$entry" || fail "$id.desktop does not start $program"
    grep -qx "Icon=$id" "$entry" || fail "$id.desktop does not name the icon $id"
    grep -qx "StartupWMClass=$program" "$entry" || fail "$id.desktop: StartupWMClass is not $program"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$usr/share/metainfo/$id.metainfo.xml" ||
        fail "$id.metainfo.xml does not launch $id.desktop"
    for size in 48 128 256; do
        png="$usr/share/icons/hicolor/${size}x$size/apps/$id.png"
        [ -f "$png" ] || continue
        [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] || fail "$png is not $size pixels square"
    done
done
# Varnock opens the settings files: their type has the .oVq glob and Varnock's icon,
# and Varnock's desktop entry takes it.
mime="$usr/share/mime/packages/org.tandrivel.Varnock.xml"
if [ -f "$mime" ]; then
    scratch_mime=$(mktemp -d)
    mkdir -p "$scratch_mime/packages"
    cp "$mime" "$scratch_mime/packages/"
    update-mime-database "$scratch_mime" >/dev/null 2>&1 || fail "update-mime-database takes org.tandrivel.Varnock.xml"
    grep -qi '^50:application/x-ovq-settings:\*\.ovq$' "$scratch_mime/globs2" || fail "no *.oVq glob for application/x-ovq-settings"
    grep -q '^application/x-ovq-settings:org.tandrivel.Varnock$' "$scratch_mime/icons" || fail "the settings file's type has no icon"
    grep -qx "MimeType=application/x-ovq-settings;" "$usr/share/applications/org.tandrivel.Varnock.desktop" ||
        fail "org.tandrivel.Varnock.desktop does not open application/x-ovq-settings"
    rm -rf "$scratch_mime"
fi
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml >/dev/null ||
    fail "appstreamcli validate --no-net"

# The manual pages are compressed as Debian keeps them, and format without a
# warning; each program has one.
for program in Varnock Pellitt ovqctl ovq-simulator; do
    [ -f "$usr/share/man/man1/$program.1.gz" ] || fail "no manual page $program.1.gz"
done
for page in "$usr"/share/man/man1/*; do
    case $page in *.1.gz) ;; *) fail "$(basename "$page") is not a compressed manual page" ;; esac
    warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    man -l "$page" >/dev/null 2>&1 </dev/null || fail "man -l $(basename "$page")"
done

# The udev rule gives the logged-in user the CDC-ACM ports the programs list
# and keeps ModemManager away from them.
rule="$usr/lib/udev/rules.d/70-ovq.rules"
if [ -f "$rule" ]; then
    line=$(grep -v '^#' "$rule" | grep 'SUBSYSTEM=="tty"')
    for part in 'DRIVERS=="cdc_acm"' 'TAG+="uaccess"' 'ENV{ID_MM_DEVICE_IGNORE}="1"'; do
        echo "$line" | grep -qF "$part" || fail "the udev rule lacks $part"
    done
fi

# The programs look for their help in ../share/ovq/Doc beside their folder.
[ -f "$usr/bin/../share/ovq/Doc/index.htm" ] || fail "no help document beside the installed programs"

"$usr/bin/ovqctl" --help | grep -q "ports" || fail "the installed ovqctl --help"
"$usr/bin/ovq-simulator" --help | grep -q -- "--state" || fail "the installed ovq-simulator --help"
"$usr/bin/ovqctl" check "$usr/share/ovq/demo-accounts" >/dev/null 2>&1 && fail "ovqctl check took a file that is no settings file"

[ $status = 0 ] && rm -rf "$root"
exit $status
