#!/bin/sh
# Runs a test program on a private X server (Xvfb) under openbox, a window
# manager that draws a title bar. Where either cannot start, it says why in
# GoogleTest's skip words and succeeds, so CTest reports the test skipped.
skip() {
    echo "[  SKIPPED ] $*"
    exit 0
}
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed"
command -v openbox >/dev/null 2>&1 || skip "openbox is not installed"
command -v xprop >/dev/null 2>&1 || skip "xprop is not installed"

work=$(mktemp -d) || skip "no temporary folder"
xvfb= wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# -displayfd picks a free display, so runs in parallel do not collide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
last_words() {
    words=$(tail -n 1 "$1")
    echo "${words:-it said nothing}"
}
[ -s "$work/display" ] || skip "Xvfb did not start: $(last_words "$work/xvfb.log")"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# The user's own openbox settings must not change the frame.
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    skip "openbox did not start: $(last_words "$work/openbox.log")"

QT_QPA_PLATFORM=xcb "$@"
status=$?
exit "$status"
