#!/usr/bin/env bash
# Kills a playing game with SIGKILL again and again: the save must always open, hold one consistent
# moment of play, and never go backwards.
source "$(dirname "$0")/lib.bash"
dir="$WORK/save"
last_gold=0
for round in $(seq 12); do
  fifo="$WORK/fifo$round"
  mkfifo "$fifo"
  "$BIN" --headless --data-dir "$dir" --seed "$round" --script "$fifo" >/dev/null 2>&1 &
  pid=$!
  ( while :; do printf 'tap 7\nframe\n'; done ) >"$fifo" 2>/dev/null &
  feeder=$!
  sleep "$((RANDOM % 2)).$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$feeder" 2>/dev/null || true
  wait "$feeder" 2>/dev/null || true
  state=$(printf 'prefs\nquit\n' | "$BIN" --headless --data-dir "$dir" --script -) || fail "round $round: the save did not open"
  ls "$dir" | grep -q damaged && fail "round $round: the save was damaged"
  last_gold=$(python3 - "$state" "$last_gold" "$round" <<'PY'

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
  ) || fail "see above"
done
[ "${last_gold%.*}" -gt 0 ] || fail "no progress was ever saved"
echo ok
