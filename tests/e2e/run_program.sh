#!/usr/bin/env bash
# Drives the real program on an X display: the window and Escape, the command-line messages and
# exit statuses, the example scene, and working in the window with the mouse, the keys and the
# file chooser. Usage: run_program.sh PATH/TO/tolvane
# It starts its own Xvfb (1280x1024) with a window manager, so that maximising is real;
# without xvfb-run it uses $DISPLAY.
set -euo pipefail

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: $0 PATH/TO/tolvane" >&2
    exit 2
fi
bin=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here/../.."   # the program reads icons/ from the working directory

if [[ -z ${TOLVANE_E2E_DISPLAY_READY:-} ]] && command -v xvfb-run >/dev/null; then
    export TOLVANE_E2E_DISPLAY_READY=1
    exec timeout -k 5 240 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        bash "$here/run_program.sh" "$bin"
fi
if [[ -z ${DISPLAY:-} ]]; then
    echo "FAIL: no xvfb-run and no DISPLAY" >&2
    exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1

tmp=$(mktemp -d)
# shellcheck source=tests/e2e/session.sh
source "$here/session.sh"

# Waits up to $2 seconds for process $1 to end and sets `status` to its exit status, or to
# "timeout" after killing it.
wait_for_exit() {
    local pid=$1 limit=$2 i
    for ((i = 0; i < limit * 10; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" || status=$?
            return
        fi
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    status=timeout
}

# Starts the program with the given arguments in the background; sets `prog` and `wid` (the
# window "Lunesk", empty when it did not appear within 20 s).
start_program() {
    "$bin" "$@" >"$tmp/out" 2>"$tmp/err" &
    prog=$!
    pids+=("$prog")
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$prog" --name '^Lunesk$' 2>/dev/null |
        head -n 1) || true
}

# The real ImageMagick, not a stand-in that may come earlier on PATH.
magick=convert
[[ -x /usr/bin/convert ]] && magick=/usr/bin/convert

# Takes a screenshot of the whole screen into $1, the pointer parked over the tree first so
# that nothing in the view is highlighted (the hover fades take half a second).
screenshot() {
    xdotool mousemove 100 600 2>/dev/null || true
    sleep 1
    rm -f "$1"
    if command -v import >/dev/null; then
        timeout 20 import -window root "$1" || true
    else
        timeout 20 xwd -root -silent -out "$1" || true
    fi
}

# Prints "r g b" (0-255) of pixel ($2, $3) of picture $1.
pixel() {
    "$magick" "$1" -crop "1x1+$2+$3" +repage -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}

# Sets viewx, viewy to the middle of the 3D view of window $wid (right of the 260-pixel tree,
# below the notebook, above the status bar).
view_middle() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    viewx=$((X + 270 + (WIDTH - 270) / 2))
    viewy=$((Y + 90 + (HEIGHT - 120) / 2))
}

# True when two "r g b" triples differ by more than $3 in some channel.
differ() {
    local a=($1) b=($2) k
    for k in 0 1 2; do
        local d=$((a[k] - b[k]))
        ((d < 0)) && d=$((-d))
        ((d > $3)) && return 0
    done
    return 1
}

# True when the "r g b" triple $1 is a neutral grey within 4 of $2: near enough to tell the far
# wall of the background cube (102) from the clear colour (76) that shows where nothing is drawn.
grey() {
    local c=($1)
    ((c[0] == c[1] && c[1] == c[2] && c[0] >= $2 - 4 && c[0] <= $2 + 4))
}

# Number of visible windows of the program: 1 is the main window alone, more means a dialog.
visible_windows() {
    xdotool search --onlyvisible --pid "$prog" 2>/dev/null | wc -l
}

press_escape_and_expect_exit() {
    local what=$1 status
    # The program ends on the key press, so sending the release can fail on the gone window.
    xdotool key --window "$wid" Escape 2>/dev/null || true
    wait_for_exit "$prog" 10
    [[ $status == 0 ]] || fail "$what: Escape should end the program with 0, got $status"
}

