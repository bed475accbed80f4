#!/bin/sh
# What keeps a locked screen locked on a real X server under openbox, checked
# from outside.
# Usage: lock_on_x.sh TARVO GRAB_HOLDER WORKDIR
# Checks:
# - a configuration dialog left open does not keep the saver from starting; the
#   dialog has the keyboard again once the saver has ended, and Esc ends it;
# - a saver started while another client holds the keyboard: a protected one
#   shows nothing and, when the keyboard stays held, ends after a few seconds
#   with a message and exit code 1; when the other client lets go in time it
#   covers the screen and the keys reach it; an unprotected one runs without
#   the keyboard and takes it when it is let go;
# - another client moving or shrinking the saver's window: the window is back
#   over the whole screen at once;
# - without the font package (hidden from the program by a mount namespace): an
#   unprotected saver and the hack run, a protected saver shows nothing and ends
#   with exit code 1 naming the package.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
TARVO=$1
HOLDER=$2
WORK=$3
. "$HERE/x_helpers.sh"
note() { echo "lock display test: $*"; }
begin_test
start_xvfb
start_openbox
export XDG_RUNTIME_DIR="$WORK/run" TARVO_PRIORITY=normal

lit_pixels() { convert "$1" -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:; }

# Starts the saver with a fresh TARVO_HOME holding control.ini $1 (may be
# empty), in the background; sets SAVER.
start_saver() {
  RUN=$((RUN + 1))
  HOME_DIR="$WORK/home$RUN"
  mkdir -p "$HOME_DIR"
  [ -n "$1" ] && printf '%s\n' "$1" >"$HOME_DIR/control.ini"
  TARVO_HOME="$HOME_DIR" "$TARVO" /s 2>"$WORK/stderr" &
  SAVER=$!
  PIDS="$PIDS $SAVER"
}

# Waits for the saver's window to be viewable; sets WID.
saver_window() {
  WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin$' | head -n 1)
  [ -n "$WID" ] || fail "the saver's window did not appear ($1)"
}

# Waits until the calibration is over and animals show (at most 40 s).
wait_for_animals() {
  i=0
  while :; do
    shot "$WORK/animals.png"
    [ "$(lit_pixels "$WORK/animals.png")" -gt 300 ] && return 0
    i=$((i + 1))
    [ $i -gt 40 ] && fail "no animal appeared within 40 seconds"
    alive "$SAVER" || fail "the saver ended by itself"
    sleep 1
  done
}

geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

RUN=0

# ---- A configuration dialog left open does not stop the saver ---------------------
TARVO_HOME="$WORK/home-config" "$TARVO" /c >/dev/null 2>"$WORK/config.err" &
CONFIG=$!
PIDS="$PIDS $CONFIG"
DIALOG=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin screensaver$' | head -n 1)
[ -n "$DIALOG" ] || fail "the configuration dialog did not appear: $(cat "$WORK/config.err")"
xdotool windowactivate --sync "$DIALOG" >/dev/null 2>&1
start_saver ""
saver_window "over an open configuration dialog"
grep -q "already running" "$WORK/stderr" && fail "the saver took the configuration dialog for a saver"
wait_for_animals
xdotool key a
wait_end "$SAVER" 20 || fail "a key did not end the saver started over the configuration dialog"
[ "$CODE" = 0 ] || fail "the saver over the configuration dialog ended with exit code $CODE"
alive "$CONFIG" || fail "the configuration dialog ended with the saver"
# The dialog has the keyboard again without anyone giving it back.
xdotool key Escape
wait_end "$CONFIG" 30 || fail "Esc after the saver's end did not reach the configuration dialog"
[ "$CODE" = 1 ] || fail "the configuration dialog ended with exit code $CODE after Esc, not 1"
note "a saver starts over an open configuration dialog, and after it the dialog takes Esc"

# ---- Another client holds the keyboard ---------------------------------------------
# Starts grab_holder for $1 seconds (0: until ended); waits until it holds both
# grabs. Its output (the keys that reached it) goes to $WORK/holder.out.
start_holder() {
  "$HOLDER" "$1" >"$WORK/holder.out" 2>&1 &
  HOLDER_PID=$!
  PIDS="$PIDS $HOLDER_PID"
  i=0
  until grep -q '^held$' "$WORK/holder.out"; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "grab_holder did not take the grabs: $(cat "$WORK/holder.out")"
    sleep 0.1
  done
}
stop_holder() { kill "$HOLDER_PID" 2>/dev/null; wait "$HOLDER_PID" 2>/dev/null; }
# Polls until someone (the saver) holds the keyboard, at most two seconds.
wait_keyboard_taken() {
  i=0
  until [ "$("$HOLDER" --probe)" = grabbed ]; do
    i=$((i + 1))
    [ $i -gt 20 ] && fail "the saver did not take the keyboard after $1"
    sleep 0.1
  done
}
viewable_saver() { xdotool search --onlyvisible --name '^Tarvolin$' 2>/dev/null | head -n 1; }

