#!/usr/bin/env bash
# The window program's command line: a folder argument wins over the last folder and joins the
# folder history; a file argument opens its folder; the window carries the program's icon; a bad
# option is a usage error.
# Usage: arguments_test.sh <brindlex binary> <output folder>
source "$(dirname "$0")/lib.sh"

OLD=$WORK/old
NEW="$WORK/new music"
mkdir -p "$OLD" "$NEW"
tone_mp3 "$NEW/track.mp3"

cat >"$SETTINGS" <<EOT
[Settings]
LastDir=$OLD
D0=$OLD
EOT
value() { sed -n "s/^$1=//p" "$SETTINGS"; }

# A usage error ends the program before any window shows. The window manager connects first: it
# stays connected, so the X server does not reset when this short-lived client leaves.
start_window_manager
status=0
"$BRINDLEX" --bogus >/dev/null 2>"$WORK/usage.err" || status=$?
[[ $status -eq 2 ]] || fail "--bogus ended with status $status"
[[ $(head -n1 "$WORK/usage.err") == "brindlex: Unknown option 'bogus'." ]] || fail "--bogus said: $(cat "$WORK/usage.err")"

start_brindlex "$NEW"
xprop -id "$WINDOW" _NET_WM_ICON >"$WORK/icon.txt"
grep -q '^_NET_WM_ICON(CARDINAL) = ' "$WORK/icon.txt" || fail "the window has no icon: $(head -c 200 "$WORK/icon.txt")"
close_brindlex
[[ $(value LastDir) == "$NEW" ]] || fail "LastDir after a folder argument is '$(value LastDir)'"
[[ $(value D0) == "$NEW" && $(value D1) == "$OLD" ]] || fail "history after a folder argument: '$(value D0)', '$(value D1)'"

start_brindlex "$OLD"
close_brindlex
[[ $(value LastDir) == "$OLD" && $(value D0) == "$OLD" && $(value D1) == "$NEW" ]] ||
    fail "after reopening the old folder: LastDir '$(value LastDir)', D0 '$(value D0)', D1 '$(value D1)'"

# A file argument, given by a relative path, opens its folder.
cd "$OLD"
start_brindlex ../"new music/track.mp3"
close_brindlex
[[ $(value LastDir) == "$NEW" && $(value D0) == "$NEW" ]] || fail "after a file argument: LastDir '$(value LastDir)', D0 '$(value D0)'"
echo "PASS: folder and file arguments, window icon, usage error"
