# Sourced by the Windows test tools: a wine prefix of the run's own and the
# simulated device on COM1.
#   wine_session_start RUN_DIR    makes RUN_DIR/prefix (quiet: no Mono or
#                                 Gecko installers), keeps one wineserver for
#                                 the whole run, maps COM1 to the fixed
#                                 link RUN_DIR/com1 and publishes COM1 in the
#                                 programs' port folder; sets windows_data_dir
#                                 (%APPDATA%\Tandrivel as a Linux path)
#   simulator_start LINUX_BUILD   starts the Linux ovq-simulator with the demo
#                                 accounts and points COM1 at its port; sets
#                                 simulator_pid, simulator_port,
#                                 simulator_trace (its trace file) and
#                                 simulator_accounts (its accounts file)
#   simulator_stop                ends it
#   wine_session_end              ends the simulator and the wineserver
# Wine resolves the COM1 link when a program opens the port, so a newly
# started simulator is reached without touching the prefix again.

wine_session_start() {
    run_dir=$1
    rm -rf "$run_dir"
    mkdir -p "$run_dir/ports"
    export WINEPREFIX="$run_dir/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # The server first (it needs the prefix's folder), so that it stays.
    mkdir -p "$WINEPREFIX"
    wineserver -p >/dev/null 2>&1
    wineboot -i >"$run_dir/wineboot.log" 2>&1
    ln -sfn /dev/null "$run_dir/com1"
    wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$run_dir/com1" /f >/dev/null 2>&1
    # The mount manager reads the mapping when the prefix starts: once more,
    # with the server that serves the whole run.
    wineserver -k >/dev/null 2>&1
    wineserver -w
    wineserver -p >/dev/null 2>&1
    wineboot >>"$run_dir/wineboot.log" 2>&1
    # The programs list the ports a test publishes in their port folder
    # beside the system's USB serial ports (which wine has none of).
    local appdata
    appdata=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
    windows_data_dir="$(winepath -u "$appdata" 2>/dev/null)/Tandrivel"
    mkdir -p "$windows_data_dir/ports"
    ln -sfn "$run_dir/com1" "$windows_data_dir/ports/COM1"
    simulator_pid=""
}

simulator_start() {
    local linux_build=$1 out="$run_dir/simulator.out" i=0
    simulator_starts=$((${simulator_starts:-0} + 1))
    simulator_trace="$run_dir/simulator-$simulator_starts.trace"
    : > "$out"
    simulator_accounts=$PWD/tools/demo-accounts
    "$linux_build/simulator/ovq-simulator" --state "$run_dir/device" --accounts "$simulator_accounts" \
        --port-dir "$run_dir/ports" --trace "$simulator_trace" >"$out" 2>"$run_dir/simulator.err" &
    simulator_pid=$!
    while ! grep -q '^port: ' "$out" && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    simulator_port=$(sed -n 's/^port: //p' "$out")
    if [ -z "$simulator_port" ]; then
        echo "windows-test: the simulator did not start" >&2
        cat "$run_dir/simulator.err" >&2
        return 1
    fi
    ln -sfn "$simulator_port" "$run_dir/com1"
}

simulator_stop() {
    if [ -n "$simulator_pid" ]; then
        kill "$simulator_pid" 2>/dev/null || true
        wait "$simulator_pid" 2>/dev/null || true
        simulator_pid=""
    fi
}

wine_session_end() {
    simulator_stop
    wineserver -k >/dev/null 2>&1 || true
}
