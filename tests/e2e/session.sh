# Shared by the end-to-end scripts, sourced after they have set `tmp`: the process list their
# exit trap ends, the failure count, and a window manager on the display.

pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A window manager, so that the maximise request is carried out (a second one on a display that
# has one already exits at once). Sets havewm to 1, or to 0 when openbox is not installed.
if command -v openbox >/dev/null; then
    XDG_CONFIG_HOME=$tmp XDG_CACHE_HOME=$tmp openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        xdotool get_num_desktops >/dev/null 2>&1 && break
        sleep 0.1
    done
    havewm=1
else
    echo "note: openbox is not installed: the maximise check is skipped"
    havewm=0
fi
