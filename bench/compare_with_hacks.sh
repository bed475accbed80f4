#!/bin/sh
# The saver beside display hacks of XScreenSaver, under one Xvfb: `tarvo /s`
# in its gentle pacing (the default), `tarvo /s` in the busy one
# (TARVO_PACING=busy), `tarvo -root` (the display hack) and each hack (drawing
# on the root window) run in turn, round after round, each for the same time.
# For each run: CPU (% of one core, from the first lit pixel to the end, so the
# saver's start-up calibration is left out; the total with it in brackets), how
# much of it lies outside the pacing delay (Delay, with perf), the bytes the
# program wrote per second (its X socket: /proc/PID/io), the X server's CPU in
# the same time, the largest resident memory (RSS) and proportional set size
# (PSS: shared pages divided among the processes that map them), the largest
# thread count, the time from start to the first pixel that is not black, the
# renderer libraries (GL, EGL, Mesa's drivers, LLVM, Vulkan) it maps, and for
# the saver its own start-up trace (TARVO_TRACE_START=1): the window, the delay
# calibration, the ticks up to its first walker's drawing (seed, set-up, first
# step) and the walk-in until a lit pixel shows; the rest is all but the
# calibration and the walk-in. Then each figure's minimum, median and maximum
# per program over the rounds, and each saver run's figures as ratios to each
# hack's of the same round (min/median/max over the rounds). With --modes,
# `tarvo /s` and `tarvo -root` run again in every colour mode (16, 256, true)
# at scales 1 and 2 (TARVO_COLORS, TARVO_SCALE; named tarvo-256x1,
# tarvo-root-256x1 and so on), and the footprint goal is checked for each: at
# most 1.2x the hacks' median RSS and 2x their median PSS (the median over the
# rounds of each round's ratio). Last, with --pace, the pace of both pacings
# from the benchmarks (tarvo_bench, built with -DTARVO_BENCH=ON): a lone
# walker of each species across 640 pixels.
#
# Usage: bench/compare_with_hacks.sh [--build DIR] [--display :N] [--seconds S]
#                                    [--rounds R] [--size WxH] [--modes] [--pace]
#                                    [HACK...]
# Defaults: build, :181, 30 s, 3 rounds, 1920x1080, hacks deco greynetic
# moire2 attraction (greynetic, moire2 and attraction: xscreensaver-data-extra).
set -u
BUILD=build
DISPLAY_NAME=:181
SECONDS_EACH=30
ROUNDS=3
SIZE=1920x1080
PACE=0
MODES=0
HACKS=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift 2 ;;
    --display) DISPLAY_NAME=$2; shift 2 ;;
    --seconds) SECONDS_EACH=$2; shift 2 ;;
    --rounds) ROUNDS=$2; shift 2 ;;
    --size) SIZE=$2; shift 2 ;;
    --pace) PACE=1; shift ;;
    --modes) MODES=1; shift ;;
    -h|--help) sed -n '2,33p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "compare_with_hacks: unknown option $1" >&2; exit 2 ;;
    *) HACKS="$HACKS $1"; shift ;;
  esac
done
[ -n "$HACKS" ] || HACKS="deco greynetic moire2 attraction"
HACKDIR=/usr/libexec/xscreensaver
TARVO=$BUILD/programs/tarvo/tarvo
HERE=$(dirname "$0")
[ -x "$TARVO" ] || { echo "compare_with_hacks: no $TARVO; build first" >&2; exit 1; }
for h in $HACKS; do
  [ -x "$HACKDIR/$h" ] || { echo "compare_with_hacks: no hack $HACKDIR/$h (packages xscreensaver-data, xscreensaver-data-extra)" >&2; exit 1; }
done
if [ -e "/tmp/.X${DISPLAY_NAME#:}-lock" ]; then
  echo "compare_with_hacks: display $DISPLAY_NAME is in use; pick another with --display" >&2
  exit 1
fi

WORK=$(mktemp -d)
MEASURE_WORK=$WORK
. "$HERE/measure.sh"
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

# measure NAME COMMAND...: one run, recorded by measure.sh, and for the saver
# its start-up split to "startup".
measure() {
  name=$1
  shift
  saver=0
  case $name in tarvo*) saver=1 ;; esac
  "$PROBE" clear
  start=$(measure_now)
  "$@" >"$WORK/$name.out" 2>&1 &
  RUNNING=$!
  first=$("$PROBE" wait $((SECONDS_EACH * 1000)))
  measure_begin "$RUNNING" "$SERVER"
  [ $saver = 1 ] && measure_perf "$RUNNING" "$(echo "$start + $SECONDS_EACH - $(measure_now)" | bc)"
  measure_sample "$RUNNING" "$(echo "$start + $SECONDS_EACH" | bc)"
  measure_end "$RUNNING"
  measure_stop "$RUNNING"
  RUNNING=""
  measure_record "$name" "$round" "$start" "$first"
  [ "$name" = tarvo ] && startup_split "$WORK/$name.out"
  return 0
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
  measure tarvo-busy env TARVO_PACING=busy "$TARVO" /s
  measure tarvo-root "$TARVO" -root
  for h in $HACKS; do measure "$h" "$HACKDIR/$h" -root; done
  if [ $MODES = 1 ]; then
    for colors in 16 256 true; do
      for scale in 1 2; do
        measure "tarvo-${colors}x$scale" env TARVO_COLORS=$colors TARVO_SCALE=$scale "$TARVO" /s
        measure "tarvo-root-${colors}x$scale" env TARVO_COLORS=$colors TARVO_SCALE=$scale "$TARVO" -root
      done
    done
  fi
  round=$((round + 1))
