#!/usr/bin/env bash
# Draws in the real program on an X display: N, four clicks and a click on the first point make
# a square shape named "shape", selected in the tree; a click on one corner and one on the
# opposite corner split it into three sides; Save As writes what tolvane-cli reads as 4 points
# and 3 sides. Usage: run_drawing.sh PATH/TO/tolvane
# It starts its own Xvfb (1280x1024) with a window manager; without xvfb-run it uses $DISPLAY.
set -euo pipefail

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: $0 PATH/TO/tolvane" >&2
    exit 2
fi
bin=$(realpath "$1")
cli="$(dirname "$bin")/tolvane-cli"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here/../.."   # icons/ are read from the working directory

if [[ -z ${TOLVANE_E2E_DISPLAY_READY:-} ]] && command -v xvfb-run >/dev/null; then
    export TOLVANE_E2E_DISPLAY_READY=1
    exec timeout -k 5 120 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$here/run_drawing.sh" "$bin"
fi
[[ -n ${DISPLAY:-} ]] || { echo "FAIL: no xvfb-run and no DISPLAY" >&2; exit 1; }
export LIBGL_ALWAYS_SOFTWARE=1

tmp=$(mktemp -d)
# shellcheck source=tests/e2e/session.sh
source "$here/session.sh"

"$bin" >"$tmp/out" 2>"$tmp/err" &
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
# The middle of the view (right of the 260-pixel tree, below the notebook, above the status bar).
viewx=$((X + 270 + (WIDTH - 270) / 2))
viewy=$((Y + 90 + (HEIGHT - 120) / 2))
click_at() {   # a left click at ($1, $2) pixels from the view's middle, the pointer moved there first
    xdotool mousemove $((viewx + $1)) $((viewy + $2))
    sleep 0.3
    xdotool click 1
    sleep 0.4
}

# N, the square's corners counter-clockwise on the screen, and the first corner again.
xdotool key --window "$wid" n
sleep 0.5
for corner in "-100 100" "100 100" "100 -100" "-100 -100" "-100 100"; do click_at $corner; done
sleep 1   # the new shape fades in

# The tree's one row is the new shape's, selected: the selection colour shows in the tree.
shot="$tmp/shape.png"
xdotool mousemove $((viewx + 300)) $((viewy + 300))
sleep 0.5
import -window root "$shot" 2>/dev/null || xwd -root -silent -out "$shot"
magick=convert
[[ -x /usr/bin/convert ]] && magick=/usr/bin/convert
# Pixels of the tree's first rows in the theme's selection grey (156, 154, 148), darker than
# the header and the white rows.
tinted=$("$magick" "$shot" -crop "240x60+$((X + 10))+$((Y + 85))" +repage \
    -fx 'abs(r-0.612)<0.03 && abs(g-0.604)<0.03 && abs(b-0.580)<0.03 ? 1 : 0' \
    -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0)
((tinted > 1000)) || fail "no selected row in the tree after the new shape ($tinted tinted pixels)"

# A new side from one corner to the opposite one.
click_at -100 100
click_at 100 -100
sleep 0.5

# Save As through the chooser; what it writes is what tolvane-cli reads.
saved="$tmp/drawn.pvn"
if save_as "$saved" "drawing"; then
    info=$("$cli" info "$saved" 2>&1) || fail "tolvane-cli cannot read the saved file: $info"
    echo "$info" | head -n 1 | grep -q '^shape 0 /shape points=4 sides=3 ' ||
        fail "the saved scene is not a shape named 'shape' of 4 points and 3 sides: $info"
fi

xdotool key --window "$wid" Escape 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
kill -0 "$prog" 2>/dev/null && fail "Escape did not end the program"
if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all drawing checks passed"
