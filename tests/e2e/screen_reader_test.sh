#!/usr/bin/env bash
# The window through a screen reader's eyes: the real brindlex under Xvfb with openbox, on a
# private D-Bus session bus with the AT-SPI registry, driven by screen_reader_test.py with
# accessible actions, selections and texts only. Rename flow: the folder is chosen in the tree,
# one file's check box unmarked, a pattern radio toggled, a proposed name read and "Rename files"
# pressed; the names on disk are checked. Editor flow: a row is selected through the table, a
# title set through the editable text and saved; the tag on disk and the announced next file are
# checked. Named controls: the page tabs, the genre box, the file area, the tree's column. History:
# the older command selected through the list's table is undone, the newer one stays.
# Usage: screen_reader_test.sh <brindlex binary> <output folder>
source "$(dirname "$0")/lib.sh"

for tool in dbus-launch /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || fail "missing $tool: run ./scripts/setup test"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "missing python3-pyatspi: run ./scripts/setup test"

# A session bus of this test's own; the accessibility bus and its registry start on demand.
eval "$(dbus-launch --sh-syntax)"
DRIVER_PID=
stop_all() {
    [[ -n $DRIVER_PID ]] && kill "$DRIVER_PID" 2>/dev/null || true
    kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    cleanup
}
trap stop_all EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

MUSIC=$HOME/music
mkdir -p "$MUSIC"
tone_mp3 "$WORK/audio.mp3"
for file in a b c; do cp "$WORK/audio.mp3" "$MUSIC/$file.mp3"; done
add_trailer "$MUSIC/a.mp3" Song Band
add_trailer "$MUSIC/b.mp3" Other Group
add_trailer "$MUSIC/c.mp3" Third Trio

# No folder is open at the start; the page with the pattern choice is shown.
cat >"$SETTINGS" <<EOT
[Settings]
Window=40,30,597,534
ActiveTab=0
EOT

# The driver listens first; then the window starts and the driver finds it.
timeout 900 /usr/bin/python3 "$(dirname "$0")/screen_reader_test.py" "$MUSIC" "$WORK/listening" &
DRIVER_PID=$!
deadline=$((SECONDS + 120))
until [[ -e $WORK/listening ]]; do
    kill -0 "$DRIVER_PID" 2>/dev/null || fail "the driver ended before it listened"
    ((SECONDS < deadline)) || fail "the driver did not listen within 120 s"
    sleep 0.05
done
LANGUAGE=en start_brindlex # the driver looks for the English names and texts
status=0
wait "$DRIVER_PID" || status=$?
DRIVER_PID=
((status == 0)) || fail "the screen reader's flows failed"
screenshot screen_reader

close_brindlex
echo "PASS: renamed and edited through AT-SPI alone; screenshot in $OUT"
