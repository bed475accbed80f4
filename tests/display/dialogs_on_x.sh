#!/bin/sh
# The real `tarvo /c` and a protected `tarvo /s` on a real X server (Xvfb),
# driven with xdotool as a user would, and checked from outside.
# Usage: dialogs_on_x.sh TARVO TARVO_PASSWD CLOSE_REQUEST WORKDIR SELECTION_OWNER
# 1. `tarvo /c`: "T-Rex only", "Password Protected", a password set in Change
#    Password (whose F1 opens the help window, which the wheel scrolls and Esc
#    closes), OK. control.ini then holds PWProtected=1, Tarvtype=3 and the
#    scrambled password, which tarvo-passwd accepts; the exit code is 1.
# 2. `tarvo /s` with those settings: a mouse move shows the prompt over the
#    running animation; Alt+F4, Alt+Tab, Ctrl+Esc and the desktop's close
#    request leave it up; a wrong password shows the notice, and after it the
#    saver goes on; a key asks again and the right password, pasted from the X
#    clipboard with Shift+Insert, ends the saver with exit code 0.
# No window manager runs. Pictures of each state are left in WORKDIR.
set -u
TARVO=$1
PASSWD=$2
CLOSE=$3
WORK=$4
OWNER=$5
. "$(dirname "$0")/x_helpers.sh"
begin_test
mkdir -p "$WORK/home"
# Its failures show more than tarvo's standard error.
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/stderr" ] && sed 's/^/  tarvo: /' "$WORK/stderr" >&2
  [ -f "$WORK/home/control.ini" ] && sed 's/^/  control.ini: /' "$WORK/home/control.ini" >&2
  exit 1
}
note() { echo "dialogs display test: $*"; }


start_xvfb 1024x768

# Pure white pixels in the middle of the screen, where the prompt is centred:
# the dialogs' client areas are white, the saver's screen black.
white_middle() {
  convert "$1" -crop 340x220+342+274 -colorspace gray -threshold 99% -format "%[fx:int(mean*w*h)]" info:
}
# Pure white pixels where the help window opens, at the top right.
white_right() {
  convert "$1" -crop 400x400+600+100 -colorspace gray -threshold 99% -format "%[fx:int(mean*w*h)]" info:
}
lit_pixels() { convert "$1" -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:; }
white_pixels() { convert "$1" -colorspace gray -threshold 99% -format "%[fx:int(mean*w*h)]" info:; }
# Whether the keyboard's focus is on the window whose name matches $1.
focused_on() { xdotool getwindowfocus getwindowname 2>/dev/null | grep -q "$1"; }
# Takes screenshot $1 and tells whether measure $2 of it is $3 (-gt, -lt) $4:
# polled with wait_for until the screen shows what a step brings.
shows() { shot "$1"; [ "$($2 "$1")" "$3" "$4" ]; }
# Pixels that differ between shots $1 and $2 in the prompt's text, where
# neither the animation nor the caret shows while the prompt is up.
changed_text() { compare -metric AE -extract 200x70+402+314 "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
# Presses keys with a pause after each, so every one reaches the dialog in front.
keys() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.3
  done
}
type_text() { xdotool type --delay 60 "$1"; sleep 0.3; }
# Each dialog is a desktop window of its own, named by its caption: waits for one
# to show, or to go.
wait_window() { timeout 10 xdotool search --sync --onlyvisible --name "$1" >/dev/null || fail "no window \"$1\" showed"; }
wait_gone() {
  i=0
  while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the window \"$1\" did not go"
    sleep 0.1
  done
}

# The saver runs at the ordinary priority: in the idle class (its default) it
# answers input on a busy machine only as fast as other work leaves it time.
run_tarvo() {
  TARVO_HOME="$WORK/home" TARVO_RUNTIME_DIR="$WORK/run" ASAN_OPTIONS="detect_leaks=0" TARVO_PRIORITY=normal \
    "$TARVO" "$1" 2>"$WORK/stderr" &
  TARVO_PID=$!
  PIDS="$PIDS $TARVO_PID"
  WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin' | head -n 1)
  [ -n "$WID" ] || fail "no window of tarvo $1 appeared"
}

