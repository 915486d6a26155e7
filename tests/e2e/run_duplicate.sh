#!/usr/bin/env bash
# Duplicates a side in the real program on an X display: examples/cube.pvn opened, a right click
# on the cube's front side, "Duplicate side" from its menu, one click beside the cube and a right
# click extrude the side into a prism, which Save As writes and tolvane-cli reads as 12 points
# and 10 sides. Usage: run_duplicate.sh PATH/TO/tolvane
# It starts its own Xvfb (1280x1024) with a window manager; without xvfb-run it uses $DISPLAY.
# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" "$@"

start_view examples/cube.pvn

# A right click on the side opens the side menu; its second item is "Duplicate side".
xdotool mousemove "$viewx" "$viewy"
sleep 0.5
xdotool click 3
wait_dialog
if [[ -z $dialog ]]; then
    fail "a right click on the cube's side opened no menu"
else
    sleep 0.3
    xdotool key Down Down Return
    sleep 0.5
    # One free point beside the cube, then a right click ends the open sweep.
    xdotool mousemove $((viewx + 150)) "$viewy"
    sleep 0.3
    xdotool click 1
    sleep 0.4
    xdotool mousemove $((viewx + 150)) $((viewy + 60))
    sleep 0.3
    screenshot="$(dirname "$bin")/e2e-duplicate.png"
    import -window root "$screenshot" 2>/dev/null || xwd -root -silent -out "$screenshot" || true
    xdotool click 3
    sleep 0.5

    expect_saved "$tmp/duplicated.pvn" "duplication" 'shape 0 /cube points=12 sides=10 ' \
        "the cube extruded into a prism of 12 points and 10 sides"
fi

end_view duplication
