#!/usr/bin/env bash
# Measures how much of a core the program uses while idle with a scene open: starts it under
# a virtual display, waits until the scene is loaded and shown, puts the pointer over the
# middle of the view, then samples the process's processor time over a quiet period.
#
# Usage: tools/idle-cpu.sh BINARY SCENE [SECONDS]
#   BINARY   the tolvane program; run from the source folder (it loads icons/)
#   SCENE    a .pvn file to open
#   SECONDS  length of the quiet period that is measured (default: 20)
set -euo pipefail

binary=$1
scene=$2
seconds=${3:-20}

if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1

"$binary" "$scene" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

ticks=$(getconf CLK_TCK)
cputicks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

# Loaded and shown: the window exists and the process has used no more than 10 % of a core
# over the last second.
window=""
for ((k = 0; k < 600; k++)); do
    sleep 1
    kill -0 $pid 2>/dev/null || { echo "idle-cpu: the program ended" >&2; exit 1; }
    window=$(xdotool search --pid $pid --onlyvisible --name . 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] || continue
    a=$(cputicks); sleep 1; b=$(cputicks)
    if (( (b - a) * 10 <= ticks )); then break; fi
done
[[ -n $window ]] || { echo "idle-cpu: no window" >&2; exit 1; }

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH * 2 / 3)) $((Y + HEIGHT / 2))
sleep 2   # the highlight fades in, then nothing changes

start=$(cputicks)
begin=$(date +%s.%N)
sleep "$seconds"
end=$(date +%s.%N)
stop=$(cputicks)
awk -v t=$((stop - start)) -v hz="$ticks" -v a="$begin" -v b="$end" \
    'BEGIN { printf "idle-cpu: %.2f %% of a core over %.1f s\n", 100 * t / hz / (b - a), b - a }'
