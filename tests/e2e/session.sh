# Shared by the end-to-end scripts, sourced after they have set `tmp`: the process list their
# exit trap ends, the failure count, and a window manager on the display.

pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A window manager, so that the maximise request is carried out (a second one on a display that
# has one already exits at once). Sets havewm to 1, or to 0 when openbox is not installed.
if command -v openbox >/dev/null; then
    XDG_CONFIG_HOME=$tmp XDG_CACHE_HOME=$tmp openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        xdotool get_num_desktops >/dev/null 2>&1 && break
        sleep 0.1
    done
    havewm=1
else
    echo "note: openbox is not installed: the maximise check is skipped"
    havewm=0
fi

# Waits up to 10 s for a window of the program beyond the main one; sets `dialog`.
wait_dialog() {
    dialog=""
    for _ in $(seq 100); do
        dialog=$(xdotool search --onlyvisible --pid "$prog" --name '.' 2>/dev/null | grep -v "^$wid\$" | head -n 1) || true
        [[ -n $dialog ]] && return
        sleep 0.1
    done
}

# Save As through the real chooser (the File toolbar's fourth button, from the window's top
# left as $X, $Y give it): the file name $1 typed, Return. True when the file was written;
# otherwise a failure under the heading $2, and the dialog is closed.
# Saves the scene as $1 through Save As (for check $2) and checks that the first line of
# `tolvane-cli info` on it starts with $3; $4 says what was expected.
expect_saved() {
    save_as "$1" "$2" || return 0
    local info
    info=$("$cli" info "$1" 2>&1) || { fail "tolvane-cli cannot read the saved file: $info"; return 0; }
    echo "$info" | head -n 1 | grep -q "^$3" || fail "the saved scene is not $4: $info"
}

save_as() {
    xdotool mousemove $((X + 125)) $((Y + 32)) click 1
    wait_dialog
    if [[ -z $dialog ]]; then
        fail "$2: Save As showed no dialog"
        return 1
    fi
    sleep 0.5
    xdotool type --delay 20 "$1"
    xdotool key Return
    for _ in $(seq 50); do [[ -s $1 ]] && break; sleep 0.1; done
    if [[ ! -s $1 ]]; then
        fail "$2: Save As wrote no file"
        xdotool key Escape
        return 1
    fi
}

# Starts the program with the arguments given and waits for its window: sets prog, wid, the
# window's geometry (X, Y, WIDTH, HEIGHT) and viewx, viewy, the middle of the view (right of the
# 260-pixel tree, below the notebook, above the status bar). Ends the script when no window
# appears.
start_view() {
    "$bin" "$@" >"$tmp/out" 2>"$tmp/err" &
    prog=$!
    pids+=("$prog")
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$prog" --name '^Lunesk$' 2>/dev/null | head -n 1) || true
    if [[ -z $wid ]]; then
        cat "$tmp/err"
        echo "FAIL: the window did not appear"
        exit 1
    fi
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    viewx=$((X + 270 + (WIDTH - 270) / 2))
    viewy=$((Y + 90 + (HEIGHT - 120) / 2))
}

# Escape must end the program; then the script ends, failing when a check failed, else saying
# "all $1 checks passed".
end_view() {
    xdotool key --window "$wid" Escape 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$prog" 2>/dev/null && fail "Escape did not end the program"
    if ((failures)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all $1 checks passed"
    exit 0
}
