#!/bin/sh
# The saver beside display hacks of XScreenSaver, under one Xvfb: `tarvo /s`
# and each hack (drawing on the root window) run in turn, round after round,
# each for the same time. For each run: CPU (% of one core, from the first lit
# pixel to the end, so the saver's start-up calibration is left out; the total
# with it in brackets), the largest resident memory (RSS) and proportional set
# size (PSS: shared pages divided among the processes that map them), the
# largest thread count, the time from start to the first pixel that is not
# black, and for the saver the renderer libraries (GL, EGL, Mesa's drivers,
# LLVM, Vulkan) it maps, how much of its CPU lies outside the pacing delay
# (Delay, with perf), and its own start-up trace (TARVO_TRACE_START=1): the
# window, the delay calibration, the ticks up to its first walker's drawing
# (seed, set-up, first step) and the walk-in until a lit pixel shows; the rest
# is all but the calibration and the walk-in. Then the
# means per program and the saver's figures as ratios to each hack and to
# their mean.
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
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
pss_of() { awk '$1 == "Pss:" {print $2}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
# The renderer libraries a process maps, by file name, comma-separated ("none").
renderers_of() {
  awk '{print $6}' "/proc/$1/maps" 2>/dev/null | grep -E 'libGL|libEGL|libgallium|_dri\.so|libLLVM|libvulkan' |
    sed 's#.*/##' | sort -u | paste -sd, -
}

# measure NAME COMMAND...: one run; appends "NAME cpu total rssKB threads firstMs renderer outside pssKB"
# to results, and for the saver its start-up split to "startup".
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
  pss=0
  threads=0
  renderer=none
  end=$(echo "$start + $SECONDS_EACH" | bc)
  while [ "$(echo "$(now) < $end" | bc)" = 1 ] && kill -0 "$RUNNING" 2>/dev/null; do
    r=$(status_field "$RUNNING" VmRSS)
    p=$(pss_of "$RUNNING")
    t=$(status_field "$RUNNING" Threads)
    [ "${r:-0}" -gt "$rss" ] && rss=$r
    [ "${p:-0}" -gt "$pss" ] && pss=$p
    [ "${t:-0}" -gt "$threads" ] && threads=$t
    g=$(renderers_of "$RUNNING")
    [ -n "$g" ] && renderer=$g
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
      -v hz="$TICKS" -v rss="$rss" -v pss="$pss" -v th="$threads" -v first="$first" -v gl="$renderer" -v d="$delayShare" 'BEGIN {
    after = (f - l) > 0 ? (et - lt) / hz / (f - l) * 100 : 0
    total = (f - s) > 0 ? et / hz / (f - s) * 100 : 0
    outside = d >= 0 ? after * (1 - d / 100) : after
    printf "%s %.2f %.2f %d %d %d %s %.2f %d\n", n, after, total, rss, th, first, gl, outside, pss
  }' >>"$WORK/results"
  tail -n 1 "$WORK/results" | awk '{printf "  %-10s CPU %6.2f %% (%6.2f %%), outside Delay %6.2f %%  RSS %5.1f MB  PSS %5.1f MB  threads %2d  first lit pixel %5.2f s  renderer %s\n", $1, $2, $3, $8, $4 / 1024, $9 / 1024, $5, $6 / 1000, $7}'
  [ "$name" = tarvo ] && startup_split "$WORK/$name.out"
}

