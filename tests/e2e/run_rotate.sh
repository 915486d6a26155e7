#!/usr/bin/env bash
# Turns a shape through its menu and the rotate dialog in the real program on an X display: the
# example cube is opened, a right click on its front side opens the side menu, "Rotate shape"
# opens "Rotate shape", 90 is typed into the Z axis's spin button, OK; Save As writes the cube
# turned a quarter about the view's Z axis: corner 7 (0.25, 0.25, 0.25) at (-0.25, 0.25, 0.25).
# Usage: run_rotate.sh PATH/TO/tolvane
# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" "$@"

start_view examples/cube.pvn

# The side menu over the front side; "Rotate shape" is its ninth item.
xdotool mousemove "$viewx" "$viewy"
sleep 0.4
xdotool click 3
sleep 0.8
for _ in $(seq 9); do xdotool key Down; sleep 0.05; done
xdotool key Return
wait_dialog
[[ -n $dialog ]] || { fail "Rotate shape opened no dialog"; end_view rotate; }
name=$(xdotool getwindowname "$dialog")
[[ $name == "Rotate shape" ]] || fail "the dialog is \"$name\", not \"Rotate shape\""
sleep 0.5
# Focus starts on the X slider: X spin, Y slider, Y spin, Z slider, Z spin.
for _ in $(seq 5); do xdotool key --window "$dialog" Tab; sleep 0.05; done
xdotool key --window "$dialog" ctrl+a
xdotool type --window "$dialog" --delay 30 "90"
xdotool key --window "$dialog" Return
sleep 0.5
# Cancel, then OK.
xdotool key --window "$dialog" Tab Tab Return
sleep 1
xdotool mousemove $((viewx + 300)) $((viewy + 300))
sleep 0.3
save_as "$tmp/turned.pvn" "after the turn" || end_view rotate

"$cli" dump "$tmp/turned.pvn" 0 "$tmp/turned.txt" >/dev/null || fail "tolvane-cli cannot dump the turned cube"
corner=$(grep -E '^7: ' "$tmp/turned.txt" | tr -d ',')
read -r _ x y z <<<"$corner"
awk -v x="$x" -v y="$y" -v z="$z" \
    'BEGIN { d = 1e-4; exit !(x > -0.25 - d && x < -0.25 + d && y > 0.25 - d && y < 0.25 + d && z > 0.25 - d && z < 0.25 + d) }' ||
    fail "corner 7 is at ($x, $y, $z), not turned a quarter about Z to (-0.25, 0.25, 0.25)"

end_view rotate
