#!/usr/bin/env bash
# The items and crates as a player meets them, through the headless driver: the first unlock of
# an item and a doubling upgrade from the item panel, then a crate bought, opened and closed.
set -euo pipefail
game="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

play() { # runs a script; any complaint of the driver fails the test
    "$game" --headless --data-dir "$dir" --seed 7 --script - 2>"$dir/err"
    if [ -s "$dir/err" ]; then
        echo "driver said:" >&2
        cat "$dir/err" >&2
        exit 1
    fi
}
expect() { # expect NAME ACTUAL WANTED
    if [ "$2" != "$3" ]; then
        echo "$1: got '$2', expected '$3'" >&2
        exit 1
    fi
}

# Item 1 found with 31 copies, and coins for its unlock and the next upgrade. Nothing runs a
# frame here, so these are what the next start loads.
play <<'SCRIPT' >/dev/null
set 1 float 1
set baseilosc1 int 31
set gold float 30000
SCRIPT

out="$(play <<'SCRIPT'
press levelMenu_c
press show_items
frame 2
press open_item@Item1
frame 1
texts
press Upgrade@Item1/Card/Upgrade
frame 2
texts
press Upgrade@Item1/Card/Upgrade
frame 2
get goldperclick
get itemek.lvl1
get klik1
get cost1
get maxilosc1
get baseilosc1
SCRIPT
)"
texts_before="$(sed -n 1p <<<"$out")"
texts_after="$(sed -n 2p <<<"$out")"
grep -q '"Menus/LevelMenu/Items/List/Cell1/Item1/Count":"31/1"' <<<"$texts_before" || { echo "counter before: $texts_before" >&2; exit 1; }
grep -q '"Menus/LevelMenu/Items/Details/Item1/Card/Upgrade/Label":"UNLOCK!"' <<<"$texts_before" || { echo "no UNLOCK!" >&2; exit 1; }
grep -q '"Menus/LevelMenu/Items/Details/Item1/Card/Bonus":"+6\$ /click"' <<<"$texts_after" || { echo "bonus after unlock: $texts_after" >&2; exit 1; }
grep -q '"Menus/LevelMenu/Items/Details/Item1/Card/Cost":"Cost: 20000\$"' <<<"$texts_after" || { echo "price after unlock" >&2; exit 1; }
expect "coins per tap" "$(sed -n 3p <<<"$out")" "19"
expect "level" "$(sed -n 4p <<<"$out")" "2"
expect "bonus" "$(sed -n 5p <<<"$out")" "12"
expect "price" "$(sed -n 6p <<<"$out")" "40000.0"
expect "copies needed" "$(sed -n 7p <<<"$out")" "60"
expect "copies left" "$(sed -n 8p <<<"$out")" "0"

# A Valuable crate: bought, tapped open, closed; its drop is saved and it leaves the screen.
rm -rf "$dir"/*
play <<'SCRIPT' >/dev/null
set gold float 2500
SCRIPT
out="$(play <<'SCRIPT'
press caseMenu_c
frame 1
press Skrzynia@ValuableCrate/Buy
frame 40
press caseClick
frame 2
texts
prefs
press getout
wait 0.5
texts
SCRIPT
)"
reveal="$(sed -n 1p <<<"$out")"
prefs="$(sed -n 2p <<<"$out")"
after="$(sed -n 3p <<<"$out")"
copies="$(grep -o '"OpenedCrate/Reveal/Copies":"x[0-9]*"' <<<"$reveal" | grep -o '[0-9]*"$' | tr -d '"')"
[ -n "$copies" ] || { echo "no copies on the reveal: $reveal" >&2; exit 1; }
grep -Eq "\"baseilosc[1-8]\":$copies[,}]" <<<"$prefs" || { echo "drop of $copies not saved: $prefs" >&2; exit 1; }
if grep -q OpenedCrate <<<"$after"; then echo "the crate stayed after getout" >&2; exit 1; fi
