#!/usr/bin/env bash
# The single-file editor in the real brindlex under Xvfb with openbox: a folder of real MP3 files
# is opened from the settings, a title is typed into the editor with the keyboard and saved with
# Enter, which moves on to the next file with the focus kept in the field, so the next title is
# typed and saved the same way. The trailers on disk are checked byte by byte.
# Usage: editor_test.sh <brindlex binary> <output folder>
set -euo pipefail

BRINDLEX=$(realpath "$1")
OUT=$2
mkdir -p "$OUT"
OUT=$(realpath "$OUT")

if [[ -z ${BRINDLEX_E2E_INSIDE:-} ]]; then
    for tool in xvfb-run openbox xdotool xwd sox lame; do
        command -v "$tool" >/dev/null || { echo "missing $tool: run ./scripts/setup" >&2; exit 1; }
    done
    # A private X server; the search for a free display starts at a random number, so test runs
    # that start at the same moment do not race for one.
    exec env BRINDLEX_E2E_INSIDE=1 xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1024x768x24" \
        bash "$0" "$BRINDLEX" "$OUT"
fi

WORK=$(mktemp -d "$OUT/work.XXXXXX")
APP_PID=
WM_PID=
cleanup() {
    [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null || true
    [[ -n $WM_PID ]] && kill "$WM_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

screenshot() {
    xwd -root -silent >"$WORK/screen.xwd" || return 0
    ffmpeg -loglevel error -y -i "$WORK/screen.xwd" "$OUT/$1.png" 2>/dev/null || cp "$WORK/screen.xwd" "$OUT/$1.xwd"
}

fail() {
    echo "FAIL: $*" >&2
    screenshot failure
    [[ -f $WORK/app.log ]] && { echo "--- brindlex output:" >&2; cat "$WORK/app.log" >&2; }
    exit 1
}

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/brindlex"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# a.mp3 with a tag (title "Song", artist "Band", track 1, no genre), b.mp3 without one.
MUSIC=$WORK/music
mkdir -p "$MUSIC"
sox -n -r 22050 -c 1 -b 16 "$WORK/tone.wav" synth 1 sine 440 2>/dev/null
lame --quiet -b 32 "$WORK/tone.wav" "$WORK/audio.mp3"
AUDIO_SIZE=$(stat -c %s "$WORK/audio.mp3")
cp "$WORK/audio.mp3" "$MUSIC/a.mp3"
cp "$WORK/audio.mp3" "$MUSIC/b.mp3"
printf 'TAG%-30s%-30s%-30s%-4s%-28s\0\001\377' "Song" "Band" "" "" "" | head -c 128 >>"$MUSIC/a.mp3"

# The window at a known size, on the page with the single-file editor.
cat >"$XDG_CONFIG_HOME/brindlex/brindlex.ini" <<EOF
[Settings]
Window=40,30,597,534
LastDir=$MUSIC
ActiveTab=1
EOF

openbox >/dev/null 2>&1 &
WM_PID=$!
"$BRINDLEX" >"$WORK/app.log" 2>&1 &
APP_PID=$!

WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brindlex 1\.01$' | head -n 1) || {
    kill -0 "$APP_PID" 2>/dev/null || { wait "$APP_PID" || fail "brindlex ended with status $? before its window appeared"; }
    fail "the window did not appear; windows: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
}
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
sleep 1

# A field of a file's trailer (offset, width; NUL bytes dropped), its last bytes, its size.
field() { tail -c $((128 - $2)) "$1" | head -c "$3" | tr -d '\0'; }
last_bytes() { tail -c "$2" "$1" | od -An -tu1 | xargs; }
size() { stat -c %s "$1"; }
title_is() { [[ $(field "$1" 3 30) == "$2" ]]; }
wait_for_title() { # up to 10 seconds
    for _ in $(seq 1 100); do
        title_is "$1" "$2" && return 0
        sleep 0.1
    done
    fail "$(basename "$1") did not get the title '$2': it has '$(field "$1" 3 30)'"
}

# A click into the editor's title field (right half of the page, first row), then keys only.
xdotool mousemove --window "$WINDOW" 440 56 click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "Typed Title"
xdotool key --clearmodifiers Return
wait_for_title "$MUSIC/a.mp3" "Typed Title"
[[ $(field "$MUSIC/a.mp3" 0 3) == TAG ]] || fail "a.mp3 has no TAG"
[[ $(field "$MUSIC/a.mp3" 33 30) == Band ]] || fail "a.mp3 lost its artist: '$(field "$MUSIC/a.mp3" 33 30)'"
[[ $(last_bytes "$MUSIC/a.mp3" 2) == "1 255" ]] || fail "a.mp3's track and genre are $(last_bytes "$MUSIC/a.mp3" 2)"
[[ $(size "$MUSIC/a.mp3") -eq $((AUDIO_SIZE + 128)) ]] || fail "a.mp3 is $(size "$MUSIC/a.mp3") bytes"

# Enter showed b.mp3 and left the focus in the title field with its text selected: typing goes
# straight on.
sleep 0.3
xdotool type --delay 30 "Second"
xdotool key --clearmodifiers Return
wait_for_title "$MUSIC/b.mp3" "Second"
[[ $(size "$MUSIC/b.mp3") -eq $((AUDIO_SIZE + 128)) ]] || fail "b.mp3 is $(size "$MUSIC/b.mp3") bytes"
[[ $(last_bytes "$MUSIC/b.mp3" 2) == "0 255" ]] || fail "b.mp3's track and genre are $(last_bytes "$MUSIC/b.mp3" 2)"
title_is "$MUSIC/a.mp3" "Typed Title" || fail "a.mp3 was written again"
screenshot editor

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
echo "PASS: two titles typed and saved with Enter, one file after the other; screenshot in $OUT"
