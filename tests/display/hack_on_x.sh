#!/bin/sh
# tarvo as a display hack on a real X server, checked from outside.
# Usage: hack_on_x.sh TARVO HACK_WINDOW WORKDIR
# Two windows made by hack_window stand for a screen-saver daemon's: an 800x600
# one that selects keys and buttons as the daemon does, given by -window-id, and
# a 320x240 one given by XSCREENSAVER_WINDOW. Both hacks run at once.
# Checks: the hack runs in the idle scheduling class; animals appear in both windows and nothing is drawn outside them
# (the root is white); the small window shows the whole screen scaled down; the
# mouse and keys change nothing; a resized window is drawn again; SIGTERM ends
# a hack at once with exit code 0, and so does destroying its window; a window
# that does not exist is an error with exit code 1, and so is losing the X server.
set -u
TARVO=$1
MAKER=$2
WORK=$3
. "$(dirname "$0")/x_helpers.sh"
begin_test
mkdir -p "$WORK/home"
export TARVO_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" ASAN_OPTIONS="detect_leaks=0"
unset XSCREENSAVER_WINDOW TARVO_SCALE TARVO_COLORS

# Its failures show more than tarvo's standard error.
fail() {
  echo "FAIL: $*" >&2
  for f in "$WORK"/stderr*; do [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" >&2; done
  exit 1
}
note() { echo "hack test: $*"; }


# A white root, so that anything drawn outside the windows shows.
: "${DISPLAY_TEST_FIRST:=160}"
start_xvfb 1280x1024 -wr

# A window of hack_window's, kept until the test ends.
make_window() {   # name w h x y [grab]; sets WID
  "$MAKER" "$2" "$3" "$4" "$5" ${6:-} >"$WORK/$1.id" &
  PIDS="$PIDS $!"
  i=0
  until [ -s "$WORK/$1.id" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && fail "hack_window made no window"; sleep 0.1
  done
  WID=$(cat "$WORK/$1.id")
}

lit() { convert "$1" -crop "$2" +repage -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:; }
colours() { convert "$1" -crop "$2" +repage -format "%k" info:; }
# Pixels that are not white, in the whole shot with the given areas painted white.
not_white_outside() {
  f=$1; shift
  mvg=""
  for area in "$@"; do
    w=${area%%x*}; rest=${area#*x}; h=${rest%%+*}; rest=${rest#*+}; x=${rest%%+*}; y=${rest#*+}
    mvg="$mvg rectangle $x,$y,$((x + w - 1)),$((y + h - 1))"
  done
  convert "$f" -fill white -draw "$mvg" -negate -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:
}

make_window big 800 600 100 100 grab
BIG=$WID
make_window small 320 240 950 100
SMALL=$WID
BIG_AREA=800x600+100+100
SMALL_AREA=320x240+950+100

"$TARVO" -window-id "$BIG" 2>"$WORK/stderr.big" &
HACK1=$!
# Its busy pacing delays take only the time nobody else wants, under a daemon
# as in saver mode: the idle scheduling class (polled: set once it has opened).
i=0
until class=$(ps -o cls= -p "$HACK1" | tr -d ' '); [ "$class" = IDL ]; do
  i=$((i + 1))
  [ $i -gt 50 ] && fail "the hack runs in scheduling class $class, not the idle class"
  sleep 0.1
done
note "the hack runs in the idle scheduling class"
# The small one in 16 colours (through TARVO_COLORS): whatever shows more
# colours than 16 there comes from the smooth reduction.
XSCREENSAVER_WINDOW=$SMALL TARVO_COLORS=16 "$TARVO" 2>"$WORK/stderr.small" &
HACK2=$!
PIDS="$PIDS $HACK1 $HACK2"

# Animals in both windows (after the pace calibration), at most 40 s.
i=0
while :; do
  shot "$WORK/animals.png"
  [ "$(lit "$WORK/animals.png" $BIG_AREA)" -gt 300 ] && [ "$(lit "$WORK/animals.png" $SMALL_AREA)" -gt 100 ] && break
  i=$((i + 1))
  [ $i -gt 40 ] && fail "no animals in both windows within 40 seconds"
  alive "$HACK1" || fail "the -window-id hack ended by itself"
  alive "$HACK2" || fail "the XSCREENSAVER_WINDOW hack ended by itself"
  sleep 1
done
note "animals in both windows: two hacks run at once"
outside=$(not_white_outside "$WORK/animals.png" $BIG_AREA $SMALL_AREA)
[ "$outside" = 0 ] || fail "$outside pixels outside the windows are not white"
note "nothing drawn outside the windows"

# The small window shows the saver's 640x480 screen at half size: the edges of
# its 16-colour animals are mixed into shades that the 16 colours do not have.
# (Unscaled, every pixel of a 16-colour screen is one of them.)
convert xc:'#000000' xc:'#800000' xc:'#008000' xc:'#808000' xc:'#000080' xc:'#800080' \
  xc:'#008080' xc:'#C0C0C0' xc:'#808080' xc:'#FF0000' xc:'#00FF00' xc:'#FFFF00' xc:'#0000FF' \
  xc:'#FF00FF' xc:'#00FFFF' xc:'#FFFFFF' +append "$WORK/sixteen.png"
convert "$WORK/animals.png" -crop $SMALL_AREA +repage "$WORK/small.png"
convert "$WORK/small.png" +dither -remap "$WORK/sixteen.png" "$WORK/small16.png"
mixed=$(compare -metric AE "$WORK/small.png" "$WORK/small16.png" null: 2>&1 | cut -d' ' -f1)
[ "${mixed%.*}" -gt 20 ] || fail "the 320x240 window has $mixed pixels outside the 16 colours: not scaled down smoothly"
note "320x240 window: a 16-colour screen scaled down smoothly ($mixed mixed pixels)"

# Input goes to the window's owner; the hacks see none of it. Nothing can be
# waited for here, so the test waits a second and checks that both still run.
xdotool mousemove 400 400 mousemove 600 500 click 1 key a key Escape
xdotool mousemove 1000 150 click 3 key space
sleep 1  # showing that nothing happened: a short wall-clock wait
alive "$HACK1" && alive "$HACK2" || fail "mouse or keys ended a hack"
note "mouse moves, buttons and keys change nothing"

# A new size: drawn again in the new size, nothing left outside it.
"$MAKER" resize "$BIG" 500 400
resized() { xwininfo -id "$BIG" 2>/dev/null | grep -q "Width: 500" && xwininfo -id "$BIG" | grep -q "Height: 400"; }
wait_for 100 resized || fail "the window was not resized to 500x400 within 10 seconds"
drawn_again() { shot "$WORK/resized.png"; [ "$(lit "$WORK/resized.png" 500x400+100+100)" -gt 300 ]; }
wait_for 400 drawn_again || fail "no animals in the resized window within 40 seconds"
alive "$HACK1" || fail "the resize ended the hack"
outside=$(not_white_outside "$WORK/resized.png" 500x400+100+100 $SMALL_AREA)
[ "$outside" = 0 ] || fail "$outside pixels outside the resized window are not white"
note "a resized window is drawn again at its new size"

# SIGTERM ends it at once.
kill -TERM "$HACK1"
wait_end "$HACK1" 10 || fail "SIGTERM did not end the hack within a second"
[ "$CODE" = 0 ] || fail "the hack ended with exit code $CODE after SIGTERM"
note "SIGTERM ends it at once with exit code 0"

# The daemon's window destroyed: the hack ends with exit code 0.
"$MAKER" destroy "$SMALL"
wait_end "$HACK2" 30 || fail "the hack did not end within 3 seconds of its window's destruction"
[ "$CODE" = 0 ] || fail "the hack ended with exit code $CODE after its window was destroyed"
note "a destroyed window ends it with exit code 0"

# SIGTERM also ends it at once while it still measures the pace (the first
# three to four seconds), as when the daemon cycles or wakes at once.
make_window early 200 150 600 700
"$TARVO" -window-id "$WID" 2>"$WORK/stderr.early" &
HACK3=$!
PIDS="$PIDS $HACK3"
# Once it has opened (in the idle class), it measures the pace for seconds.
idle() { [ "$(ps -o cls= -p "$1" | tr -d ' ')" = IDL ]; }
wait_for 50 idle "$HACK3" || fail "the hack in the 200x150 window did not open within 5 seconds"
kill -TERM "$HACK3"
wait_end "$HACK3" 10 || fail "SIGTERM during the pace measurement did not end the hack within a second"
[ "$CODE" = 0 ] || fail "the hack ended with exit code $CODE after an early SIGTERM"
note "SIGTERM during the pace measurement ends it at once too"

"$TARVO" -window-id 0x7ffffff 2>"$WORK/nowindow.err"
CODE=$?
[ "$CODE" = 1 ] || fail "drawing into no window gave exit code $CODE, not 1"
grep -q "no window" "$WORK/nowindow.err" || fail "no reason for the missing window: $(cat "$WORK/nowindow.err")"
note "a window that does not exist: exit code 1 and the reason"
make_window inputonly 100 100 900 700 inputonly
"$TARVO" -window-id "$WID" 2>"$WORK/inputonly.err"
CODE=$?
[ "$CODE" = 1 ] || fail "drawing into an input-only window gave exit code $CODE, not 1"
grep -q "input-only" "$WORK/inputonly.err" || fail "no reason for the input-only window: $(cat "$WORK/inputonly.err")"
note "an input-only window: exit code 1 and the reason"

# The X server going away ends a hack with exit code 1 and says why.
"$TARVO" -root 2>"$WORK/stderr.lost" &
HACK4=$!
PIDS="$PIDS $HACK4"
wait_for 50 idle "$HACK4" || fail "the hack on the root window did not open within 5 seconds"
kill "$SERVER"
wait "$SERVER" 2>/dev/null
SERVERS=""
wait_end "$HACK4" 100 || fail "the hack still ran 10 seconds after its X server ended"
[ "$CODE" = 1 ] || fail "the hack ended with exit code $CODE when its X server went away, not 1"
grep -q "connection to the X server was lost" "$WORK/stderr.lost" || fail "no reason given: $(cat "$WORK/stderr.lost")"
note "a lost X server ends it with exit code 1 and the reason"
note "passed"
