#!/usr/bin/env bash
# Drives the real program on a large torus scene, as a user would, and prints what each gesture
# costs in frames: the program writes one line per frame to the file named by TOLVANE_FRAME_LOG
# (src/render/framelog.h), this script marks the start of each gesture in the same file and
# reads it back at the end.
#
# Usage: tools/window-frames.sh [SIZE] [BUILD]
#   SIZE   source triangles of the torus: 10k, 100k (the default, a quick run), 1m or 4m
#   BUILD  the build folder (default: build), configured with -DTOLVANE_BENCH=ON here when it
#          is not; tolvane and bench_scene are built in it, bench_scene writes the scene
# The scene file is kept in $TOLVANE_SCENES (default /tmp/tolvane-scenes) for the next run, and
# the frame log is copied to $TOLVANE_SCENES/frames-SIZE.log.
#
# The gestures, each followed by a wait until the view settles (no frame for 2 s and the
# program idle):
#   open    the program started on the scene, until it is drawn
#   detail  arrow keys put the view centre on the tube, wheel steps zoom in until the torus is
#           drawn in detail (its rounded copy: view radius squared over 1e-4 per triangle)
#   look    a left click on the side at the view centre: the camera glides onto its surface
#   hover   the pointer moved onto the shape in small steps; the highlight fades in
#   zoom    one wheel step towards the viewer
#   pan     a middle drag of 100 pixels
#   drag    a left drag of a point of the torus, 10 steps of a few pixels
#   turn    a left drag of 100 pixels from over a side
#   close   New (the changes discarded): the empty scene
# Not part of the tests: it takes minutes at 1m. Needs xvfb-run (or a display), xdotool,
# xwininfo and openbox (tools/install-deps.sh).
set -euo pipefail

size=${1:-100k}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${2:-$root/build}")
scenes=${TOLVANE_SCENES:-/tmp/tolvane-scenes}

case $size in
10k) triangles=10000 ;;
100k) triangles=100000 ;;
1m) triangles=1000000 ;;
4m) triangles=4000000 ;;
*) echo "usage: $0 [10k|100k|1m|4m] [BUILD]" >&2; exit 2 ;;
esac

if [[ -z ${TOLVANE_FRAMES_DISPLAY:-} ]]; then
    if [[ ! -x $build/bench_scene || ! -x $build/tolvane ]]; then
        cmake -S "$root" -B "$build" -G Ninja -DTOLVANE_BENCH=ON >/dev/null
    fi
    cmake --build "$build" --target tolvane bench_scene >/dev/null
    mkdir -p "$scenes"
    scene=$scenes/torus-$size.pvn
    [[ -s $scene ]] || "$build/bench_scene" --write-scenes "$scenes" "$size" >/dev/null
    export TOLVANE_FRAMES_DISPLAY=1
    if [[ -z ${DISPLAY:-} ]]; then
        exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
    fi
fi
export LIBGL_ALWAYS_SOFTWARE=1
scene=$scenes/torus-$size.pvn
cd "$root"

tmp=$(mktemp -d)
log=$tmp/frames.log
export XDG_DATA_HOME=$tmp/data   # the program's recovery copies stay in the run's folder
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

# A window manager, so that the window is maximised as on a desktop.
if command -v openbox >/dev/null; then
    XDG_CONFIG_HOME=$tmp XDG_CACHE_HOME=$tmp openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do xdotool get_num_desktops >/dev/null 2>&1 && break; sleep 0.1; done
fi

now() { date +%s%3N; }
mark() { echo "mark $1 $(now)" >>"$log"; }
memory() {   # "label rss_kB hwm_kB anon_kB file_kB": the resident size, its peak, and its private and mapped-file parts
    echo "memory $1 $(awk '/^VmRSS/ {r = $2} /^VmHWM/ {h = $2} /^RssAnon/ {a = $2} /^RssFile/ {f = $2} /^RssShmem/ {f += $2} END {print r, h, a, f}' "/proc/$prog/status")" >>"$log"
}
ticks=$(getconf CLK_TCK)
cputicks() { awk '{print $14 + $15}' "/proc/$prog/stat"; }
frames() { grep -c '^frame ' "$log" || true; }

# Waits until no frame was drawn for 2 s and the program used under 10 % of a core over the
# last half second; at most $1 seconds (default 600).
settle() {
    local limit=${1:-600} start count last quiet a b
    start=$(date +%s)
    last=$(frames)
    quiet=0
    while (($(date +%s) - start < limit)); do
        kill -0 "$prog" 2>/dev/null || { echo "window-frames: the program ended" >&2; exit 1; }
        a=$(cputicks); sleep 0.5; b=$(cputicks)
        count=$(frames)
        if [[ $count != "$last" ]] || (((b - a) * 20 > ticks)); then
            last=$count
            quiet=0
        else
            quiet=$((quiet + 1))
            ((quiet >= 4)) && return 0
        fi
    done
    echo "window-frames: the view did not settle within $limit s" >&2
}

# The last element kind the pointer was over, as the program noted it ("point", "side", ...).
over() { grep '^event .* over ' "$log" | tail -n 1 | awk '{print $NF}'; }

