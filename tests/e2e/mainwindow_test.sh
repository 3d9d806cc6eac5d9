#!/usr/bin/env bash
# Starts the real brindlex under Xvfb with openbox and a prepared settings file, waits for its
# window, reads the title, saves a screenshot, closes the window as a user does (Alt+F4) and
# checks the settings file written at exit.
# Usage: mainwindow_test.sh <brindlex binary> <output folder>
set -euo pipefail

BRINDLEX=$(realpath "$1")
OUT=$2
mkdir -p "$OUT"
OUT=$(realpath "$OUT")

if [[ -z ${BRINDLEX_E2E_INSIDE:-} ]]; then
    for tool in xvfb-run openbox xdotool xwd sox lame; do
        command -v "$tool" >/dev/null || { echo "missing $tool: run ./scripts/setup" >&2; exit 1; }
    done
    # Run this script again inside a private X server.
    exec env BRINDLEX_E2E_INSIDE=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$BRINDLEX" "$OUT"
fi

WORK=$(mktemp -d)
APP_PID=
WM_PID=
cleanup() {
    [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null || true
    [[ -n $WM_PID ]] && kill "$WM_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [[ -f $SETTINGS ]] && { echo "--- settings file:" >&2; cat "$SETTINGS" >&2; }
    [[ -f $WORK/app.log ]] && { echo "--- brindlex output:" >&2; cat "$WORK/app.log" >&2; }
    exit 1
}

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/brindlex"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM # the real X11 window, not the offscreen one of the other tests

# A folder with one real, tagged MP3 file.
MUSIC=$WORK/music
mkdir -p "$MUSIC"
sox -n -r 22050 -c 1 -b 16 "$WORK/tone.wav" synth 1 sine 440 2>/dev/null
lame --quiet -b 32 "$WORK/tone.wav" "$MUSIC/track.mp3"
printf 'TAG%-30s%-30s%-30s%-4s%-28s\0\001\377' "Song" "Band" "" "" "" | head -c 128 >>"$MUSIC/track.mp3"

SETTINGS=$XDG_CONFIG_HOME/brindlex/brindlex.ini
cat >"$SETTINGS" <<EOF
[Settings]
Window=40,30,760,560
LastDir=$MUSIC
NoChange=vs. of
ActiveTab=0
D0=/no/such/folder
F0=%2 (%1)
EOF

openbox >/dev/null 2>&1 &
WM_PID=$!
"$BRINDLEX" >"$WORK/app.log" 2>&1 &
APP_PID=$!

WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brindlex 1\.01$' | head -n 1) ||
    fail "the window did not appear"
TITLE=$(xdotool getwindowname "$WINDOW")
[[ $TITLE == "Brindlex 1.01" ]] || fail "window title is '$TITLE'"
sleep 1 # let the window paint before the screenshot

xwd -root -silent >"$WORK/screen.xwd"
if command -v ffmpeg >/dev/null && ffmpeg -loglevel error -y -i "$WORK/screen.xwd" "$OUT/mainwindow.png"; then
    :
elif convert "$WORK/screen.xwd" "$OUT/mainwindow.png" 2>/dev/null && [[ -s $OUT/mainwindow.png ]]; then
    :
else
    cp "$WORK/screen.xwd" "$OUT/mainwindow.xwd"
fi

# Close it the way a user does: Alt+F4 through the window manager.
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
for _ in $(seq 1 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end after Alt+F4"
STATUS=0
wait "$APP_PID" || STATUS=$?
APP_PID=
[[ $STATUS -eq 0 ]] || fail "the program ended with status $STATUS"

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
