#!/usr/bin/env bash
# Runs a command on a private headless X server that Qt (xcb) sees as two screens:
#   "Interna"   1280x800  at 0,0     (primary)
#   "Proyector" 1920x1080 at 1280,0
# TWO_SCREENS_THIRD=1 adds "Lateral" 1280x1024 at 3200,0.
# TWO_SCREENS_WM: unset = start openbox when installed, "none" = no window
# manager, anything else = that command. Without a window manager Qt cannot
# make a window full screen (nothing resizes it).
#
# Usage: with-two-screens.sh COMMAND [ARGS...]
# Exits with COMMAND's status, or 125 when the display could not be set up.
#
# How: one wide Xvfb screen cut into RandR 1.5 monitors with xrandr
# --setmonitor; Qt 6 builds one QScreen per monitor. Xvfb's "+xinerama" with
# several -screen options still gives Qt a single screen.
# Needs: xvfb, x11-xserver-utils (xrandr); optionally openbox, x11-utils (xprop).
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 125
fi
for tool in Xvfb xrandr; do
    if ! command -v "$tool" >/dev/null; then
        echo "with-two-screens: $tool is missing (apt-get install xvfb x11-xserver-utils)" >&2
        exit 125
    fi
done

# name width height x y
monitors=("Interna 1280 800 0 0" "Proyector 1920 1080 1280 0")
if [ "${TWO_SCREENS_THIRD:-0}" = 1 ]; then
    monitors+=("Lateral 1280 1024 3200 0")
fi
root_w=0
root_h=0
for m in "${monitors[@]}"; do
    read -r _ w h x y <<<"$m"
    (( x + w > root_w )) && root_w=$((x + w))
    (( y + h > root_h )) && root_h=$((y + h))
done

workdir=$(mktemp -d /tmp/with-two-screens.XXXXXX)
xvfb_pid=""
wm_pid=""
cmd_pid=""
display=""

stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# shellcheck disable=SC2317 # called from the EXIT trap
cleanup() {
    stop_pid "$cmd_pid"
    stop_pid "$wm_pid"
    stop_pid "$xvfb_pid"
    # A killed server leaves its lock and socket; remove them only if they are ours.
    if [ -n "$display" ] && [ -n "$xvfb_pid" ] &&
        [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$display-lock")" = "$xvfb_pid" ]; then
        rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Another run may take the same display between the lock check and the
# server's start: then that server fails and the next number is tried.
for n in 90 91 92 93 94 95 96 97 98 99; do
    [ -e "/tmp/.X$n-lock" ] && continue
    # -noreset: the server would otherwise reset when its last client leaves,
    # dropping the monitors defined below.
    Xvfb ":$n" -screen 0 "${root_w}x${root_h}x24" -nolisten tcp -noreset \
        >"$workdir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display=$n
    for _ in $(seq 100); do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        xrandr -display ":$n" >/dev/null 2>&1 && break 2
        sleep 0.1
    done
    stop_pid "$xvfb_pid"
    xvfb_pid=""
    display=""
done
if [ -z "$display" ]; then
    echo "with-two-screens: no X server could start on :90-:99" >&2
    cat "$workdir/xvfb.log" >&2 2>/dev/null
    exit 125
fi
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb

# The first monitor takes Xvfb's only output, otherwise the server adds an
# automatic monitor covering the whole root window and Qt shows it as a screen.
output=$(xrandr | awk '$2 == "connected" { print $1; exit }')
first=1
for m in "${monitors[@]}"; do
    read -r name w h x y <<<"$m"
    # Physical size for 96 dpi, so Qt's DPI stays sane.
    geometry="$w/$(( (w * 254 + 480) / 960 ))x$h/$(( (h * 254 + 480) / 960 ))+$x+$y"
    if [ $first = 1 ]; then
        xrandr --setmonitor "*$name" "$geometry" "${output:-none}" >/dev/null
    else
        xrandr --setmonitor "$name" "$geometry" none >/dev/null
    fi
    first=0
done
if [ "$(xrandr --listmonitors | head -n 1)" != "Monitors: ${#monitors[@]}" ]; then
    echo "with-two-screens: the monitors could not be set up:" >&2
    xrandr --listmonitors >&2
    exit 125
fi

wm=${TWO_SCREENS_WM-}
if [ -z "$wm" ] && command -v openbox >/dev/null; then
    wm=openbox
fi
if [ -n "$wm" ] && [ "$wm" != none ]; then
    if [ "$wm" = openbox ]; then
        wm_cmd=(openbox --sm-disable)
    else
        read -r -a wm_cmd <<<"$wm"
    fi
    "${wm_cmd[@]}" >"$workdir/wm.log" 2>&1 &
    wm_pid=$!
    # An EWMH window manager announces itself on the root window once it manages windows.
    ready=0
    for _ in $(seq 100); do
        if ! kill -0 "$wm_pid" 2>/dev/null; then
            echo "with-two-screens: window manager '$wm' exited:" >&2
            cat "$workdir/wm.log" >&2
            exit 125
        fi
        if ! command -v xprop >/dev/null; then
            sleep 1
            ready=1
            break
        fi
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            ready=1
            break
        fi
        sleep 0.1
    done
    if [ $ready = 0 ]; then
        echo "with-two-screens: window manager '$wm' did not start" >&2
        exit 125
    fi
fi

# In the background so a signal reaches the traps at once; <&0 keeps stdin,
# which a background command would otherwise lose.
"$@" <&0 &
cmd_pid=$!
wait "$cmd_pid"
status=$?
cmd_pid=""
exit "$status"
