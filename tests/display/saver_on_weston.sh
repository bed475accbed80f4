#!/bin/sh
# The real `tarvo /s` on weston, a compositor without the wlroots layer shell:
# the saver's full-screen toplevel path. weston runs with its X11 backend in a
# window of its own on Xvfb (pixman, one 1280x720 output), so that xdotool's
# keys reach it and import takes its pixels; its headless backend has no input
# at all. weston refuses to run as root, so as root weston and every client run
# as the user nobody, in a private runtime folder.
# Usage: saver_on_weston.sh TARVO TARVO_PASSWD WORKDIR WL_KEY_PROBE
# 1. `tarvo /s`, protected: it covers the whole output (weston's panel and a
#    window opened before it included), animals appear, the window under it
#    gets no key; a key shows the prompt, the right password ends it with
#    exit code 0, and the window shows again.
# 2. The compositor killed: the saver ends with exit code 1 and a message
#    naming the display.
set -u
TARVO=$1
PASSWD=$2
WORK=$3
PROBE=$4

. "$(dirname "$0")/x_helpers.sh"
fail() {
  echo "FAIL: $*" >&2
  [ -f "$STAGE/stderr" ] && sed 's/^/  tarvo: /' "$STAGE/stderr" >&2
  [ -f "$STAGE/weston.log" ] && tail -n 10 "$STAGE/weston.log" | sed 's/^/  weston: /' >&2
  exit 1
}
note() { echo "weston display test: $*"; }
begin_test

# What nobody reads lives in a folder of its own under /tmp, because the build
# tree may not be open to that user.
STAGE=$(mktemp -d /tmp/tarvo-weston.XXXXXX)
chmod 755 "$STAGE"
mkdir -p "$STAGE/run" "$STAGE/home"
cp "$TARVO" "$STAGE/tarvo"
cp "$PROBE" "$STAGE/wl_key_probe"
if [ "$(id -u)" = 0 ]; then
  AS_USER="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  getent group nogroup >/dev/null || AS_USER="setpriv --reuid=nobody --regid=nobody --clear-groups"
  chown nobody "$STAGE/run" "$STAGE/home"
else
  AS_USER=""
