#!/bin/sh
# Starts a program that shows the main window (usage: check-window.sh PROGRAM
# [ARGS]) on the X display in $DISPLAY, and checks what the X server reports
# of the window: the initial status line as its title, viewable, a client
# area of 417 x 241 below a menu bar, the window cannot be resized, centred
# on the screen.
set -u
expected_title='Welkor 0.1  t: 0,00; v: 100,00; l: 0,00; p: 5,00; s: 0,00'

for tool in xwininfo xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (Debian package x11-utils)"; exit 1; }
done
x() { LC_ALL=C "$@" 2>/dev/null; }

LC_ALL=pl_PL.UTF-8 "$@" &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT
# The program hides its main window behind the splash for its first 200 ms.
sleep 0.5

id=""
tries=0
while [ "$tries" -lt 100 ]; do
    id=$(x xwininfo -root -tree | awk -v t="\"$expected_title\"" 'index($0, t) { print $1; exit }')
    if [ -n "$id" ] && x xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
        break
    fi
    id=""
    tries=$((tries + 1))
    sleep 0.1
done
if [ -z "$id" ]; then
    echo "FAIL: no viewable window titled \"$expected_title\"; the X server has:"
    x xwininfo -root -tree
    exit 1
fi

info=$(x xwininfo -id "$id")
field() { echo "$info" | sed -n "s/^ *$1: *//p"; }
width=$(field Width)
height=$(field Height)
left=$(field 'Absolute upper-left X')
top=$(field 'Absolute upper-left Y')
root=$(x xwininfo -root)
screen_width=$(echo "$root" | sed -n 's/^ *Width: *//p')
screen_height=$(echo "$root" | sed -n 's/^ *Height: *//p')
title=$(x xprop -id "$id" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
hints=$(x xprop -id "$id" WM_NORMAL_HINTS)
min=$(echo "$hints" | sed -n 's/^.*program specified minimum size: *//p')
max=$(echo "$hints" | sed -n 's/^.*program specified maximum size: *//p')
# The Motif hints that window managers read for the title bar's buttons:
# flags, functions, decorations, ...
motif=$(x xprop -id "$id" _MOTIF_WM_HINTS | sed -n 's/^_MOTIF_WM_HINTS([^)]*) = //p' | tr -d ' ')
motif_functions=$(echo "$motif" | cut -d, -f2)
motif_decorations=$(echo "$motif" | cut -d, -f3)

echo "window $id"
echo "title:       $title"
echo "X window:    ${width}x${height} at $left,$top on a ${screen_width}x${screen_height} screen"
echo "size limits: minimum $min, maximum $max"
echo "motif hints: $motif"

status=0
fail() { echo "FAIL: $*"; status=1; }
[ "$title" = "$expected_title" ] || fail "title \"$title\", expected \"$expected_title\""
# The X window holds the menu bar (a line of text, 16 to 40 pixels) above
# the design's client area.
menu=$((height - 241))
echo "menu bar:    $menu pixels above a client area of ${width}x$((height - menu))"
[ "$width" = 417 ] && [ "$menu" -ge 16 ] && [ "$menu" -le 40 ] ||
    fail "window ${width}x${height}, expected 417 x 241 below a menu bar of 16 to 40 pixels"
[ "$min" = "$width by $height" ] && [ "$max" = "$width by $height" ] || fail "the window can be resized"
# No maximise button, as function (0x10) or decoration (0x40); the close box
# (0x20 function) stays.
if [ -z "$motif_functions" ] || [ -z "$motif_decorations" ]; then
    fail "no Motif hints"
else
    [ $((motif_functions & 0x10)) = 0 ] && [ $((motif_decorations & 0x40)) = 0 ] ||
        fail "the window offers to maximise: $motif"
    [ $((motif_functions & 0x20)) != 0 ] || fail "the window offers no close: $motif"
fi
centre_x=$(( (screen_width - width) / 2 ))
centre_y=$(( (screen_height - height) / 2 ))
off_x=$(( left - centre_x )); off_y=$(( top - centre_y ))
[ "${off_x#-}" -le 1 ] && [ "${off_y#-}" -le 1 ] || fail "at $left,$top, not centred ($centre_x,$centre_y)"
[ "$status" = 0 ] && echo "PASS"
exit "$status"
