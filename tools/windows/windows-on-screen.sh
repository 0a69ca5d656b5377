# Sourced by tools/windows-test after wine-session.sh, with an X display and
# the simulator on COM1.
#   windows_on_screen BUILD_DIR LINUX_BUILD SCREENS_DIR
# Varnock.exe and Pellitt.exe in a wine desktop: each connects through COM1
# (Varnock logs in with a demo account and loads all presets, Pellitt shows
# the live level), then the simulator is killed and the lost link must be
# reported once. A picture of the whole desktop is taken at every step
# (SCREENS_DIR/NN-name.png); the texts of the windows are kept beside them.

screens_failed=0
screen_fail() { echo "windows on screen: $*" >&2; screens_failed=1; }

# ui_driver through wine, its printed lines ending in LF.
ui() {
    local status=0
    wine "$ui_driver" "$@" 2>>"$screens_dir/ui_driver.err" >"$screens_dir/ui.out" || status=$?
    tr -d '\r' <"$screens_dir/ui.out"
    return $status
}

shoot() {
    shot=$((shot + 1))
    sleep 1   # the window draws what it was just told
    import -window root "$(printf '%s/%02d-%s.png' "$screens_dir" "$shot" "$1")"
}

# expect_text TITLE TEXT: the window TITLE shows TEXT in one of its controls.
expect_text() {
    local i
    for i in $(seq 1 60); do
        ui texts "$1" >"$screens_dir/texts.txt" && grep -qF -- "$2" "$screens_dir/texts.txt" && return 0
        sleep 0.5
    done
    screen_fail "\"$1\" does not show \"$2\"; it shows: $(tr '\n' '|' <"$screens_dir/texts.txt")"
    return 1
}

# choices_alike PROGRAM TEXTS_FILE: every choice (a Windows combo box) of a
# window is as high as the others; one stretched to a taller row is drawn
# taller by Windows.
choices_alike() {
    local heights
    heights=$(sed -n 's/^\(([a-z]*) \)\{0,1\}ComboBox: .* @[-0-9]*,[-0-9]* [0-9]*x\([0-9]*\)$/\2/p' "$2" | sort -u)
    [ -n "$heights" ] || { screen_fail "$1: no choices found"; return; }
    [ "$(echo "$heights" | wc -l)" = 1 ] || screen_fail "$1: choices of different heights: $(echo $heights)"
}

# lost_link_once TITLE: the simulator dies; exactly one "Communication error"
# box tells so, and none follows once it is answered.
lost_link_once() {
    simulator_stop
    if ! ui wait "Communication error" 60; then
        screen_fail "$1: the lost link is not reported"
        return
    fi
    shoot "$2-link-lost"
    ui texts "Communication error" >"$screens_dir/$2-link-lost.txt" || true
    grep -q "Connection to device lost" "$screens_dir/$2-link-lost.txt" \
        || screen_fail "$1: the box does not say the connection is lost"
    [ "$(ui count "Communication error")" = 1 ] || screen_fail "$1: more than one box for one lost link"
    ui click "Communication error" "OK" || screen_fail "$1: no OK in the box"
    ui gone "Communication error" 10 || screen_fail "$1: the box does not close"
    # Several keep-alive ticks later: still nothing more to say.
    sleep 6
    [ "$(ui count "Communication error")" = 0 ] || screen_fail "$1: the lost link is reported again"
    shoot "$2-after-lost-link"
}

# menu_id NAME: the command id of Varnock's menu item NAME (VarnockFrm.h).
menu_id() { sed -n "s/.*\b$1 = \([0-9]*\).*/\1/p" admin/frame/VarnockFrm.h; }

# all_presets_read PROGRAM TIMES: the simulator's trace shows every preset's
# name read at least TIMES times.
all_presets_read() {
    local p n
    for p in 0 1 2 3 4 5 6 7 8 9; do
        n=$(grep -c "in code=1 name=\"/dorvax/settings/$p/preset_name\"" "$simulator_trace" || true)
        [ "$n" -ge "$2" ] || screen_fail "$1: preset $p read $n times, not $2"
    done
}

