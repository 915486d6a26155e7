#!/usr/bin/env bash
# Drags a point in the real program on an X display: the example cube is opened, its front
# top right corner is dragged with the left button, and the scene is saved; the file differs
# from the example in that point's position only, moved the way the pointer went at its depth.
# Usage: run_pointdrag.sh PATH/TO/tolvane
# It starts its own Xvfb (1280x1024) with a window manager; without xvfb-run it uses $DISPLAY.
# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" "$@"

start_view examples/cube.pvn

# The drawing area is the window's largest child window; the shorter of its sides spans -0.5 .. 0.5
# of view space. In the start view the corner (0.25, 0.25, 0.25) (point 7) lies in front of
# point 3 at view (0.25, 0.25).
read -r areaw areah areax areay < <(xwininfo -tree -id "$wid" |
    sed -n 's/.* \([0-9]\+\)x\([0-9]\+\)+-\?[0-9]\++-\?[0-9]\+ \++\([0-9]\+\)+\([0-9]\+\)$/\1 \2 \3 \4/p' |
    sort -k1,1nr | head -n 1)
[[ -n ${areaw:-} ]] || { fail "no drawing area among the window's children"; exit 1; }
short=$((areaw < areah ? areaw : areah))
cornerx=$((areax + areaw / 2 + short / 4))
cornery=$((areay + areah / 2 - short / 4))

before="$here/../../examples/cube.pvn"
after="$tmp/after.pvn"

# A left drag from the corner: 60 pixels right, 40 down, in steps.
xdotool mousemove "$cornerx" "$cornery"
sleep 0.4
xdotool mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove $((cornerx + 6 * step)) $((cornery + 4 * step))
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
sleep 0.5
xdotool mousemove $((viewx + 300)) $((viewy + 300))
sleep 0.3
save_as "$after" "after the drag" || exit 1

"$cli" dump "$before" 0 "$tmp/before.txt" >/dev/null || fail "tolvane-cli cannot dump $before"
"$cli" dump "$after" 0 "$tmp/after.txt" >/dev/null || fail "tolvane-cli cannot dump $after"
points() { sed -n '/^Pointnumber/,/^~/p' "$1" | grep -E '^[0-9]+: '; }
changed=$(diff <(points "$tmp/before.txt") <(points "$tmp/after.txt") | grep -c '^>' || true)
[[ $changed -eq 1 ]] || fail "the drag changed $changed points, not one"
difference=$(diff <(points "$tmp/before.txt") <(points "$tmp/after.txt") || true)
grep -q '^> 7: ' <<<"$difference" || fail "the corner moved is not point 7: $difference"
moved=$(diff <(points "$tmp/before.txt") <(points "$tmp/after.txt") | grep '^[<>]' | tr -d '<>,:' ) || true
read -r _ x0 y0 z0 _ x1 y1 z1 <<<"$(echo $moved)"
awk -v x0="$x0" -v y0="$y0" -v z0="$z0" -v x1="$x1" -v y1="$y1" -v z1="$z1" \
    'BEGIN { exit !(x1 > x0 + 0.01 && y1 < y0 - 0.01 && (z1 - z0) < 1e-4 && (z0 - z1) < 1e-4) }' ||
    fail "the point did not follow the pointer right and down at its depth: $moved"

end_view "point drag"
