#!/usr/bin/env bash
# Unsaved work survives in the real program: a square drawn and the program killed with SIGKILL
# once its recovery copy is written; the next start offers it, Return restores it, Save As
# writes the square. The same after Escape, which writes the copy on the way out. A damaged
# copy is kept aside and reported. The copies live in $XDG_DATA_HOME/tolvane, here below the
# run's own folder (prelude.sh). Usage: run_recovery.sh PATH/TO/tolvane
# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" "$@"

copies="$XDG_DATA_HOME/tolvane"

click_at() {   # a left click at ($1, $2) pixels from the view's middle
    xdotool mousemove $((viewx + $1)) $((viewy + $2))
    sleep 0.3
    xdotool click 1
    sleep 0.4
}

draw_square() {
    xdotool key --window "$wid" n
    sleep 0.5
    for corner in "-100 100" "100 100" "100 -100" "-100 -100" "-100 100"; do click_at $corner; done
    sleep 1
}

# Starts the program, answers the recovery dialog with Return (Restore) and saves as $1.
restore_and_save() {
    start_view
    wait_dialog
    if [[ -z $dialog ]]; then
        fail "$2: no recovery dialog at the start"
        return
    fi
    xdotool key --window "$dialog" Return
    sleep 1
    expect_saved "$1" "$2" 'shape 0 /shape points=4 sides=1 ' "the square drawn before ($2)"
    xdotool key --window "$wid" Escape
    for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
}

# 1. Killed: the copy is written after the drawing once the last one is 30 seconds old.
start_view
draw_square
for _ in $(seq 400); do
    ls "$copies"/recovery-*.pvn >/dev/null 2>&1 && "$cli" info "$copies"/recovery-*.pvn 2>/dev/null | grep -q points=4 && break
    sleep 0.1
done
kill -KILL "$prog"
wait "$prog" 2>/dev/null || true
ls "$copies"/recovery-*.pvn >/dev/null 2>&1 || fail "killed: no recovery copy was written"
restore_and_save "$tmp/killed.pvn" "killed"

# 2. Escape: the copy is written on the way out.
start_view
draw_square
xdotool key --window "$wid" Escape
for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
restore_and_save "$tmp/escaped.pvn" "escaped"

# 3. A damaged copy: reported, kept aside, nothing restored.
rm -f "$copies"/recovery-*.pvn
echo "Tolvane v1.0 not a scene" >"$copies/recovery-12345.pvn"
start_view
wait_dialog
[[ -n $dialog ]] || fail "damaged: no recovery dialog"
xdotool key --window "$dialog" Return
sleep 1
wait_dialog
[[ -n $dialog ]] || fail "damaged: no error dialog"
[[ -f $copies/recovery-12345.pvn.damaged ]] || fail "damaged: the copy was not kept aside"
[[ -n $dialog ]] && xdotool key --window "$dialog" Return
sleep 0.5
end_view recovery
