#!/bin/sh
# The real `tarvo /c` on a real X server under openbox, checked from outside.
# Usage: config_on_x.sh TARVO WORKDIR
# Checks: the configuration dialog is a window of the desktop of its own, at the
# dialog's size (292 x 261 pixels, its template in the font's base units, with
# the platform's frame and caption), twice that at TARVO_SCALE=2, and nothing
# covers the rest of the desktop; dragging the caption moves it, and a click on
# Cancel where it went ends the program; Esc ends the program
# with exit code 1, and so does the window manager's close request.
set -u
TARVO=$1
WORK=$2
. "$(dirname "$0")/x_helpers.sh"
note() { echo "configuration display test: $*"; }
begin_test
start_xvfb
start_openbox
export TARVO_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"

# Starts `tarvo /c` and waits for its dialog; sets TARVO_PID and DIALOG.
start() {
  TARVO_SCALE=$1 "$TARVO" /c >"$WORK/stdout" 2>"$WORK/stderr" &
  TARVO_PID=$!
  PIDS="$PIDS $TARVO_PID"
  DIALOG=""
  i=0
  while [ -z "$DIALOG" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "no window \"Tarvolin screensaver\" appeared"
    sleep 0.1
    DIALOG=$(xdotool search --onlyvisible --name '^Tarvolin screensaver$' 2>/dev/null | head -n 1)
  done
}

# Waits up to two seconds for the program to end; sets CODE.
# Waits two seconds for tarvo /c to end after what $1 names; sets CODE.
tarvo_ends() { wait_end "$TARVO_PID" 20 || fail "tarvo /c did not end after $1"; }

size_of() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

start 1
size=$(size_of "$DIALOG")
[ "$size" = 292x261 ] || fail "the dialog's window is $size, not 292x261"
# Nothing of ours covers the desktop: every other visible window of the
# program is gone or tiny.
for w in $(xdotool search --onlyvisible --pid "$TARVO_PID" 2>/dev/null); do
  [ "$w" = "$DIALOG" ] && continue
  s=$(size_of "$w")
  fail "another window of the program is visible: $s"
done
note "the dialog is a desktop window of its own at $size"
# Dragging our caption moves the desktop window.
pos_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x " " y}'
}
set -- $(pos_of "$DIALOG")
X0=$1 Y0=$2
# (The pauses pace the drag as a hand does; the end is polled for.)
xdotool mousemove $((X0 + 150)) $((Y0 + 10)) mousedown 1
sleep 0.2
xdotool mousemove $((X0 + 180)) $((Y0 + 30))
sleep 0.2
xdotool mousemove $((X0 + 210)) $((Y0 + 50)) mouseup 1
moved() { [ "$(pos_of "$DIALOG")" = "$((X0 + 60)) $((Y0 + 40))" ]; }
wait_for 50 moved || fail "dragging the caption by (60, 40) moved the dialog from ($X0, $Y0) to ($(pos_of "$DIALOG"))"
note "dragging the caption by (60, 40) moves it"
# A click on Cancel where it now is ends the run.
# Cancel (116, 28, 67 x 16 dialog units) has its middle at (228, 81) in the window.
xdotool mousemove $((X0 + 60 + 228)) $((Y0 + 40 + 81)) click 1
tarvo_ends "a click on Cancel"
[ "$CODE" = 1 ] || fail "Cancel ended tarvo /c with exit code $CODE, not 1"
note "a click on the moved Cancel ends it with exit code 1"

start 1
xdotool windowactivate --sync "$DIALOG" >/dev/null 2>&1
# The keyboard's focus on the dialog before the key.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$DIALOG" ]; }
wait_for 50 focused || fail "the dialog did not get the keyboard's focus"
xdotool key Escape
tarvo_ends "Esc"
[ "$CODE" = 1 ] || fail "Esc ended tarvo /c with exit code $CODE, not 1"
note "Esc ends it with exit code 1"

start 2
size=$(size_of "$DIALOG")
[ "$size" = 584x522 ] || fail "at scale 2 the dialog's window is $size, not 584x522"
# The window manager lists the dialog once it manages it.
managed() { wmctrl -l | grep -qi "^$(printf '0x%08x' "$DIALOG") "; }
wait_for 50 managed || fail "the window manager does not manage the dialog"
wmctrl -i -c "$DIALOG" || fail "the window manager could not be asked to close the dialog"
tarvo_ends "the window manager's close request"
[ "$CODE" = 1 ] || fail "the close request ended tarvo /c with exit code $CODE, not 1"
note "at scale 2 it is $size; the close request ends it with exit code 1"
echo "PASS"