# (a) No argument: the maximised window, a screenshot, nothing on standard output, Escape.
start_program
if [[ -z $wid ]]; then
    fail "no argument: the window 'Lunesk' did not appear"
    cat "$tmp/err"
else
    read -r sw sh < <(xdotool getdisplaygeometry)
    if ((havewm)); then
        ok=0
        for _ in $(seq 50); do
            eval "$(xdotool getwindowgeometry --shell "$wid")"
            if ((WIDTH * 10 >= sw * 9 && HEIGHT * 10 >= sh * 8)); then ok=1; break; fi
            sleep 0.1
        done
        ((ok)) || fail "no argument: window is ${WIDTH}x${HEIGHT}, not maximised on ${sw}x${sh}"
    fi
    shot="$(dirname "$bin")/e2e-screenshot.png"
    sleep 1
    screenshot "$shot"
    [[ -s $shot ]] || fail "no argument: the screenshot is empty"
    # The empty view shows the far wall of the background cube, 0.4 grey. Picking starts from
    # the middle of the view, so the wall may be highlighted (lifted a sixth towards white).
    view_middle
    emptymiddle=$(pixel "$shot" "$viewx" "$viewy")
    grey "$emptymiddle" 102 || grey "$emptymiddle" 128 ||
        fail "no argument: the middle of the view is ($emptymiddle), not the far wall (102, or 128 highlighted)"
    sleep 0.5
    n=$(visible_windows)
    [[ $n == 1 ]] || fail "no argument: $n windows are shown, expected the main window alone"
    press_escape_and_expect_exit "no argument"
    [[ ! -s $tmp/out ]] || fail "no argument: printed '$(cat "$tmp/out")' on standard output"
fi

# (b)-(d) The command-line check: the first argument alone decides.
run_args() {
    local expected=$1 want=$2
    shift 2
    "$bin" "$@" >"$tmp/out" 2>"$tmp/err" &
    local pid=$!
    pids+=("$pid")
    wait_for_exit "$pid" 30
    printf '%s\n' "$expected" >"$tmp/want"
    if [[ $status != "$want" ]] || ! cmp -s "$tmp/out" "$tmp/want"; then
        fail "arguments '$*': status $status, output '$(cat "$tmp/out")'; want $want, '$expected'"
    fi
}
usage="Usage: tolvane [path/]filename"
missing="$tmp/missing-file.pvn"
run_args "$usage" 0 x.PVN
run_args "$usage" 0 .pvn
run_args "$usage" 0 a.pvn.bak
run_args "Can't open the file" 1 "$missing"
run_args "$usage" 0 x.PVN examples/cube.pvn
run_args "Can't open the file" 1 "$missing" x.PVN

# (e) The example scene opens without an error box and shows its cube.
if [[ ! -f examples/cube.pvn ]]; then
    fail "examples/cube.pvn does not exist"
else
    start_program examples/cube.pvn
    if [[ -z $wid ]]; then
        fail "examples/cube.pvn: the window did not appear"
        cat "$tmp/err"
    else
        sleep 1.5
        n=$(visible_windows)
        [[ $n == 1 ]] || fail "examples/cube.pvn: $n windows are shown (an error box?)"
        cubeshot="$(dirname "$bin")/e2e-cube.png"
        screenshot "$cubeshot"
        # The cube stands in the middle of the view, lit, over the grey far wall that shows
        # beside it.
        view_middle
        cubemiddle=$(pixel "$cubeshot" "$viewx" "$viewy")
        aside=$(pixel "$cubeshot" $((viewx + (WIDTH - 270) / 5)) "$viewy")
        grey "$aside" 102 ||
            fail "examples/cube.pvn: beside the cube the view shows ($aside), not the far wall (102)"
        differ "$cubemiddle" "$aside" 20 ||
            fail "examples/cube.pvn: the middle of the view ($cubemiddle) shows no cube over the wall ($aside)"
        press_escape_and_expect_exit "examples/cube.pvn"
        [[ ! -s $tmp/out ]] || fail "examples/cube.pvn: printed '$(cat "$tmp/out")'"
    fi
