#!/usr/bin/env bash
# The window keeps its place across restarts under a real window manager: started at a saved
# place, moved by the window manager, closed and started again several times, its inside and its
# frame come back exactly where they were, and the saved place does not creep. A place saved off
# every screen is pulled back so that the window, frame and all, lies on the screen.
# Usage: window_position_test.sh <brindlex binary> <output folder>
source "$(dirname "$0")/lib.sh"

saved_window() { sed -n 's/^Window=//p' "$SETTINGS"; }

# The frame's extents once the window manager has set them on the window.
wait_for_frame_extents() {
    local deadline=$((SECONDS + 60)) extents
    while ((SECONDS < deadline)); do
        extents=$(frame_extents)
        [[ $extents =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] && { echo "$extents"; return; }
        sleep 0.05
    done
    fail "the window manager set no frame extents on window $WINDOW"
}

printf '[Settings]\nWindow=100,50,597,534\n' >"$SETTINGS"
start_brindlex
[[ $(client_position) == 100,50 ]] || fail "started at $(client_position), saved at 100,50"
EXTENTS=$(wait_for_frame_extents)
IFS=, read -r LEFT RIGHT TOP BOTTOM <<<"$EXTENTS"
((TOP > 0)) || fail "openbox gave the window no title bar ($EXTENTS): the test would not see a creep"

# Moved as a user moves it (the window manager moves the frame), then closed.
timeout 60 xdotool windowmove --sync "$WINDOW" 230 170 || fail "window $WINDOW could not be moved"
MOVED=$(client_position)
[[ $MOVED != 100,50 ]] || fail "the window did not move"
close_brindlex
[[ $(saved_window) == "$MOVED,597,534" ]] || fail "moved to $MOVED, saved as $(saved_window)"

for run in 1 2 3; do
    start_brindlex
    [[ $(client_position) == "$MOVED" ]] || fail "start $run: the window is at $(client_position), it was at $MOVED"
    [[ $(wait_for_frame_extents) == "$EXTENTS" ]] || fail "start $run: the frame changed: $(frame_extents)"
    close_brindlex
    [[ $(saved_window) == "$MOVED,597,534" ]] || fail "start $run: saved as $(saved_window), it was at $MOVED"
done

# A place off every screen: the window comes up whole on the screen, frame included.
printf '[Settings]\nWindow=3000,2000,597,534\n' >"$SETTINGS"
start_brindlex
read -r SCREEN_W SCREEN_H < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
IFS=, read -r X Y <<<"$(client_position)"
IFS=, read -r LEFT RIGHT TOP BOTTOM <<<"$(wait_for_frame_extents)"
((X - LEFT >= 0 && Y - TOP >= 0 && X + 597 + RIGHT <= SCREEN_W && Y + 534 + BOTTOM <= SCREEN_H)) ||
    fail "saved off the screen, the window came up at $X,$Y (frame $LEFT,$RIGHT,$TOP,$BOTTOM) on ${SCREEN_W}x$SCREEN_H"
window_screenshot pulled_back
close_brindlex
[[ $(saved_window) == "$X,$Y,597,534" ]] || fail "pulled back to $X,$Y, saved as $(saved_window)"
echo "PASS: the window came back at $MOVED three times; a place off the screen was pulled back to $X,$Y"