# startup_split TRACE: the saver's start from its trace (milliseconds from
# main): the window, the calibration (the saver window's WM_CREATE), from its
# end to the third tick (seed, scene set-up, then the first step, whose first
# walker is drawn and shown at once), and the walk-in from there to the first
# lit pixel (walkers enter from beyond the edge, behind their black margins).
# Appends "window calibration toFirstStep walkIn rest" to startup and prints them.
startup_split() {
  split=$(awk -F'start [+]' '
    /: start [+]/ {
      split($2, p, " ms: "); t = p[1] + 0; what = p[2]
      if (what ~ /window are open/) open = t
      else if (what ~ /^WM_CREATE sent/) sent = t
      else if (what ~ /^WM_CREATE .* returned/) back = t
      else if (what ~ /^WM_TIMER dispatched/ && back > 0 && ++ticks == 3) step = t
      else if (what ~ /first lit pixel/) lit = t
    }
    END {
      if (step == 0) step = lit  # the first lit pixel came with the first step
      if (back > 0 && step > 0 && lit > 0)
        printf "%.1f %.1f %.1f %.1f %.1f\n", open, back - sent, step - back, lit - step, sent + step - back
    }' "$1")
  if [ -z "$split" ]; then
    echo "  (no start-up trace from tarvo)"
    return 0
  fi
  echo "$split" >>"$WORK/startup"
  echo "$split" | awk '{printf "  %-10s start-up: window %.0f ms, calibration %.0f ms, seed + set-up + first step %.0f ms (the rest: %.0f ms), walk-in to a lit pixel %.0f ms\n", "", $1, $2, $3, $5, $4}'
}

echo "compare_with_hacks: $SIZE on Xvfb $DISPLAY, $SECONDS_EACH s a run, $ROUNDS rounds ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
round=1
while [ $round -le "$ROUNDS" ]; do
  echo "round $round"
  measure tarvo env TARVO_TRACE_START=1 "$TARVO" /s
  for h in $HACKS; do measure "$h" "$HACKDIR/$h" -root; done
  round=$((round + 1))
done

echo
echo "means over $ROUNDS rounds (first lit pixel of tarvo includes its 3 to 4 s calibration; RSS and PSS the largest of each run):"
awk '{
  n[$1] += 1; cpu[$1] += $2; out[$1] += $8; tot[$1] += $3; rss[$1] += $4; th[$1] += $5; first[$1] += $6; pss[$1] += $9
  if ($7 != "none") gl[$1] = $7; else if (!($1 in gl)) gl[$1] = "none"
  if (!($1 in order)) { order[$1] = ++count; names[count] = $1 }
} END {
  for (i = 1; i <= count; i++) {
    k = names[i]
    printf "  %-10s CPU %6.2f %% (%6.2f %%), outside Delay %6.2f %%  RSS %5.1f MB  PSS %5.1f MB  threads %4.1f  first lit pixel %5.2f s  renderer %s\n",
      k, cpu[k] / n[k], tot[k] / n[k], out[k] / n[k], rss[k] / n[k] / 1024, pss[k] / n[k] / 1024, th[k] / n[k], first[k] / n[k] / 1000, gl[k]
  }
  print ""
  print "tarvo as a ratio to each hack (CPU after the first pixel, the same outside Delay, RSS, PSS, threads, first lit pixel):"
  t = "tarvo"
  for (i = 1; i <= count; i++) {
    k = names[i]
    if (k == t) continue
    hc += 1; mc += cpu[k] / n[k]; mo += out[k] / n[k]; mr += rss[k] / n[k]; mp += pss[k] / n[k]; mt += th[k] / n[k]; mf += first[k] / n[k]
    printf "  %-10s CPU %7.2fx  outside Delay %6.2fx  RSS %5.2fx  PSS %5.2fx  threads %5.2fx  first lit pixel %6.2fx\n", k,
      (cpu[k] > 0 ? (cpu[t] / n[t]) / (cpu[k] / n[k]) : 0), (out[k] > 0 ? (out[t] / n[t]) / (out[k] / n[k]) : 0), (rss[t] / n[t]) / (rss[k] / n[k]),
      (pss[k] > 0 ? (pss[t] / n[t]) / (pss[k] / n[k]) : 0), (th[t] / n[t]) / (th[k] / n[k]), (first[k] > 0 ? (first[t] / n[t]) / (first[k] / n[k]) : 0)
  }
  if (hc > 0)
    printf "  %-10s CPU %7.2fx  outside Delay %6.2fx  RSS %5.2fx  PSS %5.2fx  threads %5.2fx  first lit pixel %6.2fx\n", "mean",
      (mc > 0 ? (cpu[t] / n[t]) / (mc / hc) : 0), (mo > 0 ? (out[t] / n[t]) / (mo / hc) : 0), (rss[t] / n[t]) / (mr / hc),
      (mp > 0 ? (pss[t] / n[t]) / (mp / hc) : 0), (th[t] / n[t]) / (mt / hc), (mf > 0 ? (first[t] / n[t]) / (mf / hc) : 0)
}' "$WORK/results"
if [ -s "$WORK/startup" ]; then
  echo
  awk '{ n += 1; w += $1; c += $2; f += $3; k += $4; r += $5
         if (n == 1 || $5 > worst) worst = $5 }
    END { printf "tarvo start-up over %d runs (ms from main): window %.0f, calibration %.0f, seed + set-up + first step %.0f, walk-in to a lit pixel %.0f\n", n, w / n, c / n, f / n, k / n
          printf "  the rest (all but the calibration and the walk-in): mean %.0f ms, worst %.0f ms (goal: under 300)\n", r / n, worst }' "$WORK/startup"
fi