# A protected saver while the keyboard stays held: nothing shows, and after a
# few seconds it ends with exit code 1 and says why.
start_holder 0
started=$(date +%s)
start_saver "[ScreenSaver.Tarvolin]
PWProtected=1"
i=0
while alive "$SAVER" && [ "$(ps -o stat= -p "$SAVER" | cut -c1)" != Z ]; do
  [ -n "$(viewable_saver)" ] && fail "a protected saver covered the screen while another client held the keyboard"
  i=$((i + 1))
  [ $i -gt 150 ] && fail "a protected saver without the keyboard did not end within 15 seconds"
  sleep 0.1
done
waited=$(($(date +%s) - started))
wait_end "$SAVER" 10
[ "$CODE" = 1 ] || fail "a protected saver without the keyboard ended with exit code $CODE, not 1"
grep -q "cannot lock the screen.*held the keyboard" "$WORK/stderr" || fail "no message says why the screen was not locked"
note "a protected saver that cannot have the keyboard shows nothing and ends after $waited s with exit code 1: $(cat "$WORK/stderr")"
# The same through SDL's window (the backend a user may choose).
started=$(date +%s)
RUN=$((RUN + 1))
mkdir -p "$WORK/home$RUN"
printf '[ScreenSaver.Tarvolin]\nPWProtected=1\n' >"$WORK/home$RUN/control.ini"
TARVO_BACKEND=sdl TARVO_HOME="$WORK/home$RUN" "$TARVO" /s 2>"$WORK/stderr" &
SAVER=$!
PIDS="$PIDS $SAVER"
while alive "$SAVER" && [ "$(ps -o stat= -p "$SAVER" | cut -c1)" != Z ]; do
  [ -n "$(viewable_saver)" ] && fail "a protected saver through SDL covered the screen while another client held the keyboard"
  [ $(($(date +%s) - started)) -gt 15 ] && fail "a protected saver through SDL without the keyboard did not end within 15 seconds"
  sleep 0.1
done
wait_end "$SAVER" 10
[ "$CODE" = 1 ] || fail "a protected saver through SDL without the keyboard ended with exit code $CODE, not 1"
grep -q "cannot lock the screen.*held the keyboard" "$WORK/stderr" || fail "no message says why the screen was not locked (SDL)"
note "so does one through SDL: $(cat "$WORK/stderr")"
stop_holder

# The other client lets go after two seconds: the protected saver covers the
# screen only after that, and the keys are its own.
start_holder 2
start_saver "[ScreenSaver.Tarvolin]
PWProtected=1"
saver_window "once the other client let go of the keyboard"
grep -q '^let go$' "$WORK/holder.out" || fail "a protected saver covered the screen before it had the keyboard"
[ "$("$HOLDER" --probe)" = grabbed ] || fail "a protected saver covers the screen without holding the keyboard"
wait_for_animals
xdotool type "rm -rf"
xdotool key Return
# What reached the other client after it let go: nothing may.
sed -n '/^let go$/,$p' "$WORK/holder.out" | grep -qv '^let go$' && fail "keys typed at the saver went to the other client"
xdotool key Escape
alive "$SAVER" || fail "the protected saver ended on a key"
kill -TERM "$SAVER"
wait_end "$SAVER" 20 || fail "SIGTERM did not end the protected saver"
stop_holder
note "a protected saver waits for the keyboard, covers the screen once it has it, and the keys are its own"

# An unprotected saver shows at once without the keyboard, and takes it when it
# is let go: a key then ends it.
start_holder 3
start_saver ""
saver_window "an unprotected saver while another client holds the keyboard"
grep -q '^let go$' "$WORK/holder.out" && fail "the other client let go before the unprotected saver showed (too slow a machine for this check)"
wait_for_animals
i=0
until grep -q '^let go$' "$WORK/holder.out"; do
  i=$((i + 1))
  [ $i -gt 100 ] && fail "grab_holder did not let go"
  sleep 0.1
