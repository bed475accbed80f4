#!/bin/sh
# The saver beside display hacks of XScreenSaver, under one Xvfb: `tarvo /s`
# and each hack (drawing on the root window) run in turn, round after round,
# each for the same time. For each run: CPU (% of one core, from the first lit
# pixel to the end, so the saver's start-up calibration is left out; the total
# with it in brackets), the largest resident memory and thread count, the time
# from start to the first pixel that is not black, and for the saver whether a
# renderer library (GL, EGL, Mesa's drivers, LLVM) is mapped and, with perf,
# how much of its CPU lies outside the pacing delay (Delay). Then the means
# per program and the saver's figures as ratios to each hack and to their mean.
#
# Usage: bench/compare_with_hacks.sh [--build DIR] [--display :N] [--seconds S]
#                                    [--rounds R] [--size WxH] [HACK...]
# Defaults: build, :181, 30 s, 2 rounds, 1920x1080, hacks deco greynetic moire2.
set -u
BUILD=build
DISPLAY_NAME=:181
SECONDS_EACH=30
ROUNDS=2
SIZE=1920x1080
HACKS=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift 2 ;;
    --display) DISPLAY_NAME=$2; shift 2 ;;
    --seconds) SECONDS_EACH=$2; shift 2 ;;
    --rounds) ROUNDS=$2; shift 2 ;;
    --size) SIZE=$2; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "compare_with_hacks: unknown option $1" >&2; exit 2 ;;
    *) HACKS="$HACKS $1"; shift ;;
  esac
done
[ -n "$HACKS" ] || HACKS="deco greynetic moire2"
HACKDIR=/usr/libexec/xscreensaver
TARVO=$BUILD/programs/tarvo/tarvo
HERE=$(dirname "$0")
[ -x "$TARVO" ] || { echo "compare_with_hacks: no $TARVO; build first" >&2; exit 1; }
for h in $HACKS; do
  [ -x "$HACKDIR/$h" ] || { echo "compare_with_hacks: no hack $HACKDIR/$h (package xscreensaver-data)" >&2; exit 1; }
done
if [ -e "/tmp/.X${DISPLAY_NAME#:}-lock" ]; then
  echo "compare_with_hacks: display $DISPLAY_NAME is in use; pick another with --display" >&2
  exit 1
fi

