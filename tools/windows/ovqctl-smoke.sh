# Sourced by tools/windows-test after wine-session.sh, with the simulator
# running on COM1.
#   ovqctl_smoke WINDOWS_OVQCTL LINUX_OVQCTL OUT_DIR
# Runs each command with both programs on the same device and files, and
# fails when what they write or print differs (a Windows program ends its
# printed lines with CR LF: those are compared as line ends). Files are
# compared byte for byte.

smoke_failed=0

# both NAME ARGS...: runs "ovqctl ARGS" with both programs, PORT in ARGS
# standing for the device's port (COM1 for both: the Linux ovqctl finds the
# simulator in its port folder), and keeps their output and exit status as
# NAME.{windows,linux}.{out,err,status}; with writes=FILE, the FILE each one
# wrote becomes FILE.windows and FILE.linux.
both() {
    local name=$1; shift
    local linux_args=() windows_args=() a
    for a in "$@"; do
        if [ "$a" = PORT ]; then linux_args+=(COM1); windows_args+=(COM1)
        else linux_args+=("$a"); windows_args+=("$a"); fi
    done
    local file=${writes:-}
    (cd "$smoke_dir" && set +e && wine "$windows_ovqctl" "${windows_args[@]}" >"$name.windows.out" 2>"$name.windows.err" \
        </dev/null; echo $? >"$name.windows.status")
    [ -z "$file" ] || mv "$smoke_dir/$file" "$smoke_dir/$file.windows"
    (cd "$smoke_dir" && set +e && XDG_DATA_HOME=$linux_data "$linux_ovqctl" "${linux_args[@]}" >"$name.linux.out" 2>"$name.linux.err" \
        </dev/null; echo $? >"$name.linux.status")
    [ -z "$file" ] || mv "$smoke_dir/$file" "$smoke_dir/$file.linux"
}

# same NAME [FILE...]: both runs of NAME printed and ended alike, and wrote
# the same files (FILE.windows against FILE.linux).
same() {
    local name=$1; shift
    local d=$smoke_dir
    if ! cmp -s <(tr -d '\r' <"$d/$name.windows.out") "$d/$name.linux.out" \
        || ! cmp -s "$d/$name.windows.status" "$d/$name.linux.status"; then
        echo "ovqctl $name: Windows and Linux differ" >&2
        diff <(tr -d '\r' <"$d/$name.windows.out"; echo "status $(cat "$d/$name.windows.status")"; cat "$d/$name.windows.err") \
             <(cat "$d/$name.linux.out"; echo "status $(cat "$d/$name.linux.status")"; cat "$d/$name.linux.err") >&2 || true
        smoke_failed=1
    fi
    local f
    for f in "$@"; do
        if ! cmp "$d/$f.windows" "$d/$f.linux" >&2; then
            echo "ovqctl $name: $f differs" >&2
            smoke_failed=1
        fi
    done
    echo "ovqctl $name: same on Windows and Linux (status $(cat "$d/$name.linux.status"))"
}

ovqctl_smoke() {
    windows_ovqctl=$1 linux_ovqctl=$2 smoke_dir=$3
    rm -rf "$smoke_dir"
    mkdir -p "$smoke_dir"
    local d=$smoke_dir corpus=tests/fuzz/corpus/settings_file
    # The Linux ovqctl's port folder is the simulator's.
    linux_data=$smoke_dir/linux-data
    mkdir -p "$linux_data/Tandrivel"
    ln -sfn "$run_dir/ports" "$linux_data/Tandrivel/ports"
    printf 'demo-admin\n' >"$d/password"
    chmod 600 "$d/password"   # a password file others may read is refused

    # The device's own port as Windows names it.
    (cd "$d" && wine "$windows_ovqctl" ports >ports.windows.out)
    if ! grep -q '^COM1\b' "$d/ports.windows.out"; then
        echo "ovqctl ports: COM1 is not listed:" >&2
        cat "$d/ports.windows.out" >&2
        smoke_failed=1
    fi

    # A settings file that needs repairs.
    cp "$corpus/repairs.oVq" "$d/repairs.oVq"
    both check check repairs.oVq; same check
    both dump dump repairs.oVq; same dump

    # The factory state, then two values of preset 4 changed on the device
    # itself: both back it up alike and find the same differences.
    "$linux_ovqctl" backup "$d/factory.oVq" --port "$simulator_port" >/dev/null
    printf Interview >"$run_dir/device/dorvax/settings/4/preset_name"
    printf 30 >"$run_dir/device/dorvax/settings/4/rec_mic_level"
    writes=changed.oVq both backup backup changed.oVq --port PORT; same backup changed.oVq
    both check-backup check changed.oVq.windows; same check-backup
    both diff-device diff --device factory.oVq --port PORT; same diff-device
    grep -q 'rec_mic_level' "$d/diff-device.linux.out" || { echo "ovqctl diff: the change is not seen" >&2; smoke_failed=1; }

    # A restore of the factory file by each, from the changed state: the
    # device then holds the same, and both print the same.
    local linux_restore=(restore --user admin --password-file password --no-backup)
    (cd "$d" && set +e && wine "$windows_ovqctl" restore --user admin --password-file password \
        --no-backup factory.oVq --port COM1 >restore.windows.out 2>restore.windows.err </dev/null
        echo $? >restore.windows.status)
    "$linux_ovqctl" backup "$d/restored.oVq" --port "$simulator_port" >/dev/null
    mv "$d/restored.oVq" "$d/restored.oVq.windows"
    (cd "$d" && XDG_DATA_HOME=$linux_data "$linux_ovqctl" "${linux_restore[@]}" changed.oVq.linux --port COM1 \
        >back.out 2>&1) || { echo "ovqctl restore (Linux) failed:" >&2; cat "$d/back.out" >&2; smoke_failed=1; }
    (cd "$d" && set +e && XDG_DATA_HOME=$linux_data "$linux_ovqctl" "${linux_restore[@]}" factory.oVq --port COM1 \
        >restore.linux.out 2>restore.linux.err </dev/null; echo $? >restore.linux.status)
    "$linux_ovqctl" backup "$d/restored.oVq" --port "$simulator_port" >/dev/null
    mv "$d/restored.oVq" "$d/restored.oVq.linux"
    same restore restored.oVq
    cmp -s "$d/restored.oVq.linux" "$d/factory.oVq" || { echo "ovqctl restore: the device is not back to the file" >&2; smoke_failed=1; }
    both diff-after diff --device factory.oVq --port PORT; same diff-after
    [ "$smoke_failed" = 0 ]
}
