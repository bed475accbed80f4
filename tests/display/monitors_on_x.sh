#!/bin/sh
# tarvo /s on two monitors of different sizes, checked from outside: Xephyr
# joins an 800x600 and a 640x480 screen side by side with Xinerama (shown on an
# Xvfb), so that a 640x120 strip of the 1440x600 root lies on no monitor.
# Usage: monitors_on_x.sh TARVO WORKDIR
# Checks: the saver's window covers the root; each monitor shows animals of its
# own scene, drawn in a window over that monitor alone, and nothing draws over
# the strip that no monitor shows; a move on the
# monitor without the saver's own scene wakes it, and the scene of the other
# monitor ends with it; a protected saver started with the pointer on the small
# monitor asks for the password there; one started on the big monitor and
# woken by a move to the small one asks there, the prompt wholly on the small
# monitor, and ends with 0 on the password.
set -u
TARVO=$1
WORK=$2
note() { echo "monitors display test: $*"; }

. "$(dirname "$0")/x_helpers.sh"
begin_test

# The saver's scenes on the other monitors are its children's.
cleanup() {
  pkill -9 -f "^tarvo -window-id" -P "$$" 2>/dev/null
  stop_started
}
trap cleanup EXIT INT TERM

start_xvfb 1600x800
HOST=$DISPLAY
export DISPLAY=$(free_display $((${HOST#:} + 1)))
DISPLAY=$HOST Xephyr "$DISPLAY" -nolisten tcp -noreset +xinerama \
  -screen 800x600+0+0 -screen 640x480+800+0 >"$WORK/xephyr.log" 2>&1 &
SERVERS="$SERVERS $!"
wait_display "$DISPLAY" "$WORK/xephyr.log"
heads=$(xdpyinfo -ext XINERAMA | grep -c "head #")
[ "$heads" = 2 ] || fail "the display has $heads Xinerama heads, not 2"
export XDG_RUNTIME_DIR="$WORK/run" TARVO_PRIORITY=normal

BIG=800x600+0+0
SMALL=640x480+800+0
lit() { convert "$1" -crop "$2" +repage -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:; }
white() { convert "$1" -crop "$2" +repage -colorspace gray -threshold 90% -format "%[fx:int(mean*w*h)]" info:; }
# The monitors' scenes of this test's saver: on a shared machine other tests
# run theirs, so only those with this test's runtime folder count.
hacks() {
  for p in $(pgrep -f "^tarvo -window-id"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && echo "$p"
  done | wc -l
}

RUN=0
start_saver() {
  RUN=$((RUN + 1))
  mkdir -p "$WORK/home$RUN"
  [ -n "$1" ] && printf '%s\n' "$1" >"$WORK/home$RUN/control.ini"
  TARVO_HOME="$WORK/home$RUN" "$TARVO" /s 2>"$WORK/stderr" &
  SAVER=$!
  PIDS="$PIDS $SAVER"
  WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin$' | head -n 1)
  [ -n "$WID" ] || fail "the saver's window did not appear"
}

# ---- A scene on each monitor, nothing between them ----------------------------
xdotool mousemove 400 300
start_saver ""
geometry=$(xwininfo -id "$WID" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
[ "$geometry" = "0 0 1440 600" ] || fail "the window is at $geometry, not 0 0 1440 600"
# What draws: a window over each monitor inside the saver's, exactly; nothing
# over the strip, which stays the saver's black. (A screenshot cannot show
# the strip: under Xinerama it lies in no screen's memory.)
children=$(xwininfo -children -id "$WID" | awk '/^ +0x/ {print $(NF-1)}' | sort | tr '\n' ' ')
[ "$children" = "640x480+800+0 800x600+0+0 " ] || fail "the windows inside the saver's are \"$children\", not one over each monitor"
big=0 small=0 i=0
while [ "$big" -le 300 ] || [ "$small" -le 300 ]; do
  shot "$WORK/monitors.png"
  b=$(lit "$WORK/monitors.png" $BIG) s=$(lit "$WORK/monitors.png" $SMALL)
  [ "$b" -gt "$big" ] && big=$b
  [ "$s" -gt "$small" ] && small=$s
  i=$((i + 1))
  [ $i -gt 40 ] && fail "not both monitors showed animals within 40 seconds (lit pixels: $big on the big one, $small on the small one; $(hacks) other scenes run)"
  alive "$SAVER" || fail "the saver ended by itself"
  sleep 1
done
[ "$(hacks)" = 1 ] || fail "$(hacks) scenes of other monitors run, not 1"
note "each monitor shows its own scene in a window over it alone ($big and $small lit pixels); nothing draws over the strip that no monitor shows"

# A move on the small monitor, which shows the other scene, wakes the saver,
# and that scene ends with it.
xdotool mousemove 1000 300
sleep 0.2
xdotool mousemove 1010 300
wait_end "$SAVER" 20 || fail "a 10-pixel move on the other monitor did not end the saver within 2 seconds"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE"
i=0
until [ "$(hacks)" = 0 ]; do
  i=$((i + 1))
  [ $i -gt 30 ] && fail "the other monitor's scene still runs 3 seconds after the saver ended"
  sleep 0.1
done
note "a move on the other monitor wakes the saver; the other monitor's scene ends with it"

# ---- The password prompt on the monitor with the pointer -------------------------
xdotool mousemove 1100 200
start_saver "[ScreenSaver.Tarvolin]
PWProtected=1"
i=0
until [ "$(lit "$WORK/prompt.png" $SMALL 2>/dev/null || echo 0)" -gt 300 ]; do
  shot "$WORK/prompt.png"
  i=$((i + 1))
  [ $i -gt 40 ] && fail "no animals on the small monitor within 40 seconds"
  sleep 1
done
xdotool key a
i=0
until [ "$(white "$WORK/prompt.png" $SMALL)" -gt 8000 ]; do
  i=$((i + 1))
  [ $i -gt 30 ] && fail "no password prompt on the monitor with the pointer"
  sleep 0.1
  shot "$WORK/prompt.png"
done
[ "$(white "$WORK/prompt.png" $BIG)" -lt 500 ] || fail "the prompt shows on the other monitor too"
alive "$SAVER" || fail "the protected saver ended on a key"
note "a protected saver started with the pointer on the small monitor asks for the password there"
kill -TERM "$SAVER"
wait_end "$SAVER" 30 || fail "SIGTERM did not end the protected saver"

# ---- The prompt follows the pointer to the monitor it woke the saver on -----------
xdotool mousemove 400 300
start_saver "[ScreenSaver.Tarvolin]
PWProtected=1
[ScreenSaver]
Password=kiC"
i=0
until [ "$(lit "$WORK/woken.png" $BIG 2>/dev/null || echo 0)" -gt 300 ]; do
  shot "$WORK/woken.png"
  i=$((i + 1))
  [ $i -gt 40 ] && fail "no animals on the big monitor within 40 seconds"
  sleep 1
done
xdotool mousemove 1100 240
i=0
until [ "$(white "$WORK/woken.png" $SMALL)" -gt 8000 ]; do
  i=$((i + 1))
  [ $i -gt 30 ] && fail "no password prompt on the small monitor, where the pointer woke the saver"
  sleep 0.1
  shot "$WORK/woken.png"
done
[ "$(white "$WORK/woken.png" $BIG)" -lt 500 ] || fail "the prompt shows on the big monitor, which the pointer left"
# Wholly on the small monitor: a prompt cut by its edge would leave a white
# stripe in the 8-pixel band along the edges (an animal's white there is less).
inner=$(white "$WORK/woken.png" 624x464+808+8)
band=$(($(white "$WORK/woken.png" $SMALL) - inner))
[ "$band" -lt 500 ] || fail "the prompt is cut by the small monitor's edge ($band white pixels along it)"
alive "$SAVER" || fail "the protected saver ended on the move"
xdotool type --delay 60 abc
# OK, 50 pixels left of and below the prompt's middle, which is the monitor's:
# a click there reaches it only when the pointer is mapped onto the moved screen.
xdotool mousemove 1070 290 click 1
wait_end "$SAVER" 50 || fail "the password and a click on OK did not end the saver within 5 seconds"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after the password"
note "woken by a move to the small monitor, it asks there ($inner white pixels, $band along its edges) and ends with 0 on the password and OK"
note "passed"
