#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the game as quitting does, headless and in the window: the last
# save goes out (taps made less than a second before, not yet flushed, are kept) and the exit
# status is 0. Then the same signals at random moments of play never damage the save.
source "$(dirname "$0")/lib.bash"
set -m # background games get SIGINT as a terminal would send it, not ignored
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER

modes=(headless)
if ! "$BIN" --data-dir "$WORK/probe" --script /dev/null 2>&1 | grep -q "has no window"; then
  command -v xvfb-run >/dev/null || fail "xvfb-run is missing (bash tools/setup.sh installs it)"
  modes+=(window)
fi

# start MODE DIR FIFO OUT: the game reading its script from FIFO; sets $pid to the game's own.
start() {
  local mode="$1" dir="$2" fifo="$3" out="$4"
  rm -f "$WORK/pid"
  if [ "$mode" = headless ]; then
    "$BIN" --headless --data-dir "$dir" --seed 1 --script "$fifo" >"$out" 2>"$out.err" &
    echo $! >"$WORK/pid"
  else
    xvfb-run -a -s "-screen 0 540x960x24" bash -c 'echo $$ >"$0"; exec "$@"' "$WORK/pid" \
      "$BIN" --data-dir "$dir" --seed 1 --script "$fifo" >"$out" 2>"$out.err" &
  fi
  runner=$!
  for _ in $(seq 300); do [ -s "$WORK/pid" ] && break; sleep 0.05; done
  pid=$(cat "$WORK/pid")
}

# lines FILE N: waits until FILE has N lines.
lines() {
  for _ in $(seq 600); do [ "$(wc -l <"$1")" -ge "$2" ] && return 0; sleep 0.05; done
  fail "the game never printed line $2 of $1: $(cat "$1" "$1.err")"
}

for mode in "${modes[@]}"; do
  for sig in TERM INT HUP; do
    dir="$WORK/$mode-$sig" fifo="$WORK/$mode-$sig.fifo" out="$WORK/$mode-$sig.out"
    mkfifo "$fifo"
    start "$mode" "$dir" "$fifo" "$out"
    exec 3>"$fifo"
    echo 'get lvl' >&3
    lines "$out" 1
    for _ in $(seq 20); do printf 'tap 7\nframe\n' >&3; done
    echo 'get gold' >&3
    lines "$out" 2
    kill -"$sig" "$pid"
    set +e; wait "$runner"; status=$?; set -e
    exec 3>&-
    [ "$status" = 0 ] || fail "$mode: SIG$sig ended the game with status $status: $(cat "$out.err")"
    gold=$(play "$dir" 'get gold' quit)
    [ "$gold" = "140.0" ] || fail "$mode: SIG$sig lost the last taps: the save holds $gold coins"
  done
done

# At random moments of steady play: always status 0 and a save that opens undamaged.
for mode in "${modes[@]}"; do
  dir="$WORK/$mode-random"
  for round in $(seq 6); do
    sig=$(shuf -n1 -e TERM INT HUP)
    fifo="$WORK/$mode-random$round.fifo" out="$WORK/$mode-random$round.out"
    mkfifo "$fifo"
    start "$mode" "$dir" "$fifo" "$out"
    ( echo 'get lvl'; while :; do printf 'tap 3\nframe\n'; done ) >"$fifo" 2>/dev/null &
    feeder=$!
    lines "$out" 1
    sleep "0.$((RANDOM % 10))"
    kill -"$sig" "$pid" 2>/dev/null || true
    set +e; wait "$runner"; status=$?; set -e
    kill "$feeder" 2>/dev/null || true
    wait "$feeder" 2>/dev/null || true
    [ "$status" = 0 ] || fail "$mode round $round: SIG$sig gave status $status: $(cat "$out.err")"
    play "$dir" 'get lvl' quit >/dev/null || fail "$mode round $round: the save did not open"
    ! ls "$dir" | grep -q damaged || fail "$mode round $round: the save was damaged"
  done
done
echo ok
