#!/usr/bin/env bash
# Times `tolvane-cli info` on generated tori beside a bare std::from_chars pass over the same
# file's numbers, and prints the ratios: info / bare per size and the growth of info between sizes.
#
# Usage: tools/bench-cli.sh [BUILD_DIR [SCENE_DIR [RUNS [SIZES [CPUS]]]]]
#   BUILD_DIR  a build configured with -DTOLVANE_BENCH=ON (default: build-bench)
#   SCENE_DIR  where the torus-*.pvn scenes are written (default: /tmp)
#   RUNS       timed runs per scene; the best wall time counts (default: 3)
#   SIZES      the tori, of 10k 100k 1m 4m (default: "100k 1m"; 4m needs about 12 GB)
#   CPUS       when given, info and the bare pass run under `taskset -c CPUS` (0: one core), and
#              the geometry kernel takes its thread count from that affinity
#
# The bare pass (`bench_scene --bare-numbers FILE RUNS`) reads the file into memory, turns its
# commas into points and then times only one scan that calls std::from_chars at every number.
set -euo pipefail

build=${1:-build-bench}
scenes=${2:-/tmp}
runs=${3:-3}
read -r -a sizes <<< "${4:-100k 1m}"
pin=()
if [[ -n ${5:-} ]]; then pin=(taskset -c "$5"); fi
cli=$build/tolvane-cli
generator=$build/bench_scene

for binary in "$cli" "$generator"; do
    if [[ ! -x $binary ]]; then
        echo "bench-cli: $binary is missing; build with -DTOLVANE_BENCH=ON first" >&2
        exit 1
    fi
done

"$generator" --write-scenes "$scenes" "${sizes[@]}" >/dev/null

# Best wall-clock seconds of $runs runs of `tolvane-cli info FILE`, output discarded.
best_time() {
    local file=$1 best="" start end
    for ((run = 0; run < runs; run++)); do
        start=$(date +%s.%N)
        "${pin[@]}" "$cli" info "$file" >/dev/null
        end=$(date +%s.%N)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A seconds bare
for size in "${sizes[@]}"; do
    file=$scenes/torus-$size.pvn
    seconds[$size]=$(best_time "$file")
    bare[$size]=$("${pin[@]}" "$generator" --bare-numbers "$file" "$runs")
    printf 'torus-%-4s  info %8.3f s  bare numbers %7.3f s  info/bare %6s  (%s MB, best of %d)\n' "$size" \
        "${seconds[$size]}" "${bare[$size]}" "$(ratio "${seconds[$size]}" "${bare[$size]}")" \
        "$(awk -v n="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", n / 1e6 }')" "$runs"
done
growth() {
    if [[ -n ${seconds[$1]:-} && -n ${seconds[$2]:-} ]]; then
        printf 'info %s/%s  %6s  (%s)\n' "$2" "$1" "$(ratio "${seconds[$2]}" "${seconds[$1]}")" "$3"
    fi
}
growth 10k 100k "10x the triangles"
growth 100k 1m "target < 11"
growth 1m 4m "target < 4.4"
if [[ -n ${seconds[1m]:-} ]]; then
    printf 'info/bare at 1m  %6s  (target < 3)\n' "$(ratio "${seconds[1m]}" "${bare[1m]}")"
fi
