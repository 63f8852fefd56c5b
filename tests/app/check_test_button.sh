#!/bin/sh
# Drives the program in a real X window with xdotool, as a user would:
#   check_test_button.sh PROGRAM CLOSER reference TITLE
#     a click on Test on the default sheet gives TITLE and no error box;
#   check_test_button.sh PROGRAM CLOSER long-run-close
#     a sweep to 3000 km/h started with Enter in "Prędkość" holds the window
#     for many seconds; the close box stops it and the program ends with exit
#     code 0 within a second.
# CLOSER sends the close box's request to a window id. The regional settings
# come from the environment (LC_ALL).
set -u
program=$1 closer=$2 mode=$3
command -v xdotool >/dev/null 2>&1 || { echo "FAIL: xdotool is missing (Debian package xdotool)"; exit 1; }

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT
# The splash window hides the main window for its first 200 ms.
sleep 1
id=$(xdotool search --sync --onlyvisible --name '^Welkor 0\.1 ' | head -n 1)
[ -n "$id" ] || { echo "FAIL: no main window"; exit 1; }
title() { xdotool getwindowname "$id" 2>/dev/null; }
echo "main window $id: $(title)"
# Coordinates in the design's client area of 417 x 241, below the menu bar
# at the window's top: the tab "Testy", the check box "Wykres", the field
# "Prędkość" and the button "Test".
menu=$(( $(xdotool getwindowgeometry --shell "$id" | sed -n 's/^HEIGHT=//p') - 241 ))
click() { xdotool mousemove --window "$id" "$1" $(($2 + menu)) click 1; sleep 0.2; }
click 146 20

status=0
fail() { echo "FAIL: $*"; status=1; }
case "$mode" in
reference)
    expected=$4
    click 188 156
    tries=0
    while [ "$(title)" != "$expected" ] && [ "$tries" -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    echo "title after Test: $(title)"
    [ "$(title)" = "$expected" ] || fail "title \"$(title)\", expected \"$expected\""
    # An error box would be a second window, captioned with the program's name.
    boxes=$(xdotool search --onlyvisible --name '^Welkor$' 2>/dev/null)
    [ -z "$boxes" ] || fail "an error box is shown"
    ;;
long-run-close)
    initial=$(title)
    click 90 168
    click 44 162
    xdotool key ctrl+a type 3000
    xdotool key Return
    sleep 1.5
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the run"
    echo "title during the run: $(title)"
    [ "$(title)" != "$initial" ] || fail "the run did not start"
    "$closer" "$id"
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 20 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "the program still runs a second after the close box"
    else
        wait "$pid"
        code=$?
        echo "ended $((tries * 50)) ms after the close box, exit code $code"
        [ "$code" = 0 ] || fail "exit code $code"
    fi
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
[ "$status" = 0 ] && echo "PASS"
exit "$status"