fi

# (f) Working in the window: a wheel step zooms, a left drag on empty space turns the view, a
# right click opens a menu, w and s switch the show mode, and Save As and Open go through the
# real file chooser. What is saved is what tolvane-cli reads.
cli="$(dirname "$bin")/tolvane-cli"
# The region of the view in screenshot $1 as one checksum: two views differ when it does.
view_sum() {
    "$magick" "$1" -crop "$((WIDTH - 300))x$((HEIGHT - 160))+$((X + 280))+$((Y + 100))" +repage -format '%#' info:
}
# Moves the pointer over the view at ($1, $2) from its middle, lets the hover settle.
over_view() {
    xdotool mousemove $((viewx + $1)) $((viewy + $2))
    sleep 0.3
}
if [[ -f examples/cube.pvn ]]; then
    start_program examples/cube.pvn
    if [[ -z $wid ]]; then
        fail "working: the window did not appear"
    else
        sleep 1.5
        view_middle
        # The File toolbar's buttons, from the window's top left (icons of 24 pixels, 34 apart).
        openx=$((X + 57)) saveasx=$((X + 125)) toolsy=$((Y + 32))
        before="$tmp/before.png"
        screenshot "$before"
        aside=$(pixel "$before" $((viewx + (WIDTH - 270) / 5)) "$viewy")

        # Four wheel steps towards the viewer: the cube grows over the spot beside it.
        over_view 0 0
        for _ in 1 2 3 4; do xdotool click 4; sleep 0.2; done
        zoomed="$tmp/zoomed.png"
        screenshot "$zoomed"
        grey "$(pixel "$zoomed" $((viewx + (WIDTH - 270) / 5)) "$viewy")" 102 &&
            fail "working: four wheel steps did not zoom in (beside the cube still the wall)"

        # A left drag on the wall beside the cube turns the view.
        over_view $(((WIDTH - 270) * 2 / 5)) $((HEIGHT / 4))
        xdotool mousedown 1
        for k in $(seq 1 10); do xdotool mousemove_relative -- -12 -6; sleep 0.05; done
        xdotool mouseup 1
        turned="$tmp/turned.png"
        screenshot "$turned"
        [[ $(view_sum "$turned") != $(view_sum "$zoomed") ]] || fail "working: a left drag did not turn the view"

        # A right click on the wall opens a menu (a window of its own); Escape closes it.
        over_view $(((WIDTH - 270) * 2 / 5)) $((HEIGHT / 4))
        xdotool click 3
        sleep 0.5
        n=$(xdotool search --onlyvisible --pid "$prog" 2>/dev/null | wc -l)
        ((n > 1)) || fail "working: a right click opened no menu"
        xdotool key Escape
        sleep 0.5

        # w shows only the wire: the middle of the view loses the cube's surface; s brings it back.
        xdotool key --window "$wid" w
        sleep 1
        wireshot="$tmp/wire.png"
        screenshot "$wireshot"
        xdotool key --window "$wid" s
        sleep 1
        fullshot="$tmp/full.png"
        screenshot "$fullshot"
        [[ $(view_sum "$wireshot") != $(view_sum "$fullshot") ]] || fail "working: w and s show the same view"
        [[ $(view_sum "$fullshot") == $(view_sum "$turned") ]] || fail "working: s did not bring the surfaces back"

        # Save As through the real chooser: the name typed, Return; then tolvane-cli reads it.
        saved="$tmp/saved.pvn"
        if save_as "$saved" working; then
            "$cli" info "$saved" >"$tmp/saved.info" 2>&1 || fail "working: tolvane-cli cannot read the saved file"
            "$cli" info examples/cube.pvn >"$tmp/cube.info" 2>&1
            tail -n 1 "$tmp/saved.info" | grep -q "shapes=1 " || fail "working: saved $(tail -n 1 "$tmp/saved.info")"
            diff <(tail -n 1 "$tmp/saved.info") <(tail -n 1 "$tmp/cube.info") >/dev/null ||
                fail "working: the saved scene differs from the example: $(tail -n 1 "$tmp/saved.info")"
        fi
        sleep 0.5

        # Open through the real chooser, then Save As again: the opened scene is what is saved.
        opened="$tmp/opened.pvn" resaved="$tmp/resaved.pvn"
        cp examples/nested.pvn "$opened"
        xdotool mousemove "$openx" "$toolsy" click 1
        wait_dialog
        if [[ -z $dialog ]]; then
            fail "working: Open showed no dialog"
        else
            sleep 0.5
            xdotool key ctrl+l
            sleep 0.2
            xdotool type --delay 20 "$opened"
            xdotool key Return
            sleep 1.5
            n=$(visible_windows)
            [[ $n == 1 ]] || fail "working: after Open $n windows are shown"
            xdotool mousemove "$saveasx" "$toolsy" click 1
            wait_dialog
            if [[ -n $dialog ]]; then
                sleep 0.5
                xdotool type --delay 20 "$resaved"
                xdotool key Return
                for _ in $(seq 50); do [[ -s $resaved ]] && break; sleep 0.1; done
            fi
            "$cli" info "$opened" >"$tmp/opened.info" 2>&1
            "$cli" info "$resaved" >"$tmp/resaved.info" 2>&1 || fail "working: the scene opened was not saved again"
            diff "$tmp/opened.info" "$tmp/resaved.info" >/dev/null ||
                fail "working: saved after Open: $(tail -n 1 "$tmp/resaved.info"), opened $(tail -n 1 "$tmp/opened.info")"
        fi
        press_escape_and_expect_exit "working"
    fi
