#!/usr/bin/env bash
# Starts the real brindlex under Xvfb with openbox and a prepared settings file, waits for its
# window, reads the title, saves a screenshot, closes the window as a user does (Alt+F4) and
# checks the settings file written at exit.
# Usage: mainwindow_test.sh <brindlex binary> <output folder>
source "$(dirname "$0")/lib.sh"

# A folder with one real, tagged MP3 file.
MUSIC=$WORK/music
mkdir -p "$MUSIC"
tone_mp3 "$MUSIC/track.mp3"
add_trailer "$MUSIC/track.mp3" Song Band

cat >"$SETTINGS" <<EOT
[Settings]
Window=40,30,760,560
LastDir=$MUSIC
NoChange=vs. of
ActiveTab=0
D0=/no/such/folder
F0=%2 (%1)
EOT

start_brindlex
TITLE=$(xdotool getwindowname "$WINDOW")
[[ $TITLE == "Brindlex 1.01" ]] || fail "window title is '$TITLE'"
screenshot mainwindow
close_brindlex

value() { sed -n "s/^$1=//p" "$SETTINGS"; }
[[ $(value LastDir) == "$MUSIC" ]] || fail "LastDir is '$(value LastDir)'"
[[ $(value ActiveTab) == 0 ]] || fail "ActiveTab is '$(value ActiveTab)'"
[[ $(value NoChange) == "vs. of" ]] || fail "NoChange is '$(value NoChange)'"
[[ $(value D0) == "$MUSIC" ]] || fail "D0 (the folder restored at start) is '$(value D0)'"
[[ $(value D1) == "/no/such/folder" ]] || fail "D1 is '$(value D1)'"
[[ $(value F0) == "%2 (%1)" ]] || fail "F0 is '$(value F0)'"
[[ $(value Window) =~ ^-?[0-9]+,-?[0-9]+,760,560$ ]] || fail "Window is '$(value Window)'"
cp "$SETTINGS" "$OUT/brindlex.ini"
echo "PASS: window '$TITLE', settings written at exit; screenshot in $OUT"
