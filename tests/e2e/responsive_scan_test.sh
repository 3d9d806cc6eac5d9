#!/usr/bin/env bash
# The window takes input while it scans a folder of 10,000 files. A gate preloaded into the
# window (scan_gate.c, BRINDLEX_SCAN_GATE) holds the scan at the file in the middle until the test
# lets it go, so everything below "held" happens during the scan whatever the machine's load.
# While it is held, the page is switched with Ctrl+Tab and a text is typed into the path box and
# selected; the window must hand that text back as the X primary selection. xclip's request is
# answered by the window's own event loop, and the keys before it are handled in order, so the
# text coming back shows that the GUI thread took the keys while the scan stood still. Then the
# gate opens and the scan must end with every file in the grid.
#
# The gate also makes the ring set-up fail, so the scan reads each file by openat: this is the
# end-to-end test of the scan's way on systems without io_uring.
# Usage: responsive_scan_test.sh <brindlex binary> <output folder>
source "$(dirname "$0")/lib.sh"

GATE=${BRINDLEX_SCAN_GATE:-}
[[ -f $GATE ]] || fail "BRINDLEX_SCAN_GATE names no gate library ('$GATE'); ctest sets it"
command -v xclip >/dev/null || fail "missing xclip: run ./scripts/setup test"

# m00000.mp3 ... m09999.mp3: an MPEG frame header and a trailer with the title "Title NNNNN".
MUSIC=$WORK/big
mkdir -p "$MUSIC"
/usr/bin/python3 - "$MUSIC" <<'EOT'
import os, sys
body = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)
for i in range(10000):
    title = b"Title %05d" % i
    trailer = b"TAG" + title.ljust(30, b"\0") + b"Band".ljust(30, b"\0") + bytes(62) + b"\0\x01\xff"
    with open(os.path.join(sys.argv[1], "m%05d.mp3" % i), "wb") as f:
        f.write(body + trailer)
EOT
REACHED=$WORK/gate-reached
RELEASE=$WORK/gate-release

# The window at a known size on the name page, in a folder without MP3 files.
cat >"$SETTINGS" <<EOT
[Settings]
Window=40,30,597,534
LastDir=$HOME
ActiveTab=0
EOT

# A held scan must not keep the program from being ended.
trap 'touch "$RELEASE"; cleanup' EXIT
BRINDLEX_ENV=(LD_PRELOAD="$GATE" BRINDLEX_TEST_GATE_NAME=m05000.mp3 BRINDLEX_TEST_GATE_REACHED="$REACHED"
              BRINDLEX_TEST_GATE_RELEASE="$RELEASE")
start_brindlex

# wait_until WHAT COMMAND...: a loaded machine gets 120 s; the program must stay alive meanwhile.
wait_until() {
    local what=$1 deadline=$((SECONDS + 120))
    shift
    until "$@"; do
        kill -0 "$APP_PID" 2>/dev/null || fail "brindlex ended before $what"
        ((SECONDS < deadline)) || fail "no $what within 120 s"
        sleep 0.05
    done
}
# The window's primary selection is TEXT; a window that does not answer gives nothing.
selection_is() { [[ $(timeout 10 xclip -o -selection primary 2>/dev/null) == "$1" ]]; }
click() { xdotool mousemove --window "$WINDOW" "$1" "$2" click 1; }
# The single-file editor (on the second page) shows TITLE: its title field's text, selected.
shown_title_is() {
    click 450 77
    xdotool key --clearmodifiers ctrl+a
    selection_is "$1"
}
# Type-ahead in the grid's name column goes to the file NAME, whose title the editor then shows.
# A try that fails waits for the grid to forget its typed prefix before the next.
row_shows() {
    click 300 297
    xdotool type --delay 20 "$1"
    shown_title_is "$2" && return 0
    sleep 1
    return 1
}

# The folder's path typed into the path box, Enter: the scan starts and stops at m05000.mp3.
PATH_BOX=(90 277)
click "${PATH_BOX[@]}"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$MUSIC"
xdotool key --clearmodifiers Return
wait_until "held scan (the gate was not reached)" test -e "$REACHED"

# Held: Ctrl+Tab from the protected-words box on the name page goes to the second page; then a
# text replaces the path box's and is selected with Shift+Home.
click 455 180
xdotool key --clearmodifiers ctrl+Tab
TEXT="typed during the scan"
click "${PATH_BOX[@]}"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$TEXT"
xdotool key --clearmodifiers shift+Home
wait_until "answer '$TEXT' from the path box while the scan was held" selection_is "$TEXT"
screenshot held

# Released: the scan ends and shows the first file; the last file and the one the scan was held
# at have their rows.
touch "$RELEASE"
wait_until "first file shown after the scan" shown_title_is "Title 00000"
click 300 297
xdotool key --clearmodifiers ctrl+End
wait_until "last row (m09999.mp3)" shown_title_is "Title 09999"
wait_until "row of m05000.mp3" row_shows m05000 "Title 05000"
screenshot scanned

close_brindlex
value() { sed -n "s/^$1=//p" "$SETTINGS"; }
[[ $(value LastDir) == "$MUSIC" ]] || fail "LastDir is '$(value LastDir)'"
[[ $(value ActiveTab) == 1 ]] || fail "ActiveTab is '$(value ActiveTab)': Ctrl+Tab during the scan did not switch the page"
echo "PASS: typing and Ctrl+Tab answered while the scan of 10,000 files was held; all rows came after it"