TOLVANE_FRAME_LOG=$log "$build/tolvane" "$scene" >"$tmp/out" 2>"$tmp/err" &
prog=$!
pids+=("$prog")
mark open
wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$prog" --name '^Lunesk$' 2>/dev/null | head -n 1) || true
[[ -n $wid ]] || { cat "$tmp/err"; echo "window-frames: no window" >&2; exit 1; }
for _ in $(seq 6000); do grep -q '^event .* opened$' "$log" 2>/dev/null && break; sleep 0.1; done
grep -q '^event .* opened$' "$log" || { echo "window-frames: the scene was not opened" >&2; exit 1; }
settle
memory open

# The drawing area is the window's largest child window; the shorter of its sides spans one
# view unit, and at scale 1 one view unit is one model unit.
read -r areaw areah areax areay < <(xwininfo -tree -id "$wid" |
    sed -n 's/.* \([0-9]\+\)x\([0-9]\+\)+-\?[0-9]\++-\?[0-9]\+ \++\([0-9]\+\)+\([0-9]\+\)$/\1 \2 \3 \4/p' |
    sort -k1,1nr | head -n 1)
[[ -n ${areaw:-} ]] || { echo "window-frames: no drawing area" >&2; exit 1; }
short=$((areaw < areah ? areaw : areah))
cx=$((areax + areaw / 2)) cy=$((areay + areah / 2))

# The torus (bench/generate.h): u x v quads around the z axis, main radius 2, tube radius 0.75,
# point i * v + j at angle 2 pi i / u around the axis and 2 pi j / v around the tube; the
# camera looks down the z axis. Four arrow-key pans of half a view at scale 1 put the view
# centre over the tube at (-2, 0); zooming about the pointer held there keeps it there. Detail
# needs the view radius (2.75 x scale) squared above 1e-4 per source triangle. The view then
# cuts the tube's top away (the view's depth is -2 .. 2 view units), so a click on the side
# there looks at its surface, as a user would do: the camera glides onto the top of the tube.
read -r u v steps < <(awk -v t="$triangles" 'BEGIN {
    half = int(t / 2); v = int(sqrt(half / 2)); while (v > 3 && half % v != 0) v--; u = half / v
    need = sqrt(1e-4 * t) / 2.75; s = 1; n = 0; while (s <= need * 1.02) { s *= 1.1892071; n++ }
    print u, v, n }')
# The camera as this script follows it: the model x, y at the view centre and the scale.
camx=-2 camy=0 scale=1
# Pixel of model point (x, y) in the camera followed; model point under pixel (x, y).
pixel() {
    awk -v x="$1" -v y="$2" -v s="$scale" -v p="$short" -v cx="$cx" -v cy="$cy" -v ox="$camx" -v oy="$camy" \
        'BEGIN { printf "%d %d\n", cx + (x - ox) * s * p + 0.5, cy - (y - oy) * s * p + 0.5 }'
}
model() {
    awk -v x="$1" -v y="$2" -v s="$scale" -v p="$short" -v cx="$cx" -v cy="$cy" -v ox="$camx" -v oy="$camy" \
        'BEGIN { printf "%.7f %.7f\n", ox + (x - cx) / (s * p), oy - (y - cy) / (s * p) }'
}
# The model x, y of torus grid place (i, j) (fractions allowed).
torus() {
    awk -v i="$1" -v j="$2" -v u="$u" -v v="$v" 'BEGIN {
        pi = 3.14159265358979; a = 2 * pi * i / u; b = 2 * pi * j / v; r = 2 + 0.75 * cos(b)
        printf "%.7f %.7f\n", r * cos(a), r * sin(a) }'
}
# Moves the pointer to pixel ($1, $2), lets the hover settle, then tries a few pixels around it
# until the program reports an element of kind $3 under the pointer; sets atx, aty (empty when
# none was found).
find_over() {
    local dx dy
    atx="" aty=""
    for d in "0 0" "4 0" "-4 0" "0 4" "0 -4" "8 0" "-8 0" "0 8" "0 -8"; do
        read -r dx dy <<<"$d"
        xdotool mousemove $(($1 + dx)) $(($2 + dy))
        sleep 0.2
        settle
        if [[ $(over) == "$3" ]]; then atx=$(($1 + dx)) aty=$(($2 + dy)); return; fi
    done
}
mark detail
xdotool mousemove "$cx" "$cy"
for _ in 1 2 3 4; do xdotool key --window "$wid" Left; sleep 0.3; done
settle
for ((k = 0; k < steps; k++)); do
    xdotool click 4
    scale=$(awk -v s="$scale" 'BEGIN { print s * 1.1892071 }')
    sleep 0.3
done
settle
memory detail
# The top of the tube lies at the view centre, on quad row i = u / 2 near ring j = v / 4: the
# middle of a quad there is over a side (a point or a stripe would start an edit).
quarter=$((v / 4))
read -r sidex sidey < <(pixel $(torus "$((u / 2)).5" "$quarter.5"))
mark look-hover
find_over "$sidex" "$sidey" side
if [[ -z $atx ]]; then echo "window-frames: no side under the pointer at the view centre" >&2; exit 1; fi
sidex=$atx sidey=$aty
mark look
xdotool click 1
settle
# The camera glided onto the surface under the pointer.
read -r camx camy < <(model "$sidex" "$sidey")
memory look

