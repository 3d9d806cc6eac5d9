#!/usr/bin/env bash
# The single-file editor in the real brindlex under Xvfb with openbox: a folder of real MP3 files
# is opened from the settings, a title is typed into the editor with the keyboard and saved with
# Enter, which moves on to the next file with the focus kept in the field, so the next title is
# typed and saved the same way. The trailers on disk are checked byte by byte.
# Usage: editor_test.sh <brindlex binary> <output folder>
source "$(dirname "$0")/lib.sh"

# a.mp3 with a tag (title "Song", artist "Band", track 1, no genre), b.mp3 without one.
MUSIC=$WORK/music
mkdir -p "$MUSIC"
tone_mp3 "$WORK/audio.mp3"
AUDIO_SIZE=$(stat -c %s "$WORK/audio.mp3")
cp "$WORK/audio.mp3" "$MUSIC/a.mp3"
cp "$WORK/audio.mp3" "$MUSIC/b.mp3"
add_trailer "$MUSIC/a.mp3" Song Band

# The window at a known size, on the page with the single-file editor.
cat >"$SETTINGS" <<EOT
[Settings]
Window=40,30,597,534
LastDir=$MUSIC
ActiveTab=1
EOT

start_brindlex

# A field of a file's trailer (offset, width; NUL bytes dropped), its last bytes, its size.
field() { tail -c $((128 - $2)) "$1" | head -c "$3" | tr -d '\0'; }
last_bytes() { tail -c "$2" "$1" | od -An -tu1 | xargs; }
size() { stat -c %s "$1"; }
title_is() { [[ $(field "$1" 3 30) == "$2" ]]; }
wait_for_title() { # the save is a few milliseconds of work; a loaded machine gets 60 s
    local deadline=$((SECONDS + 60))
    while ((SECONDS < deadline)); do
        title_is "$1" "$2" && return 0
        sleep 0.05
    done
    fail "$(basename "$1") did not get the title '$2': it has '$(field "$1" 3 30)'"
}

# A click into the editor's title field (right half of the page under the menu bar, first row),
# then keys only.
# The X server queues the click before the keys, so the keys reach the field it focused.
xdotool mousemove --window "$WINDOW" 440 78 click 1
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
xdotool type --delay 30 "Second"
xdotool key --clearmodifiers Return
wait_for_title "$MUSIC/b.mp3" "Second"
[[ $(size "$MUSIC/b.mp3") -eq $((AUDIO_SIZE + 128)) ]] || fail "b.mp3 is $(size "$MUSIC/b.mp3") bytes"
[[ $(last_bytes "$MUSIC/b.mp3" 2) == "0 255" ]] || fail "b.mp3's track and genre are $(last_bytes "$MUSIC/b.mp3" 2)"
title_is "$MUSIC/a.mp3" "Typed Title" || fail "a.mp3 was written again"
screenshot editor

close_brindlex
echo "PASS: two titles typed and saved with Enter, one file after the other; screenshot in $OUT"
