#!/usr/bin/env bash
# Screenshots of the window's three pages at the start size and on a wide window, in English and
# in Polish, with a folder five levels down the home folder listed (so the folder tree shows deep,
# long names): $OUT/screenshots/<language>_<width>x<height>_<page>.png. Each is taken from a fresh
# start on that page, once the window has reported itself painted.
# Usage: window_screenshots_test.sh <brindlex binary> <output folder>
BRINDLEX_E2E_SCREEN=1280x1024x24 # room for a 1024 x 768 window and its frame
source "$(dirname "$0")/lib.sh"

MUSIC="$HOME/Music/Rock/Myslovitz/1999 - Miłość w czasach popkultury/CD 1"
mkdir -p "$MUSIC" "$HOME/Music/Jazz" "$HOME/Documents"
tone_mp3 "$WORK/tone.mp3"
cp "$WORK/tone.mp3" "$MUSIC/untagged.mp3"
cp "$WORK/tone.mp3" "$MUSIC/a.mp3"
add_trailer "$MUSIC/a.mp3" "Song" "Band"

PAGES=(names multi info)
SHOTS=0
for language in en pl; do
    for size in 597x534 1024x768; do
        for tab in 0 1 2; do
            printf '[Settings]\nWindow=40,40,%s\nLastDir=%s\nActiveTab=%d\n' "${size/x/,}" "$MUSIC" "$tab" >"$SETTINGS"
            LANGUAGE=$language start_brindlex
            geometry=$(xwininfo -id "$WINDOW" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
            [[ $geometry == "$size" ]] || fail "$language, page $tab: the window is $geometry, not $size"
            window_screenshot "screenshots/${language}_${size}_${PAGES[tab]}"
            close_brindlex
            SHOTS=$((SHOTS + 1))
        done
    done
done
echo "PASS: $SHOTS screenshots in $OUT/screenshots"
