#!/usr/bin/env bash
# A new player's first run through the real binary: pick a Tuber, name the channel, play, buy and
# choose a shop Tuber (250 taps pay for it), switch to Polish, quit from the shop and come back.
source "$(dirname "$0")/lib.bash"

out=$(play "$WORK/save" \
  "texts" \
  "press wyborek2" "frame" \
  "type NameField ab" "press wybornazwy@ConfirmName" "texts" \
  "type NameField Mirra Fans" "press wybornazwy@ConfirmName" \
  "tap 250" "frame 3" \
  "press levelMenu_c" "press KupPostac@Tuber01/Buy" "press ustawpostac@Tuber01/Choose" "texts" \
  "press open_settings" "press click_language@Settings/Card/LanguageRow/LanguageButton" "frame" "texts" "quit")
first=$(sed -n 1p <<<"$out")
short=$(sed -n 2p <<<"$out")
bought=$(sed -n 3p <<<"$out")
polish=$(sed -n 4p <<<"$out")
[ "$(json_get "$first" "Overlays/FirstPick/Card/pierwsza_post")" = "First pick" ] || fail "first pick heading: $first"
[ "$(json_get "$short" "Overlays/ChannelName/Card/Warning")" = "Nazwa jest za krótka" ] || fail "short name warning: $short"
[ "$(json_get "$bought" "Overlays/TuberNotice/Message")" = "Character has been chosen" ] || fail "choice notice: $bought"
[ "$(json_get "$bought" "Menus/MainMenu/Channel/ChannelName")" = "Mirra Fans" ] || fail "channel name: $bought"
[ "$(json_get "$polish" "Overlays/Settings/Card/ustawienia")" = "Ustawienia" ] || fail "Polish settings: $polish"
[ "$(json_get "$polish" "TabBar/MainTab/graj")" = "Graj" ] || fail "Polish tab bar: $polish"

prefs=$(play "$WORK/save" "frame" "prefs" "quit")
for pair in postac101=101 pseudonimwpis=1 pseudonim="Mirra Fans" postac1=1 dziala=1 jezyk=1 lvl=2 gold=0.0 reputacja123=95.0; do
  [ "$(json_get "$prefs" "${pair%%=*}")" = "${pair#*=}" ] || fail "after the restart ${pair%%=*} is not ${pair#*=}: $prefs"
done

# The restart shows the chosen Tuber's picture, the Polish texts, and no first-run screen.
texts=$(play "$WORK/save" "frame" "texts" "quit")
[ "$(json_get "$texts" "Menus/LevelMenu/Tubers/List/Panel/StartSlot/Name")" = "Mirra Q" ] || fail "starting slot: $texts"
[ "$(json_get "$texts" "Menus/LevelMenu/Tubers/List/Panel/Tuber01/Rating")" = "54%" ] || fail "rating: $texts"
[ "$(json_get "$texts" "TabBar/MainTab/graj")" = "Graj" ] || fail "Polish after the restart: $texts"
# A typed text with an unknown escape stops the script with the line and the reason.
set +e
err=$(play "$WORK/other" "press wyborek1" "frame" 'type NameField a\q' 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 2 ] || fail "a bad escape gave status $status"
[[ "$err" == *"line 3: type: a backslash must start"* ]] || fail "a bad escape said: $err"
echo ok
