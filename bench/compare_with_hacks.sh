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
# hack's of the same round (min/median/max over the rounds). Last, with
# --pace, the pace of both pacings from the benchmarks (tarvo_bench, built with
# -DTARVO_BENCH=ON): a lone walker of each species across 640 pixels.
#
# Usage: bench/compare_with_hacks.sh [--build DIR] [--display :N] [--seconds S]
#                                    [--rounds R] [--size WxH] [--pace] [HACK...]
# Defaults: build, :181, 30 s, 3 rounds, 1920x1080, hacks deco greynetic
# moire2 attraction (greynetic, moire2 and attraction: xscreensaver-data-extra).
set -u
BUILD=build
DISPLAY_NAME=:181
SECONDS_EACH=30
ROUNDS=3
SIZE=1920x1080
PACE=0
HACKS=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift 2 ;;
    --display) DISPLAY_NAME=$2; shift 2 ;;
    --seconds) SECONDS_EACH=$2; shift 2 ;;
    --rounds) ROUNDS=$2; shift 2 ;;
    --size) SIZE=$2; shift 2 ;;
    --pace) PACE=1; shift ;;
    -h|--help) sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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

TICKS=1000000000
now() { date +%s.%N; }
# CPU time in nanoseconds, summed over the process's threads (schedstat: finer
# than the clock ticks of /proc/PID/stat, which a hack's 0.3 % hardly moves).
cpu_ticks() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
written_of() { awk '$1 == "wchar:" {print $2}' "/proc/$1/io" 2>/dev/null || echo 0; }
status_field() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
pss_of() { awk '$1 == "Pss:" {print $2}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
# The renderer libraries a process maps, by file name, comma-separated ("none").
renderers_of() {
  awk '{print $6}' "/proc/$1/maps" 2>/dev/null | grep -E 'libGL|libEGL|libgallium|_dri\.so|libLLVM|libvulkan' |
    sed 's#.*/##' | sort -u | paste -sd, -
}

# measure NAME COMMAND...: one run; appends "NAME cpu total rssKB threads firstMs renderer outside pssKB
# bytesPerSecond serverCpu round" to results, and for the saver its start-up split to "startup".
measure() {
  name=$1
  shift
  saver=0
  case $name in tarvo*) saver=1 ;; esac
  "$PROBE" clear
  start=$(now)
  "$@" >"$WORK/$name.out" 2>&1 &
  RUNNING=$!
  first=$("$PROBE" wait $((SECONDS_EACH * 1000)))
  lit=$(now)
  litTicks=$(cpu_ticks "$RUNNING")
  litWritten=$(written_of "$RUNNING")
  litServer=$(cpu_ticks "$SERVER")
  # The saver's samples, to split its CPU into the pacing delay and the rest.
  PERF=""
  if [ $saver = 1 ] && command -v perf >/dev/null 2>&1; then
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
  endWritten=$(written_of "$RUNNING")
  endServer=$(cpu_ticks "$SERVER")
  finish=$(now)
  delayShare=-1
  if [ -n "$PERF" ]; then
    wait "$PERF" 2>/dev/null
    # The busy loop is Delay's own, or SpinUnits' where it is not inlined.
    delayShare=$(perf report -i "$WORK/perf.data" --stdio --sort sym 2>/dev/null |
      awk '/%/ && (/ Delay$/ || /SpinUnits$/) {gsub("%", "", $1); s += $1} END {print s + 0}')
  fi
  kill -TERM "$RUNNING" 2>/dev/null
  i=0
  while kill -0 "$RUNNING" 2>/dev/null && [ $i -lt 20 ]; do sleep 0.1; i=$((i + 1)); done
  kill -9 "$RUNNING" 2>/dev/null
  wait "$RUNNING" 2>/dev/null
  RUNNING=""
  awk -v n="$name" -v lt="$litTicks" -v et="$endTicks" -v s="$start" -v l="$lit" -v f="$finish" \
      -v hz="$TICKS" -v rss="$rss" -v pss="$pss" -v th="$threads" -v first="$first" -v gl="$renderer" -v d="$delayShare" \
      -v lw="$litWritten" -v ew="$endWritten" -v ls="$litServer" -v es="$endServer" -v round="$round" 'BEGIN {
    after = (f - l) > 0 ? (et - lt) / hz / (f - l) * 100 : 0
    total = (f - s) > 0 ? et / hz / (f - s) * 100 : 0
    outside = d >= 0 ? after * (1 - d / 100) : after
    bytes = (f - l) > 0 ? (ew - lw) / (f - l) : 0
    server = (f - l) > 0 ? (es - ls) / hz / (f - l) * 100 : 0
    printf "%s %.2f %.2f %d %d %d %s %.3f %d %.0f %.3f %d\n", n, after, total, rss, th, first, gl, outside, pss, bytes, server, round
  }' >>"$WORK/results"
  tail -n 1 "$WORK/results" | awk '{printf "  %-11s CPU %6.2f %% (%6.2f %%), outside Delay %6.3f %%  written %9.0f B/s  X server %5.2f %%  RSS %5.1f MB  PSS %5.1f MB  threads %2d  first lit pixel %5.2f s  renderer %s\n", $1, $2, $3, $8, $10, $11, $4 / 1024, $9 / 1024, $5, $6 / 1000, $7}'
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
  round=$((round + 1))
