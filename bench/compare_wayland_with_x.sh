#!/bin/sh
# The saver on Wayland beside the saver on X: `tarvo /s` on a headless sway
# (pixman renderer, one output) and on Xvfb, both at the same size, round after
# round, each for the same time. In each round both savers start together at
# the start of one second: the walkers are drawn from the calendar clock's
# seconds, so that both start on the same scene, under the same load. For each
# run: CPU (% of one core, from the first lit pixel to the end, so the start-up
# calibration is left out), and of it the part outside the pacing delay
# (Delay, with perf), the bytes it wrote per second (its socket; 0 on Wayland,
# whose requests go by sendmsg), the display server's CPU meanwhile (sway's or
# Xvfb's), the largest resident memory (RSS) and proportional set size (PSS:
# shared pages divided among the processes that map them; the compositor maps
# the saver's buffers too), and the threads. Then each figure's min / median /
# max per display over the rounds and Wayland's runs as ratios to X's of the
# same round, as bench/measure.sh reports them. sway refuses to run as root, so
# as root sway and both savers run as the user nobody.
#
# Usage: bench/compare_wayland_with_x.sh [--build DIR] [--display :N] [--seconds S]
#                                        [--rounds R] [--size WxH]
# Defaults: build, :182, 20 s, 5 rounds, 1920x1080.
set -u
BUILD=build
DISPLAY_NAME=:182
SECONDS_EACH=20
ROUNDS=5
SIZE=1920x1080
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift 2 ;;
    --display) DISPLAY_NAME=$2; shift 2 ;;
    --seconds) SECONDS_EACH=$2; shift 2 ;;
    --rounds) ROUNDS=$2; shift 2 ;;
    --size) SIZE=$2; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "compare_wayland_with_x: unknown option $1" >&2; exit 2 ;;
  esac
done
TARVO=$BUILD/programs/tarvo/tarvo
[ -x "$TARVO" ] || { echo "compare_wayland_with_x: no $TARVO; build first" >&2; exit 1; }
for tool in sway Xvfb; do
  command -v $tool >/dev/null || { echo "compare_wayland_with_x: needs $tool (scripts/install-deps)" >&2; exit 1; }
done
if [ -e "/tmp/.X${DISPLAY_NAME#:}-lock" ]; then
  echo "compare_wayland_with_x: display $DISPLAY_NAME is in use; pick another with --display" >&2
  exit 1
fi

WORK=$(mktemp -d /tmp/tarvo-compare.XXXXXX)
MEASURE_WORK=$WORK
. "$(dirname "$0")/measure.sh"
chmod 755 "$WORK"
mkdir -p "$WORK/home" "$WORK/run"
cp "$TARVO" "$WORK/tarvo"
AS_USER=""
if [ "$(id -u)" = 0 ]; then
  AS_USER="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  getent group nogroup >/dev/null || AS_USER="setpriv --reuid=nobody --regid=nobody --clear-groups"
  chown nobody "$WORK/home" "$WORK/run"
fi
chmod 700 "$WORK/run"
XSERVER=""
SWAY=""
cleanup() {
  for pid in "$WORK"/*.pid; do
    [ -f "$pid" ] && kill -9 "$(cat "$pid")" 2>/dev/null
  done
  [ -n "$SWAY" ] && kill "$SWAY" 2>/dev/null
  [ -n "$XSERVER" ] && kill "$XSERVER" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

Xvfb "$DISPLAY_NAME" -nolisten tcp -noreset -br -screen 0 "${SIZE}x24" >"$WORK/xvfb.log" 2>&1 &
XSERVER=$!
cat >"$WORK/sway.config" <<CONFIG
xwayland disable
output HEADLESS-1 resolution $SIZE
CONFIG
$AS_USER env -i PATH="$PATH" HOME="$WORK" XDG_RUNTIME_DIR="$WORK/run" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_LIBINPUT_NO_DEVICES=1 sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
SWAY=$!
i=0
until socket=$(ls "$WORK/run" 2>/dev/null | grep -x 'wayland-[0-9]*' | head -n 1) && [ -n "$socket" ] &&
  DISPLAY=$DISPLAY_NAME xdpyinfo >/dev/null 2>&1; do
  i=$((i + 1))
  if [ $i -gt 100 ]; then echo "compare_wayland_with_x: sway or Xvfb did not start" >&2; exit 1; fi
  sleep 0.1
done

# measure NAME SERVER_PID ENVIRONMENT...: one run of tarvo /s beside its display
# server, recorded by measure.sh, from $start; run in a subshell of its own,
# it leaves NAME.failed behind when the saver shows nothing.
measure() {
  name=$1
  server=$2
  shift 2
  : >"$WORK/$name.err"
  [ -n "$AS_USER" ] && chown nobody "$WORK/$name.err"
  $AS_USER env -i PATH="$PATH" XDG_RUNTIME_DIR="$WORK/run" TARVO_HOME="$WORK/home" TARVO_RUNTIME_DIR="$WORK/run" \
    TARVO_TRACE_START=1 TARVO_PRIORITY=normal "$@" "$WORK/tarvo" /s 2>"$WORK/$name.err" &
  RUNNING=$!
  echo "$RUNNING" >"$WORK/$name.pid"
  i=0
  until grep -q "first lit pixel" "$WORK/$name.err"; do
    i=$((i + 1))
    if [ $i -gt 300 ] || ! kill -0 "$RUNNING" 2>/dev/null; then
      echo "compare_wayland_with_x: no lit pixel from tarvo on $name: $(tail -n 3 "$WORK/$name.err")" >&2
      touch "$WORK/$name.failed"
      return 1
    fi
    sleep 0.1
  done
  first=$(awk -v s="$start" -v l="$(measure_now)" 'BEGIN {printf "%.0f", (l - s) * 1000}')
  measure_begin "$RUNNING" "$server"
  measure_perf "$RUNNING" "$(echo "$start + $SECONDS_EACH - $(measure_now)" | bc)"
  measure_sample "$RUNNING" "$(echo "$start + $SECONDS_EACH" | bc)"
  measure_end "$RUNNING"
  measure_stop "$RUNNING"
  rm -f "$WORK/$name.pid"
  measure_record "$name" "$round" "$start" "$first"
}

echo "compare_wayland_with_x: $SIZE, sway (headless, pixman) and Xvfb, $SECONDS_EACH s a run, $ROUNDS rounds ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
round=1
while [ $round -le "$ROUNDS" ]; do
  echo "round $round (load $(cut -d' ' -f1 /proc/loadavg))"
  # Just after a second begins, so that both read the same seconds.
  while [ "$(date +%N | cut -c1-2)" -gt 5 ]; do sleep 0.01; done
  start=$(measure_now)
  measure wayland "$SWAY" WAYLAND_DISPLAY="$socket" &
  on_wayland=$!
  measure x11 "$XSERVER" DISPLAY="$DISPLAY_NAME" &
  on_x=$!
  wait "$on_wayland" "$on_x"
  for name in wayland x11; do
    [ -e "$WORK/$name.failed" ] && exit 1
  done
  round=$((round + 1))
done
echo
echo "min / median / max over $ROUNDS rounds (CPU after the first lit pixel; RSS and PSS the largest of each run; load $(cut -d' ' -f1 /proc/loadavg)):"
measure_summary
echo
echo "Wayland's runs as ratios to X's of the same round, min / median / max over $ROUNDS rounds:"
echo "(CPU after the first lit pixel, CPU outside Delay, bytes written per second, display server CPU, RSS, PSS, threads)"
measure_ratios wayland x11
