#!/bin/sh
# Takes a screenshot of the main window's Setup page on a virtual X display.
#   scripts/screenshot-window.sh OUTPUT.png [path/to/tolvenka]
# Without the program's path it takes build/bin/tolvenka, else the one on PATH.
# The program runs from a temporary copy of its directory, so it starts with
# the default settings and its tolvenka.ini is thrown away afterwards.
set -eu

out=${1:?usage: screenshot-window.sh OUTPUT.png [tolvenka]}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${2:-}
if [ -z "$program" ]; then
    if [ -x "$here/build/bin/tolvenka" ]; then
        program=$here/build/bin/tolvenka
    else
        program=$(command -v tolvenka || true)
    fi
fi
[ -n "$program" ] && [ -x "$program" ] || { echo "tolvenka program not found" >&2; exit 1; }
case $out in /*) ;; *) out=$(pwd)/$out ;; esac

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvenka-shot-XXXXXX")
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM

cp "$program" "$work/tolvenka"

# A free display number.
display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 800x560x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done

DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$work/tolvenka" >"$work/app.log" 2>&1 &
app_pid=$!
sleep "${SCREENSHOT_DELAY:-3}"
if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "tolvenka ended early:" >&2
    cat "$work/app.log" >&2
    exit 1
fi

# Without a window manager the window sits alone on the black screen.
DISPLAY=":$display" import -window root -trim +repage "$out"
echo "$out"
