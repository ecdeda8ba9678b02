# Shared helpers of the end-to-end scripts: $BIN is the game, every test gets a fresh data folder.
set -euo pipefail
BIN="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# json_get JSON KEY: the value of one key of a one-line JSON object.
json_get() { python3 -c 'import json,sys; print(json.loads(sys.argv[1]).get(sys.argv[2]))' "$1" "$2"; }
play() { local dir="$1"; shift; printf '%s\n' "$@" | "$BIN" --headless --data-dir "$dir" --seed 1 --script -; }
