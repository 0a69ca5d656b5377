# Sourced by tools/windows-test after wine-session.sh and
# windows-on-screen.sh (its ui_driver and wine desktop), with an X display.
#   installer_check SETUP.exe
# Installs silently, checks the installed files and the Start menu entries,
# starts both windows through their Start menu entries, then uninstalls
# silently: every installed file and entry is gone, the user's data folder
# stays as it was.

installer_failed=0
installer_fail() { echo "installer: $*" >&2; installer_failed=1; }

installer_check() {
    local setup=$1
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
    local program title
    for program in Varnock Pellitt; do
        case $program in
            Varnock) title="oVq Administration Software" ;;
            Pellitt) title="oVq User Software" ;;
        esac
        wine start /b "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\oVq\\$program.lnk" \
            >/dev/null 2>&1 || true
        if ui wait "$title" 90; then
            echo "installer: $program started from its Start menu entry"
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
