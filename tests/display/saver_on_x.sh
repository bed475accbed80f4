#!/bin/sh
# The real `tarvo /s` on a real X server, checked from outside.
# Usage: saver_on_x.sh TARVO CURSOR_PROBE single|dual|openbox WORKDIR
#   single: one 1280x1024 screen, no window manager;
#   dual: two of them side by side (Xinerama), under openbox;
#   openbox: one screen under openbox, for what a window manager may do to the
#   saver (Alt+Tab, Alt+F4, a click where a panel would be, another client
#   raising its window or unmapping the saver's).
# Checks: the saver's window covers every screen and is above a window opened
# before it; no GL or other renderer library is loaded; animals appear after the calibration and move; no cursor shows;
# a 2-pixel mouse move does nothing and a 10-pixel move ends the program with
# exit code 0 within a second; a key ends it the same way; with PWProtected=1
# the same input leaves it running and SIGTERM ends it (exit code 143); SIGTERM also ends it
# during the calibration; a killed connection and the end of the X server end
# it with a message and exit code 1, and leave no lock behind.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
TARVO=$1
PROBE=$2
LAYOUT=$3
WORK=$4
. "$(dirname "$0")/x_helpers.sh"
note() { echo "display test ($LAYOUT): $*"; }
begin_test

# Xvfb lays its own screens on top of each other, so two screens side by side
# joined by Xinerama come from Xephyr, itself shown on an Xvfb.
if [ "$LAYOUT" = dual ]; then
  HOST=$(free_display "${DISPLAY_TEST_FIRST:-91}")
  WIDTH=2560
  Xvfb "$HOST" -nolisten tcp -noreset -screen 0 2560x1024x24 >"$WORK/xvfb.log" 2>&1 &
  SERVERS="$SERVERS $!"
  wait_display "$HOST" "$WORK/xvfb.log"
  export DISPLAY=$(free_display $((${HOST#:} + 1)))
  DISPLAY=$HOST Xephyr "$DISPLAY" -nolisten tcp -noreset +xinerama \
    -screen 1280x1024+0+0 -screen 1280x1024+1280+0 >"$WORK/xephyr.log" 2>&1 &
  SERVERS="$SERVERS $!"
  wait_display "$DISPLAY" "$WORK/xephyr.log"
  heads=$(xdpyinfo -ext XINERAMA | grep -c "head #")
  [ "$heads" = 2 ] || fail "the display has $heads Xinerama heads, not 2"
  WM=openbox
else
  WIDTH=1280
  start_xvfb
  [ "$LAYOUT" = openbox ] && WM=openbox
fi
if [ -n "${WM:-}" ]; then
  start_openbox
fi

# A normal window, opened before the saver.
xlogo -geometry 400x300+50+50 -bg white -fg black >/dev/null 2>&1 &
PIDS="$PIDS $!"
timeout 30 xdotool search --sync --onlyvisible --class xlogo >/dev/null || fail "xlogo did not appear"

lit_pixels() { convert "$1" -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:; }
colours() { convert "$1" -format "%k" info:; }

# Starts the saver with a fresh TARVO_HOME holding control.ini $1 (may be empty).
# It runs at the ordinary priority (TARVO_PRIORITY=normal, unless PRIORITY says
# otherwise): on a busy machine an idle-class saver answers input only as fast as
# the machine leaves it time, and these checks are about the answer itself.
start_saver() {
  HOME_DIR="$WORK/home$RUN"
  mkdir -p "$HOME_DIR"
  [ -n "$1" ] && printf '%s\n' "$1" >"$HOME_DIR/control.ini"
  # Leaks are checked here too (in a sanitized build a leak ends the program with
  # exit code 23); lsan.supp passes over those of SDL's D-Bus library only.
  TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$WORK/run" ASAN_OPTIONS="detect_leaks=1" \
    LSAN_OPTIONS="suppressions=$HERE/lsan.supp:print_suppressions=0" \
    TARVO_PRIORITY="${PRIORITY:-normal}" "$TARVO" /s 2>"$WORK/stderr" &
  SAVER=$!
  PIDS="$PIDS $SAVER"
  WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin$' | head -n 1)
  [ -n "$WID" ] || fail "the saver's window did not appear"
}

# Waits until animals show on the screen (at most 40 s); leaves the shot in $1.
wait_for_animals() {
  i=0
  while :; do
    shot "$1"
    [ "$(lit_pixels "$1")" -gt 300 ] && [ "$(colours "$1")" -gt 4 ] && return 0
    i=$((i + 1))
    [ $i -gt 40 ] && fail "no animal appeared within 40 seconds"
    alive "$SAVER" || fail "the saver ended by itself"
    sleep 1
  done
}

# Shows that the saver's window is still mapped and above the xlogo window.
still_covers() {
  alive "$SAVER" || fail "the saver ended after $1"
  xwininfo -id "$WID" | grep -q "Map State: IsViewable" || fail "the saver's window is hidden after $1"
  shot "$WORK/after.png"
  covered=$(convert "$WORK/after.png" -crop 400x300+50+50 -colorspace gray -format "%[fx:mean]" info:)
  awk "BEGIN{exit !($covered < 0.3)}" || fail "the window under the saver shows after $1 (mean $covered)"
}
# Whether the saver's window is mapped and hides the xlogo window (polled where
# the saver has to put itself back).
covering() {
  xwininfo -id "$WID" | grep -q "Map State: IsViewable" || return 1
  shot "$WORK/after.png"
  awk "BEGIN{exit !($(convert "$WORK/after.png" -crop 400x300+50+50 -colorspace gray -format "%[fx:mean]" info:) < 0.3)}"
}

if [ "$LAYOUT" = openbox ]; then
  # ---- A protected saver stays up and on top, whatever the desktop does ----------
  # (The first three wait a second: what they show is that nothing happened.
  # After a raise or an unmap by another client the saver puts itself back: polled.)
  RUN=1
  start_saver "[ScreenSaver.Tarvolin]
PWProtected=1"
  still_covers "the start (the calibration runs: the window is black)"
  # The rest once the message loop runs, as a user meets it.
  wait_for_animals "$WORK/protected.png"
  xdotool key alt+Tab; sleep 1; still_covers "Alt+Tab"
  xdotool key alt+F4; sleep 1; still_covers "Alt+F4"
  xdotool mousemove 640 1015 click 1; sleep 1; still_covers "a click where a panel would be"
  xdotool windowraise "$(xdotool search --class xlogo | head -n 1)"
  wait_for 50 covering; still_covers "another window raised"
  xdotool windowunmap "$WID"
  wait_for 50 covering; still_covers "its window unmapped by another client"
  note "a protected saver stays up and on top after Alt+Tab, Alt+F4, a click, a raise and an unmap"
  kill -TERM "$SAVER"
  wait_end "$SAVER" 20 || fail "SIGTERM did not end the saver"

  # ---- An unprotected saver still ends on each, as on a bare server -------------
  for input in "key alt+Tab" "key alt+F4" "mousemove 640 1015 click 1"; do
    RUN=$((RUN + 1))
    start_saver ""
    # The wake rules apply once the calibration is over: the first animal shows it.
    wait_for_animals "$WORK/unprotected$RUN.png"
    # shellcheck disable=SC2086
    xdotool $input
    wait_end "$SAVER" 20 || fail "$input did not end an unprotected saver within 2 seconds"
    [ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after $input"
  done
  note "an unprotected saver ends with exit code 0 on Alt+Tab, on Alt+F4 and on a click"
  note "passed"
  exit 0
fi

# ---- Run 1: the window, the animals, the cursor, the mouse ------------------
RUN=1
start_saver ""
geometry=$(xwininfo -id "$WID" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
[ "$geometry" = "0 0 $WIDTH 1024" ] || fail "the window is at $geometry, not 0 0 $WIDTH 1024"
note "window covers 0 0 $WIDTH 1024"

# Polls until the screen differs from shot $1 (at most $2 tenths of a second);
# leaves the new shot in $3 and the count of changed pixels in CHANGED.
wait_for_change() {
  i=0
  while :; do
    shot "$3"
    CHANGED=$(compare -metric AE "$1" "$3" null: 2>&1 | cut -d' ' -f1)
    CHANGED=${CHANGED%.*}
    [ "$CHANGED" -gt 0 ] && return 0
    i=$((i + 1))
    [ $i -ge "$2" ] && return 1
    sleep 0.1
  done
}

wait_for_animals "$WORK/animals1.png"
wait_for_change "$WORK/animals1.png" 10 "$WORK/animals2.png" || fail "the screen did not change in one second"
changed=$CHANGED
[ "$(colours "$WORK/animals2.png")" -gt 4 ] || fail "the animals show fewer than 5 colours"
note "animals appear ($(lit_pixels "$WORK/animals2.png") lit pixels, $(colours "$WORK/animals2.png") colours) and move ($changed pixels changed in a second)"

# The xlogo window (white, 400x300 at 50,50) must be covered.
covered=$(convert "$WORK/animals2.png" -crop 400x300+50+50 -colorspace gray -format "%[fx:mean]" info:)
awk "BEGIN{exit !($covered < 0.3)}" || fail "the window opened before the saver still shows (mean $covered)"
note "the saver is above the window opened before it"

# Presenting needs no GL: no renderer library is loaded.
renderers=$(awk '{print $6}' "/proc/$SAVER/maps" | grep -E 'libGL|libEGL\.|libGLX|libLLVM|_dri\.so|libgallium|libvulkan' | sort -u)
[ -z "$renderers" ] || fail "renderer libraries are loaded: $renderers"
note "no renderer library is loaded"
# Nor what the unprotected saver on X never uses: SDL and Wayland's libraries
# (other backends), FreeType (it draws no text) and libpng (screenshots).
unused=$(awk '{print $6}' "/proc/$SAVER/maps" | grep -E 'libSDL|libwayland|libxkbcommon|libfreetype|libpng' | sort -u)
[ -z "$unused" ] || fail "libraries the saver does not use are loaded: $unused"
note "neither SDL, Wayland's libraries, FreeType nor libpng is loaded"

cursor=$("$PROBE") || fail "cursor probe failed"
[ "$cursor" = hidden ] || fail "a cursor shows over the saver: $cursor"
note "no cursor shows"

# The pointer's first position over the saver is its baseline (the window
# appearing under it counts as the first move).
xdotool mousemove_relative 2 0
# Nothing to poll for: the saver must still be running after a while, so the
# test waits one second, as long as a waking move is given to end it.
sleep 1
alive "$SAVER" || fail "a 2-pixel move ended the saver"
xdotool mousemove_relative 10 0
wait_end "$SAVER" 10 || fail "a 10-pixel move did not end the saver within a second"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after the mouse move"
note "2 pixels do nothing; 10 pixels end it with exit code 0"
[ "$LAYOUT" = dual ] && { note "passed"; exit 0; }

# ---- Run 1b: by default the saver runs in the idle scheduling class -------------
RUN=1b
PRIORITY=idle
start_saver ""
PRIORITY=normal
# (The class is set just after the window opens: polled.)
i=0
until class=$(ps -o cls= -p "$SAVER" | tr -d ' '); [ "$class" = IDL ]; do
  i=$((i + 1))
  [ $i -gt 20 ] && fail "the saver runs in scheduling class $class, not the idle class"
  sleep 0.1
done
kill -TERM "$SAVER"
wait_end "$SAVER" 20 || fail "SIGTERM did not end the idle-class saver within 2 seconds"
note "by default the saver runs in the idle scheduling class"

# ---- Run 2: a key --------------------------------------------------------------
RUN=2
start_saver ""
wait_for_animals "$WORK/key.png"
xdotool key a
wait_end "$SAVER" 10 || fail "a key did not end the saver within a second"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after a key"
note "a key ends it with exit code 0"

# ---- Run 3: password protection on ---------------------------------------------
RUN=3
start_saver "[ScreenSaver.Tarvolin]
PWProtected=1"
wait_for_animals "$WORK/protected.png"
xdotool mousemove_relative 10 0
xdotool key a
# Nothing to poll for: the protected saver must still be running after the
# input, so the test waits two seconds before it looks.
sleep 2
alive "$SAVER" || fail "a protected saver ended on input"

# One saver per display: a second one here says so and ends with exit code 0;
# one on another display of the same user runs.
TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$WORK/run" ASAN_OPTIONS="detect_leaks=0" TARVO_PRIORITY=normal \
  "$TARVO" /s 2>"$WORK/second.err" </dev/null
code=$?
[ "$code" = 0 ] || fail "a second saver on the same display ended with exit code $code"
grep -q "already running on display" "$WORK/second.err" || fail "a second saver on the same display said nothing"
OTHER=$(free_display $((${DISPLAY#:} + 1)))
Xvfb "$OTHER" -nolisten tcp -noreset -screen 0 640x480x24 >"$WORK/other.log" 2>&1 &
SERVERS="$SERVERS $!"
wait_display "$OTHER" "$WORK/other.log"
DISPLAY=$OTHER TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$WORK/run" ASAN_OPTIONS="detect_leaks=0" \
  TARVO_PRIORITY=normal "$TARVO" /s 2>"$WORK/other.err" &
OTHER_SAVER=$!
PIDS="$PIDS $OTHER_SAVER"
DISPLAY=$OTHER timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin$' >/dev/null ||
  fail "a saver on a second display did not show: $(cat "$WORK/other.err")"
kill -TERM "$OTHER_SAVER"
wait_end "$OTHER_SAVER" 20 || fail "the saver on the second display did not end on SIGTERM"
note "one saver per display: a second one here ends with exit code 0 and a message, one on $OTHER runs"
kill -TERM "$SAVER"
wait_end "$SAVER" 30 || fail "SIGTERM did not end the saver within 3 seconds"
[ "$CODE" = 143 ] || fail "the saver ended with exit code $CODE after SIGTERM, not 143"
note "a protected saver keeps running on input; SIGTERM ends it cleanly (exit code 143)"

# ---- Run 4: SIGTERM while the module holds the thread (the calibration) --------
RUN=4
start_saver ""
kill -TERM "$SAVER"
wait_end "$SAVER" 20 || fail "SIGTERM during the calibration did not end the saver within 2 seconds"
[ "$CODE" = 143 ] || fail "the saver ended with exit code $CODE after SIGTERM during the calibration, not 143"
note "SIGTERM during the calibration ends it (exit status $CODE)"

# ---- Run 5: the window killed by another client ---------------------------------
RUN=5
start_saver ""
xkill -id "$WID" >/dev/null 2>&1 || fail "xkill failed"
wait_end "$SAVER" 20 || fail "the saver did not end within 2 seconds of losing its connection"
[ "$CODE" = 1 ] || fail "the saver ended with exit code $CODE after losing its connection, not 1"
grep -q "lost the connection to the display \"$DISPLAY\"" "$WORK/stderr" || fail "no message about the lost connection"
note "a killed connection ends it with a message and exit code 1"

# ---- Run 6: the next saver is not refused by a lock of the lost one; the X server ends
RUN=6
start_saver ""
kill $SERVERS
SERVERS=""
wait_end "$SAVER" 20 || fail "the saver did not end within 2 seconds of its X server ending"
[ "$CODE" = 1 ] || fail "the saver ended with exit code $CODE after its X server ended, not 1"
note "the lost saver's lock is gone; the end of the X server ends the next one with exit code 1"
note "passed"