# settings_reads_settle: waits (60 s at most) until the simulator's trace
# shows no new read of a setting for 2 s, so that a load still under way is
# not cut by the lost link that follows.
settings_reads_settle() {
    local before after
    after=$(grep -c 'in code=1 name="/dorvax/settings/' "$simulator_trace" || true)
    for _ in $(seq 30); do
        before=$after
        sleep 2
        after=$(grep -c 'in code=1 name="/dorvax/settings/' "$simulator_trace" || true)
        [ "$after" = "$before" ] && return 0
    done
    return 1
}

windows_on_screen() {
    local build=$1 linux_build=$2
    screens_dir=$3
    ui_driver="$build/tests/windows/ui_driver.exe"
    shot=0
    rm -rf "$screens_dir"
    mkdir -p "$screens_dir"
    # Every program of the prefix in one wine desktop, with window frames.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1280x1024 /f >/dev/null 2>&1

    local varnock="oVq Administration Software"
    wine "$build/admin/Varnock.exe" >"$screens_dir/varnock.log" 2>&1 &
    local varnock_pid=$!
    if ui wait "$varnock" 90; then
        shoot varnock-start
        ui click "$varnock" "Connect" || screen_fail "Varnock: no Connect button"
        if ui wait "User Authentication" 60; then
            ui type "User Authentication" 1 admin || screen_fail "Varnock: no user name field"
            ui type "User Authentication" 2 demo-admin || screen_fail "Varnock: no password field"
            shoot varnock-login
            ui click "User Authentication" "OK" || screen_fail "Varnock: no OK in the login"
            ui gone "User Authentication" 60 || screen_fail "Varnock: the login does not end"
        else
            screen_fail "Varnock: no login after Connect"
        fi
        # The login loads the settings; then once more through the menu.
        expect_text "$varnock" "Disconnect" && shoot varnock-connected || true
        ui command "$varnock" "$(menu_id ID_MNU_LOAD_FROM_DEVICE)" || screen_fail "Varnock: no menu command"
        sleep 3
        settings_reads_settle || screen_fail "Varnock: the load from the device does not end"
        expect_text "$varnock" "Factory_settings" && shoot varnock-presets-loaded || true
        ui texts "$varnock" >"$screens_dir/varnock-presets-loaded.txt" || true
        choices_alike Varnock "$screens_dir/varnock-presets-loaded.txt"
        all_presets_read Varnock 2
        lost_link_once Varnock varnock
    else
        screen_fail "Varnock did not open"
    fi
    wine taskkill /F /IM Varnock.exe >/dev/null 2>&1 || true
    wait "$varnock_pid" 2>/dev/null || true

    simulator_start "$linux_build"
    local pellitt="oVq User Software"
    wine "$build/user/Pellitt.exe" >"$screens_dir/pellitt.log" 2>&1 &
    local pellitt_pid=$!
    if ui wait "$pellitt" 90; then
        shoot pellitt-start
        ui click "$pellitt" "Connect to device" || screen_fail "Pellitt: no Connect button"
        expect_text "$pellitt" "Disconnect" && { sleep 3; shoot pellitt-connected; } || true
        ui texts "$pellitt" >"$screens_dir/pellitt-connected.txt" || true
        choices_alike Pellitt "$screens_dir/pellitt-connected.txt"
        all_presets_read Pellitt 1
        grep -q 'dsp_level"' "$simulator_trace" || screen_fail "Pellitt: the level is not read"
        lost_link_once Pellitt pellitt
    else
        screen_fail "Pellitt did not open"
    fi
    wine taskkill /F /IM Pellitt.exe >/dev/null 2>&1 || true
    wait "$pellitt_pid" 2>/dev/null || true
    simulator_start "$linux_build"
    echo "windows on screen: pictures in $screens_dir"
    [ "$screens_failed" = 0 ]
}
