#!/usr/bin/env bash
# Draws in the real program on an X display: N, four clicks and a click on the first point make
# a square shape named "shape", selected in the tree; a click on one corner and one on the
# opposite corner split it into three sides; Save As writes what tolvane-cli reads as 4 points
# and 3 sides. Usage: run_drawing.sh PATH/TO/tolvane
# It starts its own Xvfb (1280x1024) with a window manager; without xvfb-run it uses $DISPLAY.
# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" "$@"

start_view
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
expect_saved "$tmp/drawn.pvn" "drawing" 'shape 0 /shape points=4 sides=3 ' \
    "a shape named 'shape' of 4 points and 3 sides"

end_view drawing
