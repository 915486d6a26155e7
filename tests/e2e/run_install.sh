#!/usr/bin/env bash
# Installs the build of PATH/TO/tolvane into a temporary prefix with cmake --install and checks
# what a user of the installed program gets: the programs, pictures, examples, desktop entry and
# icon under the prefix; the installed program started from another folder draws the same
# toolbars as the program started from the repository root; with its pictures gone it names
# the folders it searched. Usage: run_install.sh PATH/TO/tolvane
# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh"

build=$(dirname "$bin")
prefix=$tmp/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

# (a) The files, where a Debian user expects them.
for f in bin/tolvane bin/tolvane-cli share/tolvane/icons/cube.png share/tolvane/icons/pont.png \
    share/tolvane/examples/cube.pvn share/applications/tolvane.desktop \
    share/icons/hicolor/48x48/apps/tolvane.png share/mime/packages/tolvane.xml; do
    [[ -s $prefix/$f ]] || fail "not installed: $f"
done
for f in icons/*.png examples/*.pvn; do
    cmp -s "$f" "$prefix/share/tolvane/$f" || fail "installed $f differs from the source's"
done
[[ -x $prefix/bin/tolvane && -x $prefix/bin/tolvane-cli ]] || fail "the installed programs are not executable"
grep -q '^Exec=tolvane %f$' "$prefix/share/applications/tolvane.desktop" || fail "the desktop entry does not start tolvane"
grep -q '^Icon=tolvane$' "$prefix/share/applications/tolvane.desktop" || fail "the desktop entry names no icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/tolvane.desktop" || fail "the desktop entry is not valid"
fi
elsewhere=$tmp/elsewhere
mkdir -p "$elsewhere"
(cd "$elsewhere" && "$prefix/bin/tolvane-cli" info "$prefix/share/tolvane/examples/cube.pvn") | grep -q '^shape 0 ' ||
    fail "the installed tolvane-cli cannot read the installed example"

magick=convert
[[ -x /usr/bin/convert ]] && magick=/usr/bin/convert
# The window's top strip (the notebook's tabs and toolbar) in screenshot $1 as one checksum.
toolbar_sum() {
    "$magick" "$1" -crop "$((WIDTH - 20))x80+$((X + 10))+$((Y - 10))" +repage -format '%#' info:
}
shot() {
    xdotool mousemove 5 1000 2>/dev/null || true
    sleep 0.8
    rm -f "$1"
    timeout 20 import -window root "$1" || true
}
# Starts program $1 in folder $2, takes the toolbar strip of each page (the tabs clicked in turn)
# into sums[], and ends it.
toolbars() {
    local program=$1 folder=$2 page
    bin=$program
    sums=()
    pushd "$folder" >/dev/null
    start_view
    popd >/dev/null
    for page in 0 1 2; do
        # The tabs sit at the top left, 70 pixels apart, at the window's top edge.
        xdotool mousemove $((X + 37 + 70 * page)) $((Y - 3)) click 1
        shot "$tmp/page$page.png"
        sums+=("$(toolbar_sum "$tmp/page$page.png")")
    done
    xdotool key --window "$wid" Escape 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
}

# (b) The installed program from another folder against the built one from the repository root.
root=$(pwd)
toolbars "$build/tolvane" "$root"
reference=("${sums[@]}")
[[ ${reference[0]} != "${reference[2]}" ]] || fail "the tabs did not switch the toolbar page"
toolbars "$prefix/bin/tolvane" "$elsewhere"
for page in 0 1 2; do
    [[ ${sums[page]} == "${reference[page]}" ]] || fail "toolbar page $page of the installed program differs from the built one's"
done
grep -q "can't find" "$tmp/err" && fail "the installed program missed a picture: $(cat "$tmp/err")"

# (c) Without its pictures: one line per missing picture, naming the folders searched, and the
# toolbars drawn differently (broken pictures).
mv "$prefix/share/tolvane/icons" "$tmp/icons-away"
toolbars "$prefix/bin/tolvane" "$elsewhere"
grep -q "can't find icons/cube.png in \., $prefix/share/tolvane" "$tmp/err" ||
    fail "no line names the missing picture and the folders searched: $(head -n 3 "$tmp/err")"
[[ $(grep -c "can't find icons/cube.png" "$tmp/err") == 1 ]] || fail "a missing picture is named more than once"
[[ ${sums[2]} != "${reference[2]}" ]] || fail "the toolbars look the same without their pictures"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all install checks passed"