fi
chmod 700 "$STAGE/run"
WESTON=""
cleanup() {
  [ -n "$WESTON" ] && kill "$WESTON" 2>/dev/null
  # And whatever else runs on this test's display (weston's own clients).
  for d in /proc/[0-9]*; do
    grep -qz "^XDG_RUNTIME_DIR=$STAGE/run\$" "$d/environ" 2>/dev/null && kill -9 "${d#/proc/}" 2>/dev/null
  done
  stop_started
  cp "$STAGE"/*.log "$STAGE"/*.keys "$STAGE"/*.png "$WORK" 2>/dev/null
  rm -rf "$STAGE"
}
trap cleanup EXIT INT TERM

start_xvfb 1280x720
export WAYLAND_DISPLAY=wayland-tarvo-weston
ON_DISPLAY="env XDG_RUNTIME_DIR=$STAGE/run WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
$AS_USER env -i PATH="$PATH" HOME="$STAGE" XDG_RUNTIME_DIR="$STAGE/run" DISPLAY="$DISPLAY" \
  weston --backend=x11-backend.so --use-pixman --width=1280 --height=720 --socket="$WAYLAND_DISPLAY" \
  --idle-time=0 >"$STAGE/weston.log" 2>&1 &
WESTON=$!
wait_for 100 test -S "$STAGE/run/$WAYLAND_DISPLAY" || fail "weston did not start"

shot_of() { echo "$STAGE/$1.png"; }
take() { shot "$(shot_of "$1")"; }
lit_pixels() { convert "$(shot_of "$1")" -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:; }
colours() { convert "$(shot_of "$1")" -format "%k" info:; }
mean_of() { convert "$(shot_of "$1")" -colorspace gray -format "%[fx:mean]" info:; }
# Pixels of exactly colour $2 (RRGGBB) in shot $1.
colour_pixels() {
  convert "$(shot_of "$1")" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" -colorspace gray \
    -format "%[fx:mean*w*h]" info: | awk '{printf "%d", $1 + 0.5}'
}
# Pure white pixels in the middle, where the prompt is centred.
white_middle() {
  convert "$(shot_of "$1")" -crop 400x260+440+230 -colorspace gray -threshold 99% -format "%[fx:int(mean*w*h)]" info:
}

# A window of one colour before the saver starts, and its picture once shown
# (weston's panel is up by then too: its clock has been drawn).
COLOUR=2ad4b3
: >"$STAGE/probe.keys"
[ -n "$AS_USER" ] && chown nobody "$STAGE/probe.keys"
$AS_USER $ON_DISPLAY ASAN_OPTIONS=detect_leaks=0 "$STAGE/wl_key_probe" "$STAGE/probe.keys" $COLOUR \
  2>"$STAGE/probe.log" &
PIDS="$PIDS $!"
probe_shows() { take before && [ "$(colour_pixels before $COLOUR)" -gt 100000 ]; }
wait_for 100 probe_shows || fail "the window opened before the saver does not show"
# Keys go where the pointer is, in Xvfb: over weston's window.
xdotool mousemove 640 360

printf 'dino\n' | TARVO_HOME="$STAGE/home" "$PASSWD" set || fail "tarvo-passwd cannot set the password"
printf '[ScreenSaver.Tarvolin]\nPWProtected=1\n' >>"$STAGE/home/control.ini"
[ -n "$AS_USER" ] && chown -R nobody "$STAGE/home"
run_tarvo() {
  $AS_USER $ON_DISPLAY TARVO_HOME="$STAGE/home" TARVO_RUNTIME_DIR="$STAGE/run" TARVO_PRIORITY=normal TARVO_SCALE=1 \
    ASAN_OPTIONS=detect_leaks=0 "$STAGE/tarvo" /s 2>"$STAGE/stderr" &
  TARVO_PID=$!
  PIDS="$PIDS $TARVO_PID"
}
# The saver over everything, with animals: dark, lit in several colours, none
# of the window's colour.
covered_with_animals() {
  take "$1"
  [ "$(lit_pixels "$1")" -gt 300 ] && [ "$(colours "$1")" -gt 4 ] && [ "$(colour_pixels "$1" $COLOUR)" = 0 ] &&
    awk "BEGIN{exit !($(mean_of "$1") < 0.05)}"
}

# ---- 1. The protected saver -------------------------------------------------------
lines=$(wc -l <"$STAGE/probe.keys")
run_tarvo
wait_for 400 covered_with_animals animals ||
  fail "the saver does not cover the output with animals (mean grey $(mean_of animals), $(lit_pixels animals) lit pixels, $(colour_pixels animals $COLOUR) of the window's colour)"
alive "$TARVO_PID" || fail "the saver ended at its start"
note "the full-screen saver covers the whole output, weston's panel and the window under it (mean grey $(mean_of animals)); animals appear ($(lit_pixels animals) lit pixels, $(colours animals) colours)"
xdotool key a
prompt_shows() { take prompt && [ "$(white_middle prompt)" -gt 8000 ]; }
wait_for 50 prompt_shows || fail "a key showed no prompt"
alive "$TARVO_PID" || fail "a key ended the protected saver"
for k in d i n o; do xdotool key $k; done
xdotool key Return
wait_end "$TARVO_PID" 30 || fail "the right password did not end the saver within 3 seconds"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after the right password"
got=$(tail -n "+$((lines + 1))" "$STAGE/probe.keys" | grep '^key ') && fail "the window under the saver got keys: $got"
wait_for 50 probe_shows || fail "the window does not show again after the saver"
note "a key shows the prompt, the right password ends the saver with exit code 0; the window under it got no key and shows again"

# ---- 2. The compositor killed --------------------------------------------------------
run_tarvo
covered() { take killed-before && [ "$(colour_pixels killed-before $COLOUR)" = 0 ] && awk "BEGIN{exit !($(mean_of killed-before) < 0.05)}"; }
wait_for 100 covered || fail "the saver did not cover the output"
kill_compositor "$WESTON"
WESTON=""
note "passed"
