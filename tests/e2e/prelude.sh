# The start of the end-to-end scripts that drive the program in a window, sourced first with the
# script's arguments (PATH/TO/tolvane): checks them, sets bin, cli (tolvane-cli beside it) and
# here (this folder), moves to the repository root (the program reads icons/ from the working
# directory), runs the script again under its own Xvfb (1280x1024, for at most 120 seconds) when
# xvfb-run is there, else uses $DISPLAY; then makes `tmp` and
# sources session.sh.
set -euo pipefail

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: $0 PATH/TO/tolvane" >&2
    exit 2
fi
bin=$(realpath "$1")
cli="$(dirname "$bin")/tolvane-cli"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script=$(realpath "$0")
cd "$here/../.."

if [[ -z ${TOLVANE_E2E_DISPLAY_READY:-} ]] && command -v xvfb-run >/dev/null; then
    export TOLVANE_E2E_DISPLAY_READY=1
    exec timeout -k 5 120 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$script" "$bin"
fi
[[ -n ${DISPLAY:-} ]] || { echo "FAIL: no xvfb-run and no DISPLAY" >&2; exit 1; }
export LIBGL_ALWAYS_SOFTWARE=1

tmp=$(mktemp -d)
# The program's recovery copies stay in the run's own folder, not the user's.
export XDG_DATA_HOME="$tmp/data"
# shellcheck source=tests/e2e/session.sh
source "$here/session.sh"