fi

# (g) The tree's edit keys: a click on the row "ground", c and v paste a copy beside it (both
# selected then), Delete removes both; each state is saved through Save As and counted.
save_as() {
    xdotool mousemove $((X + 125)) $((Y + 32)) click 1
    wait_dialog
    [[ -n $dialog ]] || return 1
    sleep 0.5
    xdotool type --delay 20 "$1"
    xdotool key Return
    for _ in $(seq 50); do [[ -s $1 ]] && break; sleep 0.1; done
    sleep 0.3
    [[ -s $1 ]]
}
if [[ -f examples/nested.pvn ]]; then
    start_program examples/nested.pvn
    if [[ -z $wid ]]; then
        fail "edit keys: the window did not appear"
    else
        sleep 1.5
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        shapes=$("$cli" info examples/nested.pvn | tail -n 1 | sed -n 's/.*shapes=\([0-9]*\).*/\1/p')
        # The rows start 101 pixels below the window's top, 24 apart: Buildings, Props, ground.
        xdotool mousemove $((X + 70)) $((Y + 151)) click 1
        sleep 0.5
        xdotool key --window "$wid" c
        xdotool key --window "$wid" v
        sleep 1
        if save_as "$tmp/pasted.pvn"; then
            line=$("$cli" info "$tmp/pasted.pvn" | tail -n 1)
            [[ $line == *"shapes=$((shapes + 1)) "* ]] || fail "edit keys: after c and v: $line"
            [[ $("$cli" info "$tmp/pasted.pvn" | grep -c ' /ground ') == 2 ]] || fail "edit keys: no second /ground"
        else
            fail "edit keys: Save As after the paste wrote nothing"
        fi
        xdotool key --window "$wid" Delete
        sleep 1
        if save_as "$tmp/deleted.pvn"; then
            line=$("$cli" info "$tmp/deleted.pvn" | tail -n 1)
            [[ $line == *"shapes=$((shapes - 1)) "* ]] || fail "edit keys: after Delete: $line"
        else
            fail "edit keys: Save As after Delete wrote nothing"
        fi
        press_escape_and_expect_exit "edit keys"
    fi
fi

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all program checks passed"
