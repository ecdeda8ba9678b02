#!/usr/bin/env bash
# The real game, headless, against a throw-away Redis and klipso-scores on loopback: sign-in,
# a level-up's three posts in order, the shared standings of several players on the board
# screen in both languages, the token kept to the user alone, and the local boards once the
# server is gone.
source "$(dirname "$0")/lib.bash"
SCORES="$(dirname "$BIN")/server/klipso-scores"
[ -x "$SCORES" ] || { echo "this build has no scores server"; exit 77; }
command -v redis-server >/dev/null || fail "redis-server is missing (tools/setup.sh installs it)"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"' EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
redis_port=$(free_port)
redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no --dir "$WORK" >"$WORK/redis.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.05; done
stdbuf -oL redis-cli -p "$redis_port" monitor >"$WORK/monitor.log" 2>&1 &
pids+=($!)
"$SCORES" --listen 127.0.0.1:0 --redis "127.0.0.1:$redis_port" --settings "$KLIPSO_DATA/content/settings.json" \
  --registrations-per-hour 100 >"$WORK/scores.log" 2>&1 &
scores_pid=$!
pids+=($scores_pid)
for _ in $(seq 100); do grep -q 'listening on' "$WORK/scores.log" && break; sleep 0.05; done
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/scores.log")
[ -n "$port" ] || fail "klipso-scores did not start: $(cat "$WORK/scores.log")"
URL="http://127.0.0.1:$port"

# play NAME COMMAND...: a run of the named player's game against the server, its log on stderr.
online() { local who="$1"; shift; printf '%s\n' "$@" | "$BIN" --headless --data-dir "$WORK/$who" --seed 1 \
  --scores-url "$URL" -v --script - 2>>"$WORK/game.log"; }
name_channel() { printf 'set pseudonim string %s\nquit\n' "$2" | "$BIN" --headless --data-dir "$WORK/$1" --script - >/dev/null; }
boards_text() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])["Overlays/Leaderboards/Boards"])' "$1"; }

name_channel ala Ala
# online_lines JSON: the log's sign-in and post lines, one a line.
online_lines() { python3 -c 'import json,sys; print("\n".join(l for l in json.loads(sys.argv[1]) if "leaderboard" in l or "sign in" in l or "Logged in" in l))' "$1"; }
log=$(online_lines "$(online ala "tap 100" "frame 2" "settle" "log" "quit")")
[ "$log" = $'Logged in to Klipso Scores\nPosted new score to leaderboard\nPosted new score to leaderboard\nPosted new score to leaderboard' ] \
  || fail "sign-in and a level-up's posts: $log"
order=$(grep -o '"ZADD" "klipso:{board:[a-z_.]*}' "$WORK/monitor.log" | sed 's/.*board://; s/}$//')
[ "$order" = $'klipso.biggest_level\nklipso.likes\nklipso.subscribers' ] || fail "the posts' order: $order"

token_file="$WORK/ala/scores-token.json"
[ "$(stat -c %a "$token_file")" = 600 ] || fail "the token file is readable by others: $(stat -c %a "$token_file")"
token=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["token"])' "$token_file")
[ ${#token} = 64 ] || fail "no token kept"
for f in game.log scores.log monitor.log; do
  ! grep -q "$token" "$WORK/$f" || fail "the token shows in $f"
done

# Each level-up posts what the player then has; a run that ends on a level-up prints those.
name_channel olek Olek
read -r olek_likes olek_lvl <<<"$(online olek "tap 100" "frame 2" "settle" "get like" "get lvl" "quit" | tr '\n' ' ')"
name_channel zosia Zosia
read -r zosia_likes zosia_lvl <<<"$(online zosia "tap 100" "frame 2" "tap 180" "frame 2" "tap 324" "frame 2" "settle" \
  "get like" "get lvl" "quit" | tr '\n' ' ')"
# Ala's second run keeps her token: still three players.
out=$(online ala "tap 180" "frame 2" "settle" "get like" "press ShowLeaderboard" "settle" "press ShowLeaderboardUILikes" \
  "settle" "texts" "quit")
ala_likes=$(sed -n 1p <<<"$out")
whole() { python3 -c 'import sys; print(f"{int(float(sys.argv[1])):,}")' "$1"; }
expected=$(printf '3 players\n1. Zosia  %s\n\u25B6 2. Ala  %s\n3. Olek  %s' "$(whole "$zosia_likes")" \
  "$(whole "$ala_likes")" "$(whole "$olek_likes")")
[ "$(boards_text "$(sed -n 2p <<<"$out")")" = "$(printf '%b' "$expected")" ] \
  || fail "the likes board: $(boards_text "$(sed -n 2p <<<"$out")"), not $(printf '%b' "$expected")"

texts=$(online ala "set jezyk int 1" "frame" "press ShowLeaderboard" "settle" "texts" "quit")
board=$(boards_text "$texts")
grep -q '^Twoje miejsce: 2 z 3$' <<<"$board" || fail "the Polish boards: $board"
grep -q "^1\. Zosia  $zosia_lvl$" <<<"$board" || fail "the Polish level board: $board"
[ "$olek_lvl" = 2 ] || fail "Olek's level: $olek_lvl"

# The server goes (and drains cleanly): sign-in fails, the game goes on, the local boards show.
kill -TERM "$scores_pid"
wait "$scores_pid" || fail "klipso-scores did not exit 0 on SIGTERM"
start=$(date +%s)
texts=$(online ala "set jezyk int 0" "frame" "press ShowLeaderboard" "settle" "press ShowLeaderboardUI" "settle" "texts" "quit")
[ $(( $(date +%s) - start )) -lt 20 ] || fail "the game waited too long for a missing server"
board=$(boards_text "$texts")
grep -q "^The scores server cannot be reached: these are this computer's boards.$" <<<"$board" || fail "offline: $board"
grep -q '^Best: 3$' <<<"$board" || fail "the local best: $board"
grep -q 'Unable to sign in to Klipso Scores' "$WORK/game.log" || fail "no sign-in failure in the log"

# Plain http to a public address is refused before anything is sent.
log=$(printf 'log\nquit\n' | "$BIN" --headless --data-dir "$WORK/public" --scores-url http://203.0.113.9:8787 --script - 2>/dev/null)
grep -q 'plain http goes only to loopback and private addresses' <<<"$log" || fail "public plain http: $log"
echo ok
