#!/usr/bin/env bash
# The window takes input while it scans a folder of 10,000 files: the folder's path is typed into
# the path box with Enter and, right behind it, three more characters. The real window's
# accessibility events (AT-SPI) must show those characters arriving in the box before the file
# grid comes back at the end of the scan. The program sends its events in the order it does its
# work, so the order seen does not depend on how loaded the machine is.
# Usage: responsive_scan_test.sh <brindlex binary> <output folder>
source "$(dirname "$0")/lib.sh"

for tool in dbus-launch /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || fail "missing $tool: run ./scripts/setup test"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "missing python3-pyatspi: run ./scripts/setup test"

# 10,000 hard links of one small tagged file.
MUSIC=$WORK/big
mkdir -p "$MUSIC"
tone_mp3 "$WORK/one.mp3"
add_trailer "$WORK/one.mp3" Song Band
/usr/bin/python3 -c '
import os, sys
for i in range(10000):
    os.link(sys.argv[1], os.path.join(sys.argv[2], "track %05d.mp3" % i))
' "$WORK/one.mp3" "$MUSIC"

# A session bus of this test's own; the accessibility bus and its registry start on demand.
eval "$(dbus-launch --sh-syntax)"
WATCHER=
stop_all() {
    [[ -n $WATCHER ]] && kill "$WATCHER" 2>/dev/null || true
    kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    cleanup
}
trap stop_all EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The program starts in a folder without MP3 files: the grid is hidden until a scan finds some.
printf '[Settings]\nLastDir=%s\n' "$HOME" >"$SETTINGS"
start_brindlex

# The watcher gives the path box the focus and prints "ready"; then "typed" when a "%" reaches
# the box and "shown" when the file grid becomes visible (where it stops).
cat >"$WORK/watch.py" <<'EOT'
import sys
import time
import pyatspi

START_FOLDER = sys.argv[1] # the path box names the folder it shows

# The window's objects, not the rows of its tables, trees and lists.
def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        if child.getRole() not in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST):
            yield from descendants(child)

def path_box():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Brindlex" and app.childCount > 0:
            for node in descendants(app):
                if node.getRole() == pyatspi.ROLE_COMBO_BOX and node.name == START_FOLDER:
                    return next((n for n in descendants(node) if n.getRole() == pyatspi.ROLE_TEXT), None)
    return None

def on_insert(event):
    if "%" in str(event.any_data or ""):
        print("typed", flush=True)

def on_showing(event):
    if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_TABLE and event.source.name == "Files":
        print("shown", flush=True)
        pyatspi.Registry.stop()

deadline = time.time() + 120
box = path_box()
while box is None and time.time() < deadline:
    time.sleep(0.1)
    box = path_box()
if box is None:
    seen = [(n.getRoleName(), n.name) for a in pyatspi.Registry.getDesktop(0) if a for n in descendants(a) if n.getRole() in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT)]
    raise SystemExit(f"the path box is not among the window's accessible objects: {seen}")
pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")
pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
box.queryComponent().grabFocus()
print("ready", flush=True)
pyatspi.Registry.start()
EOT
/usr/bin/python3 "$WORK/watch.py" "$HOME" >"$WORK/events" 2>"$WORK/watcher.log" &
WATCHER=$!
deadline=$((SECONDS + 120))
until grep -q ready "$WORK/events" 2>/dev/null; do
    kill -0 "$WATCHER" 2>/dev/null || fail "the AT-SPI watcher ended: $(cat "$WORK/watcher.log")"
    ((SECONDS < deadline + 30)) || fail "the AT-SPI watcher did not start within 150 s"
    sleep 0.05
done

# The path replaces the box's text; Enter starts the scan and the "%" keys follow at once.
xdotool key ctrl+a type --delay 1 "$MUSIC"
xdotool key Return type --delay 1 '%%%'
timeout 240 tail --pid="$WATCHER" -f /dev/null || fail "the grid did not come back within 240 s: $(cat "$WORK/watcher.log")"
WATCHER=
EVENTS=$(tr '\n' ' ' <"$WORK/events")
[[ $EVENTS == "ready typed"*"shown "* ]] || fail "events in this order: $EVENTS(the typed keys must come before the grid)"
close_brindlex
echo "PASS: the keys reached the path box during the scan of 10,000 files ($EVENTS)"