done

echo
echo "min / median / max over $ROUNDS rounds (CPU after the first lit pixel; RSS and PSS the largest of each run):"
# The figures of the results, by field: name, then what each column holds.
FIELDS="2:CPU_% 8:outside_Delay_% 10:written_B/s 11:X_server_% 4:RSS_KB 9:PSS_KB 5:threads 6:first_lit_ms"
awk -v fields="$FIELDS" '
  function sort(a, n,    i, j, t) { for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t } }
  function mmm(list,    a, n) { n = split(list, a, " "); sort(a, n); return sprintf("%s / %s / %s", fmt(a[1]), fmt(a[int((n + 1) / 2)]), fmt(a[n])) }
  function fmt(v) { return v >= 100 ? sprintf("%.0f", v) : v >= 1 ? sprintf("%.2f", v) : sprintf("%.3f", v) }
  {
    if (!($1 in seen)) { seen[$1] = 1; names[++count] = $1 }
    nf = split(fields, f, " ")
    for (i = 1; i <= nf; i++) { split(f[i], c, ":"); v[$1, i] = v[$1, i] " " $c[1] }
    if ($7 != "none") gl[$1] = $7; else if (!($1 in gl)) gl[$1] = "none"
  }
  END {
    nf = split(fields, f, " ")
    for (k = 1; k <= count; k++) {
      n = names[k]
      printf "  %s (renderer %s)\n", n, gl[n]
      for (i = 1; i <= nf; i++) { split(f[i], c, ":"); printf "    %-16s %s\n", c[2], mmm(v[n, i]) }
    }
  }' "$WORK/results"

echo
echo "each saver run as a ratio to each hack of the same round, min / median / max over $ROUNDS rounds:"
echo "(CPU after the first lit pixel, CPU outside Delay, bytes written per second, X server CPU, RSS, PSS, threads)"
awk -v hacks="$HACKS" '
  function sort(a, n,    i, j, t) { for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t } }
  function mmm(list,    a, n) { n = split(list, a, " "); if (n == 0) return "-"; sort(a, n); return sprintf("%.2f/%.2f/%.2fx", a[1], a[int((n + 1) / 2)], a[n]) }
  function ratio(a, b) { return b > 0 ? a / b : (a > 0 ? 9999 : 1) }
  # 9999: the hack measured none of it.
  { for (i = 2; i <= 11; i++) x[$1, $12, i] = $i; if ($12 > rounds) rounds = $12 }
  END {
    nh = split(hacks, h, " ")
    split("tarvo tarvo-busy tarvo-root", savers, " ")
    split("2 8 10 11 4 9 5", cols, " ")
    split("CPU outside written server RSS PSS threads", labels, " ")
    for (s = 1; s <= 3; s++) {
      t = savers[s]
      print "  " t
      for (j = 1; j <= nh; j++) {
        line = sprintf("    %-11s", h[j])
        for (c = 1; c <= 7; c++) {
          list = ""
          for (r = 1; r <= rounds; r++)
            if ((t, r, 2) in x && (h[j], r, 2) in x) list = list " " ratio(x[t, r, cols[c]], x[h[j], r, cols[c]])
          line = line sprintf("  %s %s", labels[c], mmm(list))
        }
        print line
      }
      # Against the hacks median of each round.
      line = sprintf("    %-11s", "hacks median")
      for (c = 1; c <= 7; c++) {
        list = ""
        for (r = 1; r <= rounds; r++) {
          m = 0; delete hv
          for (j = 1; j <= nh; j++) if ((h[j], r, 2) in x) hv[++m] = x[h[j], r, cols[c]]
          if (m == 0 || !((t, r, 2) in x)) continue
          sort(hv, m)
          med = m % 2 ? hv[(m + 1) / 2] : (hv[m / 2] + hv[m / 2 + 1]) / 2
          list = list " " ratio(x[t, r, cols[c]], med)
        }
        line = line sprintf("  %s %s", labels[c], mmm(list))
      }
      print line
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