# The pointer leaves the side and comes back in small steps.
read -r sidex sidey < <(pixel $(torus "$((u / 2 + 1)).5" "$((quarter + 1)).5"))
xdotool mousemove $((sidex + 60)) $((sidey + 60))
settle
mark hover
for k in 5 4 3 2 1 0; do xdotool mousemove $((sidex + 4 * k)) $((sidey + 3 * k)); sleep 0.1; done
settle
echo "event - hover ended over $(over)" >>"$log"

mark zoom
xdotool click 4
settle
# Zoomed about the model point under the pointer.
read -r hx hy < <(model "$sidex" "$sidey")
read -r camx camy scale < <(awk -v x="$hx" -v y="$hy" -v ox="$camx" -v oy="$camy" -v s="$scale" -v f=1.1892071 \
    'BEGIN { printf "%.7f %.7f %.7f\n", x - (x - ox) / f, y - (y - oy) / f, s * f }')
memory zoom

mark pan
xdotool mousedown 2
for k in $(seq 1 10); do xdotool mousemove $((sidex + 10 * k)) "$sidey"; sleep 0.05; done
xdotool mouseup 2
settle
# The model point under the pointer stayed under it.
camx=$(awk -v ox="$camx" -v s="$scale" -v p="$short" 'BEGIN { printf "%.7f", ox - 100 / (s * p) }')

# A left drag of $1 steps of ($2, $3) pixels, $4 s apart, from over an element of kind $5 found
# near pixel ($6, $7), timed as gesture $8; noted in the log when no such element is found.
left_drag() {
    mark "$5-hover"
    find_over "$6" "$7" "$5"
    if [[ -z $atx ]]; then
        echo "event - no $5 found under the pointer: no $8" >>"$log"
        return
    fi
    mark "$8"
    xdotool mousedown 1
    for k in $(seq 1 "$1"); do xdotool mousemove $((atx + $2 * k)) $((aty + $3 * k)); sleep "$4"; done
    xdotool mouseup 1
    settle
}
read -r pointx pointy < <(pixel $(torus "$((u / 2 + 1))" "$((quarter + 1))"))
left_drag 10 3 2 0.1 point "$pointx" "$pointy" drag
read -r turnx turny < <(pixel $(torus "$((u / 2 - 2)).5" "$((quarter - 1)).5"))
left_drag 10 0 10 0.05 side "$turnx" "$turny" turn

mark close
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + 23)) $((Y + 32)) click 1   # New, the File toolbar's first button
sleep 1
dialog=$(xdotool search --onlyvisible --pid "$prog" --name '.' 2>/dev/null | grep -v "^$wid\$" | head -n 1) || true
if [[ -n $dialog ]]; then
    # Save, Discard, Cancel: the second discards.
    xdotool key --window "$dialog" Tab space
fi
settle
memory close
mark end
xdotool key --window "$wid" Escape 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done

cp "$log" "$scenes/frames-$size.log"
# Per phase: frames, median and longest frame, and the time from the gesture's start to the
# end of its last frame (the view settled).
awk -v size="$size" -v origin="$(awk '$1 == "start" { print $2; exit }' "$log")" '
    $1 == "mark" { if (name != "") finish(); name = $2; at = $3 - origin; n = 0; lastend = at; delete ms; next }
    $1 == "frame" { ms[++n] = $4; lastend = $3 + $4 }
    $1 == "memory" { mem[++mems] = sprintf("memory after %-7s %6.0f MiB resident (%6.0f private, %4.0f mapped files), %6.0f MiB peak", $2, $3 / 1024, $5 / 1024, $6 / 1024, $4 / 1024) }
    $1 == "event" && $3 == "hover" { hoverover = $NF }
    $1 == "event" && $3 == "no" { missing = missing "; " substr($0, 9) }
    function finish(   k, j, t, median) {
        if (name == "end") return
        for (k = 2; k <= n; k++) { t = ms[k]; for (j = k - 1; j >= 1 && ms[j] > t; j--) ms[j + 1] = ms[j]; ms[j + 1] = t }
        median = n ? (n % 2 ? ms[(n + 1) / 2] : (ms[n / 2] + ms[n / 2 + 1]) / 2) : 0
        rows[++phases] = sprintf("%-11s %7d %11.1f %11.1f %12.2f", name, n, median, n ? ms[n] : 0, (lastend - at) / 1000)
    }
    END {
        printf "torus %s: frames per gesture (ms per frame from the start of drawing to glFinish)\n", size
        printf "%-11s %7s %11s %11s %12s\n", "gesture", "frames", "median ms", "max ms", "settled s"
        for (k = 1; k <= phases; k++) print rows[k]
        for (k = 1; k <= mems; k++) print mem[k]
        printf "the hover ended over a %s%s\n", hoverover, missing
    }' "$log"
