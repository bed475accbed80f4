#!/bin/sh
# The saver on Wayland beside the saver on X: `tarvo /s` on a headless sway
# (pixman renderer, one output) and on Xvfb, both at the same size, in turn,
# round after round, each for the same time. For each run: CPU (% of one core,
# from the first lit pixel to the end, so the start-up calibration is left
# out), and of it the part outside the pacing delay (Delay, with perf), the
# largest resident memory (RSS) and proportional set size (PSS: shared pages
# divided among the processes that map them; the compositor maps the saver's
# buffers too), and the threads. Then the means and Wayland's figures as ratios
# to X's. sway refuses to run as root, so as root sway and both savers run as
# the user nobody.
#
# Usage: bench/compare_wayland_with_x.sh [--build DIR] [--display :N] [--seconds S]
#                                        [--rounds R] [--size WxH]
# Defaults: build, :182, 20 s, 2 rounds, 1920x1080.
set -u
BUILD=build
DISPLAY_NAME=:182
SECONDS_EACH=20
ROUNDS=2
SIZE=1920x1080
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift 2 ;;
    --display) DISPLAY_NAME=$2; shift 2 ;;
    --seconds) SECONDS_EACH=$2; shift 2 ;;
    --rounds) ROUNDS=$2; shift 2 ;;
    --size) SIZE=$2; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
RUNNING=""
cleanup() {
  [ -n "$RUNNING" ] && kill -9 "$RUNNING" 2>/dev/null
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

TICKS=$(getconf CLK_TCK)
now() { date +%s.%N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
status_field() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
pss_of() { awk '$1 == "Pss:" {print $2}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }

# measure NAME ENVIRONMENT...: one run of tarvo /s; appends
# "NAME cpu outside rssKB pssKB threads" to results.
measure() {
  name=$1
  shift
  : >"$WORK/$name.err"
  [ -n "$AS_USER" ] && chown nobody "$WORK/$name.err"
  start=$(now)
  $AS_USER env -i PATH="$PATH" XDG_RUNTIME_DIR="$WORK/run" TARVO_HOME="$WORK/home" TARVO_RUNTIME_DIR="$WORK/run" \
    TARVO_TRACE_START=1 TARVO_PRIORITY=normal "$@" "$WORK/tarvo" /s 2>"$WORK/$name.err" &
  RUNNING=$!
  i=0
  until grep -q "first lit pixel" "$WORK/$name.err"; do
    i=$((i + 1))
    if [ $i -gt 300 ] || ! kill -0 "$RUNNING" 2>/dev/null; then
      echo "compare_wayland_with_x: no lit pixel from tarvo on $name: $(tail -n 3 "$WORK/$name.err")" >&2
      exit 1
    fi
    sleep 0.1
  done
  lit=$(now)
  litTicks=$(cpu_ticks "$RUNNING")
  left=$(echo "$start + $SECONDS_EACH - $lit" | bc)
  PERF=""
  if command -v perf >/dev/null 2>&1; then
    perf record -q -F 499 -p "$RUNNING" -o "$WORK/perf.data" -- sleep "$left" >/dev/null 2>&1 &
    PERF=$!
  fi
  rss=0
  pss=0
  threads=0
  end=$(echo "$start + $SECONDS_EACH" | bc)
  while [ "$(echo "$(now) < $end" | bc)" = 1 ] && kill -0 "$RUNNING" 2>/dev/null; do
    r=$(status_field "$RUNNING" VmRSS)
    p=$(pss_of "$RUNNING")
    t=$(status_field "$RUNNING" Threads)
    [ "${r:-0}" -gt "$rss" ] && rss=$r
    [ "${p:-0}" -gt "$pss" ] && pss=$p
    [ "${t:-0}" -gt "$threads" ] && threads=$t
    sleep 0.5
  done
  endTicks=$(cpu_ticks "$RUNNING")
  finish=$(now)
  delayShare=-1
  if [ -n "$PERF" ]; then
    wait "$PERF" 2>/dev/null
    delayShare=$(perf report -i "$WORK/perf.data" --stdio --sort sym 2>/dev/null |
      awk '/%/ && / Delay$/ {gsub("%", "", $1); s += $1} END {print s + 0}')
  fi
  kill -TERM "$RUNNING" 2>/dev/null
  i=0
  while kill -0 "$RUNNING" 2>/dev/null && [ $i -lt 20 ]; do sleep 0.1; i=$((i + 1)); done
  kill -9 "$RUNNING" 2>/dev/null
  wait "$RUNNING" 2>/dev/null
  RUNNING=""
  awk -v n="$name" -v lt="$litTicks" -v et="$endTicks" -v l="$lit" -v f="$finish" -v hz="$TICKS" \
      -v rss="$rss" -v pss="$pss" -v th="$threads" -v d="$delayShare" 'BEGIN {
    after = (f - l) > 0 ? (et - lt) / hz / (f - l) * 100 : 0
    outside = d >= 0 ? after * (1 - d / 100) : after
    printf "%s %.2f %.2f %d %d %d\n", n, after, outside, rss, pss, th
  }' >>"$WORK/results"
  tail -n 1 "$WORK/results" | awk '{printf "  %-8s CPU %6.2f %%, outside Delay %5.2f %%  RSS %5.1f MB  PSS %5.1f MB  threads %d\n", $1, $2, $3, $4 / 1024, $5 / 1024, $6}'
}

echo "compare_wayland_with_x: $SIZE, sway (headless, pixman) and Xvfb, $SECONDS_EACH s a run, $ROUNDS rounds ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
round=1
while [ $round -le "$ROUNDS" ]; do
  echo "round $round"
  measure wayland WAYLAND_DISPLAY="$socket"
  measure x11 DISPLAY="$DISPLAY_NAME"
  round=$((round + 1))
done
echo
echo "means over $ROUNDS rounds (RSS and PSS the largest of each run):"
awk '{n[$1]++; c[$1] += $2; o[$1] += $3; r[$1] += $4; p[$1] += $5}
  END {
    for (k in n) printf "  %-8s CPU %6.2f %%, outside Delay %5.2f %%  RSS %5.1f MB  PSS %5.1f MB\n", k, c[k] / n[k], o[k] / n[k], r[k] / n[k] / 1024, p[k] / n[k] / 1024
    if (n["x11"] && n["wayland"] && o["x11"] > 0)
      printf "  Wayland / X: CPU outside Delay %.2fx, RSS %.2fx, PSS %.2fx\n", (o["wayland"] / n["wayland"]) / (o["x11"] / n["x11"]), (r["wayland"] / n["wayland"]) / (r["x11"] / n["x11"]), (p["wayland"] / n["wayland"]) / (p["x11"] / n["x11"])
  }' "$WORK/results"
