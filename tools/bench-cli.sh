#!/usr/bin/env bash
# Times `tolvane-cli info` on the generated 100k and 1M triangle tori and prints the ratio.
#
# Usage: tools/bench-cli.sh [BUILD_DIR [SCENE_DIR [RUNS]]]
#   BUILD_DIR  a build configured with -DTOLVANE_BENCH=ON (default: build-bench)
#   SCENE_DIR  where the torus-*.pvn scenes are written (default: /tmp)
#   RUNS       timed runs per scene; the best wall time counts (default: 3)
set -euo pipefail

build=${1:-build-bench}
scenes=${2:-/tmp}
runs=${3:-3}
cli=$build/tolvane-cli
generator=$build/bench_scene

for binary in "$cli" "$generator"; do
    if [[ ! -x $binary ]]; then
        echo "bench-cli: $binary is missing; build with -DTOLVANE_BENCH=ON first" >&2
        exit 1
    fi
done

"$generator" --write-scenes "$scenes" >/dev/null

# Best wall-clock seconds of $runs runs of `tolvane-cli info FILE`, output discarded.
best_time() {
    local file=$1 best="" start end
    for ((run = 0; run < runs; run++)); do
        start=$(date +%s.%N)
        "$cli" info "$file" >/dev/null
        end=$(date +%s.%N)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}

declare -A seconds
for size in 10k 100k 1m; do
    file=$scenes/torus-$size.pvn
    seconds[$size]=$(best_time "$file")
    printf 'info torus-%-4s  %8.3f s  (%s MB, best of %d)\n' "$size" "${seconds[$size]}" \
        "$(awk -v n="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", n / 1e6 }')" "$runs"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'ratio 100k/10k  %6s\n' "$(ratio "${seconds[100k]}" "${seconds[10k]}")"
printf 'ratio 1m/100k   %6s  (target < 12)\n' "$(ratio "${seconds[1m]}" "${seconds[100k]}")"
