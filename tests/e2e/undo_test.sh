#!/usr/bin/env bash
# Undo in the real brindlex under Xvfb with openbox: a title typed into the single-file editor
# and saved with Enter, then Ctrl+Z in the window; the file on disk is byte for byte as before,
# and Ctrl+Shift+Z saves the title again.
# Usage: undo_test.sh <brindlex binary> <output folder>
source "$(dirname "$0")/lib.sh"

MUSIC=$WORK/music
mkdir -p "$MUSIC"
tone_mp3 "$MUSIC/a.mp3"
cp "$MUSIC/a.mp3" "$MUSIC/b.mp3"
add_trailer "$MUSIC/a.mp3" Song Band
cp "$MUSIC/a.mp3" "$WORK/a.before"

cat >"$SETTINGS" <<EOT
[Settings]
Window=40,30,597,534
LastDir=$MUSIC
ActiveTab=1
EOT

start_brindlex

title() { tail -c 125 "$1" | head -c 30 | tr -d '\0'; }
# wait_until WHAT COMMAND...: the saves and the undo are milliseconds of work; a loaded machine
# gets 60 s.
wait_until() {
    local what=$1 deadline=$((SECONDS + 60))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || fail "$what: a.mp3's title is '$(title "$MUSIC/a.mp3")'"
        sleep 0.05
    done
}
title_is() { [[ $(title "$MUSIC/a.mp3") == "$1" ]]; }
as_before() { cmp -s "$MUSIC/a.mp3" "$WORK/a.before"; }

# A click into the editor's title field, the title typed and saved with Enter, which shows b.mp3
# with the field's text selected (nothing typed in it to take back).
xdotool mousemove --window "$WINDOW" 440 78 click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "Typed Title"
xdotool key --clearmodifiers Return
wait_until "the title was not saved" title_is "Typed Title"

xdotool key --clearmodifiers ctrl+z
wait_until "Ctrl+Z did not bring a.mp3 back byte for byte" as_before
screenshot undone

xdotool key --clearmodifiers ctrl+shift+z
wait_until "Ctrl+Shift+Z did not save the title again" title_is "Typed Title"
[[ $(stat -c %s "$MUSIC/a.mp3") -eq $(stat -c %s "$WORK/a.before") ]] || fail "a.mp3 changed its size"

close_brindlex
echo "PASS: a saved title undone with Ctrl+Z and redone with Ctrl+Shift+Z in the real window; screenshot in $OUT"
