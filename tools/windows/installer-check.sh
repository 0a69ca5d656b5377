# Sourced by tools/windows-test after wine-session.sh and
# windows-on-screen.sh (its ui_driver and wine desktop), with an X display.
#   installer_check SETUP.exe
# Installs silently, checks the installed files and the Start menu entries,
# starts both windows through their Start menu entries and asks each for its
# help (the browser is replaced by a recorder of what it was given: the
# installed Doc\index.htm must be opened, at the program's section), then
# uninstalls silently: every installed file and entry is gone, the user's
# data folder stays as it was.

installer_failed=0
installer_fail() { echo "installer: $*" >&2; installer_failed=1; }

# browser_records FILE: what Windows opens for a web page or a local HTML
# file is written to FILE (one line each, tests/windows/browser_stand_in.c)
# in place of starting a browser. HTML files get the class a Windows with a
# browser gives them (the quiet prefix has no mshtml, which would set it).
browser_records() {
    local record_file stand_in kind
    record_file=$(winepath -w "$1" 2>/dev/null)
    stand_in=$(winepath -w "$browser_stand_in" 2>/dev/null)
    for kind in .htm .html; do
        wine reg add "HKCR\\$kind" /ve /t REG_SZ /d htmlfile /f >/dev/null 2>&1
    done
    for kind in htmlfile http https; do
        wine reg add "HKCR\\$kind\\shell\\open\\command" /ve /t REG_SZ \
            /d "\"$stand_in\" \"$record_file\" \"%1\"" /f >/dev/null 2>&1
    done
}

# help_opened PROGRAM TITLE ID EXPECTED: the window's help command (ID) makes
# Windows open EXPECTED: the installed document as a path, followed by
# "#SECTION" for a section (a file: URL of it counts the same).
help_opened() {
    local opened="$WINEPREFIX/browser-$1.txt" got i
    rm -f "$opened"
    browser_records "$opened"
    ui command "$2" "$3" || { installer_fail "$1: no help command"; return; }
    for i in $(seq 1 40); do [ -s "$opened" ] && break; sleep 0.5; done
    [ -e "$opened" ] || : >"$opened"   # nothing was opened
    got=$(tr -d '\r"' <"$opened" | head -n 1 | sed 's/ *$//')
    case $got in
        file:///*) got=$(echo "${got#file:///}" | sed 's/%20/ /g' | tr / '\\') ;;
    esac
    if [ "$got" = "$4" ]; then
        echo "installer: $1's help opens $got"
    else
        installer_fail "$1's help opens \"$got\", not \"$4\" (picture: $screens_dir/help-$1.png)"
        import -window root "$screens_dir/help-$1.png" 2>/dev/null || true
    fi
}

installer_check() {
    local setup=$1
    browser_stand_in="$(dirname "$ui_driver")/browser_stand_in.exe"
    local drive_c="$WINEPREFIX/drive_c"
    local install="$drive_c/Program Files/Tandrivel/oVq"
    local menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/oVq"
    local user_data=$windows_data_dir

    # Something of the user's, which the uninstaller must leave alone.
    mkdir -p "$user_data/backups"
    echo "kept" >"$user_data/backups/mine.oVq"

    wine "$setup" /S >/dev/null 2>&1 || installer_fail "setup /S failed"
    local f
    for f in bin/Varnock.exe bin/Pellitt.exe bin/ovqctl.exe share/ovq/Doc/index.htm Uninstall.exe \
             share/icons/hicolor/48x48/apps/org.tandrivel.Varnock.png; do
        [ -e "$install/$f" ] || installer_fail "$f was not installed"
    done
    for f in Varnock.lnk Pellitt.lnk "oVq help.lnk"; do
        [ -e "$menu/$f" ] || installer_fail "no Start menu entry $f"
    done
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tandrivel.oVq' /v DisplayVersion \
        >/dev/null 2>&1 || installer_fail "no entry in the installed programs"

    # Both windows start from their Start menu entries.
    # The help the installed programs open: the installed document.
    local doc_url='C:\Program Files\Tandrivel\oVq\share\ovq\Doc\index.htm'
    local program title help_id help_url
    for program in Varnock Pellitt; do
        case $program in
            Varnock) title="oVq Administration Software"
                     help_id=$(sed -n 's/.*\bID_MNU_HELP = \([0-9]*\).*/\1/p' admin/frame/VarnockFrm.h)
                     help_url=$doc_url ;;
            Pellitt) title="oVq User Software"
                     help_id=$(sed -n 's/.*\bID_MNU_HELP = \([0-9]*\).*/\1/p' user/DORVAX_PellittFrm.h)
                     help_url="$doc_url#$(sed -n 's/.*HELP_SECTION_USER_PROGRAM\[\] = wxT("\(.*\)").*/\1/p' common/src/help_document.cpp)" ;;
        esac
        wine start /b "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\oVq\\$program.lnk" \
            >/dev/null 2>&1 || true
        if ui wait "$title" 90; then
            echo "installer: $program started from its Start menu entry"
            help_opened "$program" "$title" "$help_id" "$help_url"
        else
            installer_fail "$program did not start from its Start menu entry"
        fi
        wine taskkill /F /IM "$program.exe" >/dev/null 2>&1 || true
        ui gone "$title" 30 || true
    done

    wine "$install/Uninstall.exe" /S >/dev/null 2>&1 || installer_fail "Uninstall.exe /S failed"
    # The uninstaller runs on as a copy of itself: wait for it.
    for f in $(seq 1 60); do [ -e "$install" ] || break; sleep 0.5; done
    [ -e "$install" ] && installer_fail "left behind: $(cd "$install" && find . -mindepth 1 | tr '\n' ' ')"
    [ -e "$menu" ] && installer_fail "the Start menu folder is still there"
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tandrivel.oVq' >/dev/null 2>&1 \
        && installer_fail "the installed programs entry is still there"
    [ "$(cat "$user_data/backups/mine.oVq" 2>/dev/null)" = kept ] || installer_fail "the user's data was touched"
    [ "$installer_failed" = 0 ] && echo "installer: installs, starts both windows, uninstalls, keeps the user's data"
    [ "$installer_failed" = 0 ]
}
