# Shared steps of the end-to-end tests: sourced by each *_test.sh with its arguments
# (<brindlex binary> <output folder>). It re-runs the test inside a private X server, makes a
# work folder with its own HOME and settings folder, and offers starting, finding, capturing and
# closing the real window.
set -euo pipefail

BRINDLEX=$(realpath "$1")
OUT=$2
mkdir -p "$OUT"
OUT=$(realpath "$OUT")

if [[ -z ${BRINDLEX_E2E_INSIDE:-} ]]; then
    for tool in xvfb-run openbox xdotool xwd xwininfo xprop xdpyinfo sox lame ffmpeg; do
        command -v "$tool" >/dev/null || { echo "missing $tool: run ./scripts/setup" >&2; exit 1; }
    done
    # A private X server; the search for a free display starts at a random number, so test runs
    # that start at the same moment do not race for one. -noreset: by default the server resets
    # whenever its last client disconnects, and a client that connects during that reset (the
    # window manager right after a readiness probe, say) is refused.
    exec env BRINDLEX_E2E_INSIDE=1 xvfb-run -a -n $((200 + RANDOM % 600)) -e "$OUT/xvfb.log" \
        -s "-screen 0 ${BRINDLEX_E2E_SCREEN:-1024x768x24} -noreset" bash "$0" "$BRINDLEX" "$OUT"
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

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_STATE_HOME=$WORK/state XDG_RUNTIME_DIR=$WORK/runtime
# The window in Polish, whose catalogue gives the designed texts the tests look for; a test may
# start it in another language with LANGUAGE=... start_brindlex.
export LANGUAGE=pl
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/brindlex"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM # the real X11 window, not the offscreen one of the other tests
SETTINGS=$XDG_CONFIG_HOME/brindlex/brindlex.ini

# Set BRINDLEX_E2E_SCREEN (WIDTHxHEIGHTxDEPTH, default 1024x768x24) before sourcing this file for
# another screen size.

# screenshot NAME: the whole screen as $OUT/NAME.png.
screenshot() {
    xwd -root -silent >"$WORK/screen.xwd" || return 0
    ffmpeg -loglevel error -y -i "$WORK/screen.xwd" "$OUT/$1.png" 2>/dev/null || cp "$WORK/screen.xwd" "$OUT/$1.xwd"
}

# window_screenshot NAME: the window's inside (without the window manager's frame) as
# $OUT/NAME.png; NAME may name a sub-folder.
window_screenshot() {
    mkdir -p "$(dirname "$OUT/$1")"
    xwd -id "$WINDOW" -silent >"$WORK/window.xwd" || fail "cannot capture window $WINDOW"
    ffmpeg -loglevel error -y -i "$WORK/window.xwd" "$OUT/$1.png" || fail "cannot convert the capture of $1"
}

# client_position: the window's inside's top-left corner on the screen, as "X,Y".
client_position() {
    xwininfo -id "$WINDOW" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                                  END { print x "," y }'
}

# frame_extents: the window manager's frame around the window, as "LEFT,RIGHT,TOP,BOTTOM".
frame_extents() {
    xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed -n 's/^.*= *//p' | tr -d ' '
}

fail() {
    echo "FAIL: $*" >&2
    screenshot failure
    [[ -f $SETTINGS ]] && { echo "--- settings file:" >&2; cat "$SETTINGS" >&2; }
    [[ -f $WORK/app.log ]] && { echo "--- brindlex output:" >&2; cat "$WORK/app.log" >&2; }
    exit 1
}

# tone_mp3 FILE: one second of real MPEG audio (lame, 32 kbps, 22050 Hz, mono).
tone_mp3() {
    sox -n -r 22050 -c 1 -b 16 "$WORK/tone.wav" synth 1 sine 440 2>/dev/null
    lame --quiet -b 32 "$WORK/tone.wav" "$1"
}

# add_trailer FILE TITLE ARTIST: appends an ID3v1 trailer with track 1 and no genre.
add_trailer() {
    printf 'TAG%-30s%-30s%-30s%-4s%-28s\0\001\377' "$2" "$3" "" "" "" | head -c 128 >>"$1"
}

# wm_ready: true once a window manager has announced itself on the root window (the property
# stays, so it cannot be missed).
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_window_manager: waits until the X server answers, starts openbox once and waits until it
# manages windows (a window mapped before that may be left unmanaged, and cannot be activated).
start_window_manager() {
    [[ -n $WM_PID ]] && return
    local deadline=$((SECONDS + 120))
    until xdpyinfo >/dev/null 2>&1; do
        ((SECONDS < deadline)) || fail "the X server $DISPLAY does not answer: $(cat "$OUT/xvfb.log" 2>/dev/null)"
        sleep 0.05
    done
    openbox >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    deadline=$((SECONDS + 120))
    until wm_ready; do
        kill -0 "$WM_PID" 2>/dev/null || fail "openbox ended before it managed the screen: $(cat "$WORK/openbox.log")"
        ((SECONDS < deadline)) || fail "openbox did not announce itself within 120 s"
        sleep 0.05
    done
}

# Variables (NAME=VALUE) that start_brindlex sets for the program only, not for the tools the
# test runs beside it.
BRINDLEX_ENV=()

# start_brindlex [ARG...]: starts the window manager, then the program with the arguments, and
# sets WINDOW to its window. The program writes its window's id to BRINDLEX_READY_FILE once the
# window is painted (its first folder may still be being scanned); then the window is activated
# and checked to be mapped.
start_brindlex() {
    start_window_manager
    local ready=$WORK/ready
    rm -f "$ready"
    env "${BRINDLEX_ENV[@]}" BRINDLEX_READY_FILE="$ready" "$BRINDLEX" "$@" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    local deadline=$((SECONDS + 120))
    until [[ -s $ready ]]; do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            local status=0
            wait "$APP_PID" || status=$?
            APP_PID=
            fail "brindlex ended with status $status before its window appeared"
        fi
        ((SECONDS < deadline)) ||
            fail "the window did not report ready within 120 s; windows: $(xwininfo -root -tree | grep '"Brindlex' | tr '\n' ' '); $(for w in $(xdotool search --name '^Brindlex'); do xwininfo -id "$w" | grep -E 'Map State|geometry'; done | tr '\n' ' ')"
        sleep 0.05
    done
    WINDOW=$(<"$ready")
    timeout 60 xdotool windowactivate --sync "$WINDOW" || fail "window $WINDOW could not be activated"
    [[ $(xwininfo -id "$WINDOW" | sed -n 's/^ *Map State: //p') == IsViewable ]] || fail "window $WINDOW is not viewable"
}

# close_brindlex: Alt+F4 through the window manager, as a user closes it; the program must end
# by itself with status 0. The keys go to whichever window is active, so they are sent only once the
# window manager names this window active, and again (with the window activated again) while the
# program runs: on a busy machine an activation can land after the keys.
close_brindlex() {
    local deadline=$((SECONDS + 180)) next_try=0
    while kill -0 "$APP_PID" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the program did not end within 180 s of Alt+F4"
        if ((SECONDS >= next_try)); then
            timeout 60 xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
            if [[ $(xdotool getactivewindow 2>/dev/null) == "$WINDOW" ]]; then
                xdotool key --clearmodifiers alt+F4
                next_try=$((SECONDS + 20))
            fi
        fi
        sleep 0.1
    done
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    [[ $status -eq 0 ]] || fail "the program ended with status $status"
}