WORK=$(mktemp -d)
mkdir -p "$WORK/home" "$WORK/run"
chmod 700 "$WORK/run"
export TARVO_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
SERVER=""
RUNNING=""
cleanup() {
  [ -n "$RUNNING" ] && kill -9 "$RUNNING" 2>/dev/null
  [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

cc -O2 -o "$WORK/lit_probe" "$HERE/lit_probe.c" -lX11 || exit 1
PROBE=$WORK/lit_probe

export DISPLAY=$DISPLAY_NAME
Xvfb "$DISPLAY" -nolisten tcp -noreset -br -screen 0 "${SIZE}x24" >"$WORK/xvfb.log" 2>&1 &
SERVER=$!
i=0
until xdpyinfo >/dev/null 2>&1; do
  i=$((i + 1))
  if [ $i -gt 100 ]; then echo "compare_with_hacks: Xvfb did not start: $(cat "$WORK/xvfb.log")" >&2; exit 1; fi
  sleep 0.1
done

TICKS=$(getconf CLK_TCK)
now() { date +%s.%N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
status_field() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# measure NAME COMMAND...: one run; appends "NAME cpu total rssKB threads firstMs renderer" to results.
measure() {
  name=$1
  shift
  "$PROBE" clear
  start=$(now)
  "$@" >"$WORK/$name.out" 2>&1 &
  RUNNING=$!
  first=$("$PROBE" wait $((SECONDS_EACH * 1000)))
  lit=$(now)
  litTicks=$(cpu_ticks "$RUNNING")
  # The saver's samples, to split its CPU into the pacing delay and the rest.
  PERF=""
  if [ "$name" = tarvo ] && command -v perf >/dev/null 2>&1; then
    left=$(echo "$start + $SECONDS_EACH - $(now)" | bc)
    perf record -q -F 499 -p "$RUNNING" -o "$WORK/perf.data" -- sleep "$left" >/dev/null 2>&1 &
    PERF=$!
  fi
  rss=0
  threads=0
  renderer=no
  end=$(echo "$start + $SECONDS_EACH" | bc)
  while [ "$(echo "$(now) < $end" | bc)" = 1 ] && kill -0 "$RUNNING" 2>/dev/null; do
    r=$(status_field "$RUNNING" VmRSS)
    t=$(status_field "$RUNNING" Threads)
    [ "${r:-0}" -gt "$rss" ] && rss=$r
    [ "${t:-0}" -gt "$threads" ] && threads=$t
    grep -qE 'libGL|libEGL|libgallium|_dri\.so|libLLVM|libvulkan' "/proc/$RUNNING/maps" 2>/dev/null && renderer=yes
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
  awk -v n="$name" -v lt="$litTicks" -v et="$endTicks" -v s="$start" -v l="$lit" -v f="$finish" \
      -v hz="$TICKS" -v rss="$rss" -v th="$threads" -v first="$first" -v gl="$renderer" -v d="$delayShare" 'BEGIN {
    after = (f - l) > 0 ? (et - lt) / hz / (f - l) * 100 : 0
    total = (f - s) > 0 ? et / hz / (f - s) * 100 : 0
    outside = d >= 0 ? after * (1 - d / 100) : after
    printf "%s %.2f %.2f %d %d %d %s %.2f\n", n, after, total, rss, th, first, gl, outside
  }' >>"$WORK/results"
  tail -n 1 "$WORK/results" | awk '{printf "  %-10s CPU %6.2f %% (%6.2f %%), outside Delay %6.2f %%  RSS %6.1f MB  threads %3d  first lit pixel %6.2f s  renderer %s\n", $1, $2, $3, $8, $4 / 1024, $5, $6 / 1000, $7}'
}

echo "compare_with_hacks: $SIZE on Xvfb $DISPLAY, $SECONDS_EACH s a run, $ROUNDS rounds ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
round=1
while [ $round -le "$ROUNDS" ]; do
  echo "round $round"
  measure tarvo "$TARVO" /s
  for h in $HACKS; do measure "$h" "$HACKDIR/$h" -root; done
  round=$((round + 1))
done

echo
echo "means over $ROUNDS rounds (first lit pixel of tarvo includes its 3 to 4 s calibration):"
awk '{
  n[$1] += 1; cpu[$1] += $2; out[$1] += $8; tot[$1] += $3; rss[$1] += $4; th[$1] += $5; first[$1] += $6
  if ($7 == "yes") gl[$1] = "yes"; else if (!($1 in gl)) gl[$1] = "no"
  if (!($1 in order)) { order[$1] = ++count; names[count] = $1 }
} END {
  for (i = 1; i <= count; i++) {
    k = names[i]
    printf "  %-10s CPU %6.2f %% (%6.2f %%), outside Delay %6.2f %%  RSS %6.1f MB  threads %5.1f  first lit pixel %6.2f s  renderer %s\n",
      k, cpu[k] / n[k], tot[k] / n[k], out[k] / n[k], rss[k] / n[k] / 1024, th[k] / n[k], first[k] / n[k] / 1000, gl[k]
  }
  print ""
  print "tarvo as a ratio to each hack (CPU after the first pixel, the same outside Delay, RSS, threads, first lit pixel):"
  t = "tarvo"
  for (i = 1; i <= count; i++) {
    k = names[i]
    if (k == t) continue
    hc += 1; mc += cpu[k] / n[k]; mo += out[k] / n[k]; mr += rss[k] / n[k]; mt += th[k] / n[k]; mf += first[k] / n[k]
    printf "  %-10s CPU %7.2fx  outside Delay %6.2fx  RSS %5.2fx  threads %5.2fx  first lit pixel %6.2fx\n", k,
      (cpu[k] > 0 ? (cpu[t] / n[t]) / (cpu[k] / n[k]) : 0), (out[k] > 0 ? (out[t] / n[t]) / (out[k] / n[k]) : 0), (rss[t] / n[t]) / (rss[k] / n[k]),
      (th[t] / n[t]) / (th[k] / n[k]), (first[k] > 0 ? (first[t] / n[t]) / (first[k] / n[k]) : 0)
  }
  if (hc > 0)
    printf "  %-10s CPU %7.2fx  outside Delay %6.2fx  RSS %5.2fx  threads %5.2fx  first lit pixel %6.2fx\n", "mean",
      (mc > 0 ? (cpu[t] / n[t]) / (mc / hc) : 0), (mo > 0 ? (out[t] / n[t]) / (mo / hc) : 0), (rss[t] / n[t]) / (mr / hc), (th[t] / n[t]) / (mt / hc),
      (mf > 0 ? (first[t] / n[t]) / (mf / hc) : 0)
}' "$WORK/results"
