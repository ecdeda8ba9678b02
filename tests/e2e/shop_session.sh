#!/usr/bin/env bash
# The shop through the real binary: a purchase in each list, the income it earns, the state a
# second run resumes from, and a shop table the game refuses to start on.
source "$(dirname "$0")/lib.bash"

out=$(play "$WORK/save" "tap 100" "frame" "press upgradeMenu_c" \
  "press PurchasedUpgrade@Upgrade1/Buy" "press show_per_second" "press PurchasedItem@Generator1/Buy" \
  "wait 1" "prefs" "texts")
prefs=$(sed -n 1p <<<"$out")
texts=$(sed -n 2p <<<"$out")
[ "$(json_get "$prefs" Mikrofoncount)" = 1 ] || fail "the upgrade was not bought: $prefs"
[ "$(json_get "$prefs" Playlistycount)" = 1 ] || fail "the generator was not bought: $prefs"
[ "$(json_get "$prefs" goldperclick)" = 2 ] || fail "the upgrade did not add click power: $prefs"
[ "$(json_get "$texts" HUD/Income)" = "+ 1$ /sec" ] || fail "income text: $texts"
# 100 taps, less 25 and 60 for the two, plus a second of the generator's income.
gold=$(json_get "$prefs" gold)
python3 -c "import sys; sys.exit(abs(float('$gold') - 16.0) > 0.11)" || fail "coins after the purchases: $gold"

again=$(play "$WORK/save" "get Mikrofoncost" "get Playlistycount" "press upgradeMenu_c" "frame" "texts")
[ "$(sed -n 1p <<<"$again")" = "64.0" ] || fail "the second run lost the upgrade's price: $again"
[ "$(sed -n 2p <<<"$again")" = "1" ] || fail "the second run lost the generator: $again"
info=$(json_get "$(sed -n 3p <<<"$again")" "Menus/UpgradeMenu/PerClick/List/Upgrade1/Info")
[ "$info" = $'Microphone\nRequired lvl: 1\nCost: 64$\n+1$/Click' ] || fail "info text: $info"

# Two entries under one name would share their saved values: the game does not start.
mkdir -p "$WORK/root"
cp -r "$KLIPSO_DATA/content" "$WORK/root/content"
python3 - "$WORK/root/content/shop.json" <<'PY'
import json, sys
table = json.load(open(sys.argv[1]))
table["generators"]["entries"][2]["itemName"] = table["upgrades"]["entries"][0]["itemName"]
json.dump(table, open(sys.argv[1], "w"), ensure_ascii=False)
PY
set +e
err=$(printf 'quit\n' | KLIPSO_DATA="$WORK/root" "$BIN" --headless --data-dir "$WORK/refused" --script - 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 1 ] || fail "a duplicate name started the game (status $status): $err"
grep -q 'content/shop.json: generators.entries\[2\].itemName: "Mikrofon" is also the itemName of upgrades.entries\[0\]' <<<"$err" \
  || fail "the message does not name the file, row and problem: $err"
[ ! -e "$WORK/refused/prefs.sqlite3" ] || fail "a refused start wrote a save"
echo ok
