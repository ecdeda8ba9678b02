# Shared helpers of the end-to-end scripts: $BIN is the game, every test gets a fresh data folder.
set -euo pipefail
BIN="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# json_get JSON KEY: the value of one key of a one-line JSON object.
json_get() { python3 -c 'import json,sys; print(json.loads(sys.argv[1]).get(sys.argv[2]))' "$1" "$2"; }
play() { local dir="$1"; shift; printf '%s\n' "$@" | "$BIN" --headless --data-dir "$dir" --seed 1 --script -; }
# wait_for_line FILE: waits (a minute at most) until the game has printed a line to FILE.
wait_for_line() {
  for _ in $(seq 1200); do [ -s "$1" ] && return 0; sleep 0.05; done
  fail "the game never printed anything: $(cat "$1")"
}
# check_killed_save STATE LAST_GOLD ROUND: after a kill, the saved state (the prefs JSON) must be
# one consistent moment of play that is not older than LAST_GOLD; prints its coins.
check_killed_save() {
  python3 - "$1" "$2" "$3" <<'PY'

import json, struct, sys
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def rnd(x): return float(round(x))  # halves to even, as the game rounds
s, last, rnd_no = json.loads(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
gold, lvl, exp_max = s.get('gold', 0.0), s.get('lvl', 1), s.get('expMax', 100.0)
# Replay the level-ups to learn what the saved level and need imply for likes and views.
need, likes_gain, views_gain, table = 100.0, 0.0, 0.0, []
for level in range(1, lvl + 2):
    table.append((level, need, likes_gain, views_gain))
    need = rnd(f32(f32(need) * f32(1.8)))
    likes_gain += rnd(f32(need * f32(0.15)))
    views_gain += rnd(f32(need * f32(0.4)))
ok = False
for level, n, lg, vg in table:
    # The need is saved at the level-up, the level on the next frame: one frame may lie between.
    if level in (lvl, lvl + 1) and n == exp_max and s.get('like', 0.0) == gold + lg and s.get('wyswietlenia', 0.0) == 2 * gold + vg:
        ok = True
if not ok:
    sys.exit(f"round {rnd_no}: inconsistent save {s}")
if gold < last:
    sys.exit(f"round {rnd_no}: the save went back from {last} to {gold}")
print(int(gold))
PY
}
# feed_taps FIFO: a writer in the background that keeps the game reading FIFO tapping ($feeder).
feed_taps() {
  ( echo 'get lvl'; while :; do printf 'tap 7\nframe\n'; done ) >"$1" 2>/dev/null &
  feeder=$!
}
# kill_at_random PID RUNNER: SIGKILL for the game at a random moment of the next two seconds, then
# RUNNER (what started it) and the feeder are reaped.
kill_at_random() {
  sleep "$((RANDOM % 2)).$((RANDOM % 10))"
  kill -9 "$1" 2>/dev/null || true
  wait "$2" 2>/dev/null || true
  kill "$feeder" 2>/dev/null || true
  wait "$feeder" 2>/dev/null || true
}
# check_round DIR ROUND LAST_GOLD: the save a kill left opens, is not set aside as damaged and
# passes check_killed_save; prints its coins.
check_round() {
  local state
  state=$(printf 'prefs\nquit\n' | "$BIN" --headless --data-dir "$1" --script -) || fail "round $2: the save did not open"
  if ls "$1" | grep -q damaged; then fail "round $2: the save was damaged"; fi
  check_killed_save "$state" "$3" "$2"
}