# ---- 1. The configuration dialog --------------------------------------------
# A help file beside the settings is found before the installed one; this one's
# topic is too long for the help window, so that the wheel has text to scroll.
{
  echo ".title Display Test Help"
  echo ".topic 9000 A long topic"
  i=1
  while [ $i -le 80 ]; do echo "- Line $i of the long topic."; i=$((i + 1)); done
} >"$WORK/home/control.hlp"
run_tarvo /c
# The dialog drawn: white client areas (over the black root).
wait_for 100 shows "$WORK/configure.png" white_pixels -gt 20000 || fail "the configuration dialog was not drawn"
# The pointer over the dialogs (the configuration dialog and Change Password over
# it both cover this point), so that keys reach them wherever X sends them.
xdotool mousemove 270 130
shot "$WORK/configure.png"
# The focus starts on OK: Tab, Tab reach "Random scenes"; Down three times
# checks "T-Rex only"; Alt+P checks "Password Protected"; Alt+S opens Change
# Password with the focus on New Password.
keys Tab Tab Down Down Down alt+p
shot "$WORK/configure-chosen.png"
keys alt+s
wait_window '^Change Password$'
wait_for 50 focused_on '^Change Password$' || fail "Change Password did not get the keyboard's focus"
type_text dino
keys Tab
type_text DINO
shot "$WORK/change-password.png"
# F1 opens the help window at the top right; Esc closes it and Change Password
# is in front again.
keys F1
wait_window 'Help$'
wait_for 50 shows "$WORK/help.png" white_right -gt 20000 || fail "F1 in Change Password showed no help window"
# The wheel scrolls its text.
xdotool click 5 click 5
scrolled_right() { compare -metric AE -extract 400x400+600+100 "$WORK/help.png" "$1" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
wait_for 50 shows "$WORK/help-scrolled.png" scrolled_right -gt 500 ||
  fail "the mouse wheel did not scroll the help text ($(scrolled_right "$WORK/help-scrolled.png") pixels changed)"
keys Escape
wait_gone 'Help$'
wait_for 50 shows "$WORK/help-closed.png" white_right -lt 5000 || fail "Esc did not close the help window"
note "F1 in Change Password opens the help window, the wheel scrolls it, Esc closes it"
keys Return
wait_gone '^Change Password$'
wait_for 50 focused_on '^Tarvolin screensaver$' || fail "the configuration dialog did not get the focus back"
alive "$TARVO_PID" || fail "tarvo /c ended with Change Password"
keys Return
wait_end "$TARVO_PID" 50 || fail "tarvo /c did not end on OK"
[ "$CODE" = 1 ] || fail "tarvo /c ended with exit code $CODE, not 1"
ini="$WORK/home/control.ini"
grep -qx 'PWProtected=1' "$ini" || fail "control.ini has no PWProtected=1"
grep -qx 'Tarvtype=3' "$ini" || fail "control.ini has no Tarvtype=3"
grep -q '^Password=.' "$ini" || fail "control.ini has no password"
grep -qi 'dino' "$ini" && fail "control.ini holds the password as typed"
printf 'dino\n' | TARVO_HOME="$WORK/home" "$PASSWD" check 2>/dev/null || fail "tarvo-passwd does not accept the password set in the dialog"
note "tarvo /c: T-Rex only, protection on and the password reach control.ini; exit code 1"

# ---- 2. The protected saver ----------------------------------------------------
run_tarvo /s
i=0
while :; do
  shot "$WORK/animals.png"
  [ "$(lit_pixels "$WORK/animals.png")" -gt 300 ] && break
  i=$((i + 1))
  [ $i -gt 40 ] && fail "no animal appeared within 40 seconds"
  alive "$TARVO_PID" || fail "the saver ended by itself"
  sleep 1
done
[ "$(white_middle "$WORK/animals.png")" -lt 2000 ] || fail "something white shows before the saver was woken"
# The first position of the pointer is the baseline; a 10-pixel move wakes.
xdotool mousemove_relative 10 0
wait_for 100 shows "$WORK/prompt.png" white_middle -gt 8000 || fail "no prompt shows in the middle of the screen"
alive "$TARVO_PID" || fail "a protected saver ended on a mouse move"
note "a move shows the prompt in the middle of the screen"
changed_all() { compare -metric AE "$WORK/prompt.png" "$1" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
wait_for 50 shows "$WORK/prompt-later.png" changed_all -gt 50 ||
  fail "the animation stopped behind the prompt ($(changed_all "$WORK/prompt-later.png") pixels changed)"
note "the animation runs behind the prompt ($(changed_all "$WORK/prompt-later.png") pixels changed)"

for combo in alt+F4 alt+Tab ctrl+Escape; do
  keys "$combo"
  sleep 0.5  # showing that nothing happened: a short wall-clock wait
  shot "$WORK/after-$combo.png"
  alive "$TARVO_PID" || fail "$combo ended the saver"
  [ "$(white_middle "$WORK/after-$combo.png")" -gt 8000 ] || fail "$combo took the prompt away"
done
"$CLOSE" "$WID" || fail "cannot send the close request"
sleep 0.5  # showing that nothing happened: a short wall-clock wait
shot "$WORK/after-close.png"
alive "$TARVO_PID" || fail "the desktop's close request ended the saver"
[ "$(white_middle "$WORK/after-close.png")" -gt 8000 ] || fail "the close request took the prompt away"
note "Alt+F4, Alt+Tab, Ctrl+Esc and the close request leave the prompt up"

type_text wrong
shot "$WORK/typed.png"
keys Return
# The notice over the prompt: other text, and white in the middle.
notice_shows() {
  shot "$WORK/notice.png"
  [ "$(changed_text "$WORK/typed.png" "$WORK/notice.png")" -gt 200 ] && [ "$(white_middle "$WORK/notice.png")" -gt 8000 ]
}
wait_for 50 notice_shows || fail "no notice shows after a wrong password"
alive "$TARVO_PID" || fail "a wrong password ended the saver"
keys Return
wait_for 100 shows "$WORK/after-notice.png" white_middle -lt 8000 || fail "the prompt is still up after the notice"
alive "$TARVO_PID" || fail "the saver ended after the notice"
note "a wrong password shows the notice; after it the saver goes on"

keys space
wait_for 100 shows "$WORK/prompt-again.png" white_middle -gt 8000 || fail "a key did not show the prompt again"
# The right password from the clipboard, as a password manager leaves it.
"$OWNER" CLIPBOARD DiNo >"$WORK/owner.out" 2>&1 &
OWNER_PID=$!
PIDS="$PIDS $OWNER_PID"
i=0
until grep -q ready "$WORK/owner.out" 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 50 ] && fail "the clipboard's owner did not start"
  sleep 0.1
done
keys shift+Insert
xdotool key Return
wait_end "$TARVO_PID" 30 || fail "the right password did not end the saver within 3 seconds"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after the right password"
note "the right password, pasted with Shift+Insert from the clipboard, ends the saver with exit code 0"
note "passed"