done
SAVERS="tarvo tarvo-busy tarvo-root"
if [ $MODES = 1 ]; then
  for colors in 16 256 true; do
    for scale in 1 2; do SAVERS="$SAVERS tarvo-${colors}x$scale tarvo-root-${colors}x$scale"; done
  done
fi

echo
echo "min / median / max over $ROUNDS rounds (CPU after the first lit pixel; RSS and PSS the largest of each run):"
measure_summary
echo
echo "each saver run as a ratio to each hack of the same round and to the hacks' median, min / median / max over $ROUNDS rounds:"
echo "(CPU after the first lit pixel, CPU outside Delay, bytes written per second, X server CPU, RSS, PSS, threads)"
measure_ratios "$SAVERS" "$HACKS"
echo
echo "footprint: the largest RSS and PSS of each run, and as ratios to the hacks' median of the same round (goal: RSS 1.2x, PSS 2x), min / median / max over $ROUNDS rounds:"
awk -v progs="$SAVERS" -v refs="$HACKS" '
  function sort(a, n,    i, j, t) { for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t } }
  function median(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  # "min / median / max" of a list, and its median in m
  function mmm(list, unit,    a, n) { n = split(list, a, " "); sort(a, n); m = a[int((n + 1) / 2)]
    return sprintf(unit == "x" ? "%.2f/%.2f/%.2fx" : "%.1f/%.1f/%.1f MB", a[1], m, a[n]) }
  { rss[$1, $2] = $8; pss[$1, $2] = $9; seen[$1, $2] = 1; if ($2 > rounds) rounds = $2 }
  END {
    nh = split(refs, h, " ")
    for (r = 1; r <= rounds; r++) {
      n = 0; for (j = 1; j <= nh; j++) if ((h[j], r) in seen) { a[++n] = rss[h[j], r]; b[n] = pss[h[j], r] }
      if (n == 0) continue
      hackRss[r] = median(a, n); hackPss[r] = median(b, n)
      hr = hr " " hackRss[r] / 1024; hp = hp " " hackPss[r] / 1024
    }
    printf "  %-18s RSS %-20s PSS %s\n", "hacks median", mmm(hr, "MB"), mmm(hp, "MB")
    np = split(progs, p, " ")
    for (k = 1; k <= np; k++) {
      t = p[k]; lr = lp = xr = xp = ""
      for (r = 1; r <= rounds; r++) {
        if (!((t, r) in seen) || !(r in hackRss)) continue
        lr = lr " " rss[t, r] / 1024; lp = lp " " pss[t, r] / 1024
        xr = xr " " rss[t, r] / hackRss[r]; xp = xp " " pss[t, r] / hackPss[r]
      }
      if (lr == "") continue
      line = sprintf("  %-18s RSS %-20s %-19s", t, mmm(lr, "MB"), mmm(xr, "x")); rm = m
      line = line sprintf("  PSS %-20s %-19s", mmm(lp, "MB"), mmm(xp, "x")); pm = m
      print line "  " (rm <= 1.2 && pm <= 2 ? "met" : "not met: " (rm > 1.2 ? "RSS" : "") (rm > 1.2 && pm > 2 ? " and " : "") (pm > 2 ? "PSS" : ""))
    }
  }' "$WORK/results"
if [ -s "$WORK/startup" ]; then
  echo
  awk '{ n += 1; w += $1; c += $2; f += $3; k += $4; r += $5
         if (n == 1 || $5 > worst) worst = $5 }
    END { printf "tarvo start-up over %d runs (ms from main): window %.0f, calibration %.0f, seed + set-up + first step %.0f, walk-in to a lit pixel %.0f\n", n, w / n, c / n, f / n, k / n
          printf "  the rest (all but the calibration and the walk-in): mean %.0f ms, worst %.0f ms (goal: under 300)\n", r / n, worst }' "$WORK/startup"
fi
if [ $PACE = 1 ]; then
  echo
  if [ -x "$BUILD/bench/tarvo_bench" ]; then
    echo "pace of both pacings (tarvo_bench, one calibration, then each species alone in each pacing):"
    "$BUILD/bench/tarvo_bench" --benchmark_filter='BM_DelayUnit|BM_StepPeriod' 2>&1 | grep -E '^(pace|calibration):' | sed 's/^/  /'
  else
    echo "no $BUILD/bench/tarvo_bench for the pace (configure with -DTARVO_BENCH=ON)"
  fi
fi