done
# Once it has let go, the saver takes the keyboard.
wait_keyboard_taken "the other client let go"
xdotool key a
wait_end "$SAVER" 20 || fail "a key did not end the unprotected saver after the other client let go"
[ "$CODE" = 0 ] || fail "the unprotected saver ended with exit code $CODE"
stop_holder
note "an unprotected saver runs without the keyboard and takes it once it is free"

# ---- Another client moves or shrinks the saver's window -----------------------------
start_saver "[ScreenSaver.Tarvolin]
PWProtected=1"
saver_window "for the move"
# Polls until the window is back over the whole screen, at most a second.
wait_full_screen() {
  i=0
  until [ "$(geometry_of "$WID")" = "0 0 1280 1024" ]; do
    i=$((i + 1))
    [ $i -gt 10 ] && fail "the saver's window stays at $(geometry_of "$WID") after $1"
    sleep 0.1
  done
}
# While the saver calibrates its delays (its own thread reads no events for
# three seconds) and once it runs.
for when in calibrating running; do
  for change in "windowmove $WID 600 500" "windowsize $WID 200 200" "windowmove $WID -- -300 -200"; do
    # shellcheck disable=SC2086
    xdotool $change
    wait_full_screen "xdotool $change ($when)"
  done
  xdotool windowunmap "$WID"
  i=0
  until xwininfo -id "$WID" | grep -q "Map State: IsViewable"; do
    i=$((i + 1))
    [ $i -gt 10 ] && fail "the saver's window stays unmapped ($when)"
    sleep 0.1
  done
  [ $when = calibrating ] && wait_for_animals
done
alive "$SAVER" || fail "the saver ended after its window was moved"
note "the saver's window is back over the whole screen at once after a move, a resize, a move off screen and an unmap, also while it calibrates"
kill -TERM "$SAVER"
wait_end "$SAVER" 20 || fail "SIGTERM did not end the saver"

# ---- Without the font package ----------------------------------------------------------
# The program alone sees an empty font folder (a mount namespace of its own).
FONTS=/usr/share/fonts/X11/75dpi
without_fonts() { unshare -rm sh -c 'mount -t tmpfs none "$0" && exec "$@"' "$FONTS" "$@"; }
if ! without_fonts true 2>/dev/null; then
  note "skipped the runs without the font package: no mount namespace for this user"
else
  # An unprotected saver shows no text: it runs, and a key ends it.
  RUN=$((RUN + 1))
  mkdir -p "$WORK/home$RUN"
  TARVO_HOME="$WORK/home$RUN" without_fonts "$TARVO" /s 2>"$WORK/stderr" &
  SAVER=$!
  PIDS="$PIDS $SAVER"
  saver_window "an unprotected saver without the font package"
  wait_for_animals
  xdotool key a
  wait_end "$SAVER" 20 || fail "a key did not end the unprotected saver without the font package"
  [ "$CODE" = 0 ] || fail "the unprotected saver without the font package ended with exit code $CODE"
  # A protected one could not ask for the password: it shows nothing and says why.
  RUN=$((RUN + 1))
  mkdir -p "$WORK/home$RUN"
  printf '[ScreenSaver.Tarvolin]\nPWProtected=1\n' >"$WORK/home$RUN/control.ini"
  TARVO_HOME="$WORK/home$RUN" without_fonts "$TARVO" /s 2>"$WORK/stderr" &
  SAVER=$!
  i=0
  while alive "$SAVER" && [ "$(ps -o stat= -p "$SAVER" | cut -c1)" != Z ]; do
    [ -n "$(viewable_saver)" ] && fail "a protected saver without the font package showed its window"
    i=$((i + 1))
    [ $i -gt 50 ] && fail "a protected saver without the font package did not end within 5 seconds"
    sleep 0.1
  done
  wait_end "$SAVER" 50 || fail "a protected saver without the font package did not end"
  [ "$CODE" = 1 ] || fail "a protected saver without the font package ended with exit code $CODE, not 1"
  grep -q "install the Debian package xfonts-75dpi" "$WORK/stderr" || fail "the protected saver does not name the font package"
  refusal=$(head -n 1 "$WORK/stderr")
  # The hack draws on the root window without the font.
  RUN=$((RUN + 1))
  mkdir -p "$WORK/home$RUN"
  TARVO_HOME="$WORK/home$RUN" without_fonts "$TARVO" -root 2>"$WORK/stderr" &
  SAVER=$!
  PIDS="$PIDS $SAVER"
  wait_for_animals
  kill -TERM "$SAVER"
  wait_end "$SAVER" 20 || fail "SIGTERM did not end the hack"
  note "without the font package the unprotected saver and the hack run; a protected saver refuses: $refusal"
fi

note "passed"
