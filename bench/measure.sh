# shellcheck shell=sh
# The sampling and the summaries of the comparison scripts (compare_with_hacks.sh,
# compare_wayland_with_x.sh): sourced by them, never run on its own, so that
# each reports CPU, bytes, memory and threads the same way.
#
# The caller sets MEASURE_WORK (a private folder: the results go to
# $MEASURE_WORK/results) and then, for each run of a program (PID):
#   measure_begin PID [SERVER_PID]   the start of the measured window (after the
#                                    program's start-up, say its first lit pixel);
#                                    SERVER_PID: the display server, whose CPU in
#                                    the same window is measured too
#   measure_perf PID SECONDS         perf samples of PID for SECONDS (if perf is
#                                    there), to split its CPU into the pacing
#                                    delay and the rest
#   measure_sample PID END           every half second until END (seconds since
#                                    the epoch) or PID's end: the largest RSS,
#                                    PSS, thread count and the renderer libraries
#   measure_end PID                  the end of the window
#   measure_stop PID                 SIGTERM, then SIGKILL after 2 s
#   measure_record NAME ROUND START FIRST_MS
#                                    appends the run to the results and prints it
#                                    (START: when PID started, for its CPU with
#                                    the start-up; FIRST_MS: its start to the
#                                    first lit pixel)
# and at the end measure_summary and measure_ratios. Runs measured at the same
# time go each in a subshell of its own (the functions keep their state in
# shell variables).
#
# A line of the results: name round cpu total outside bytes server rss pss
# threads first renderer, where cpu is % of one core in the window, total the
# same from START, outside the part of cpu outside the pacing delay (cpu where
# there is no perf), bytes what PID wrote per second (its socket to the display
# server: /proc/PID/io, which counts write and writev but not sendmsg, so a
# Wayland client's requests show as 0), server the display server's CPU in %, rss and pss the
# largest in KB, first in ms, renderer the GL/EGL/Mesa/LLVM/Vulkan libraries it
# mapped (comma-separated, or none).

measure_now() { date +%s.%N; }
# CPU time in nanoseconds, summed over the process's threads (schedstat: finer
# than the clock ticks of /proc/PID/stat, which a hack's 0.3 % hardly moves).
measure_cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
measure_written() { awk '$1 == "wchar:" {print $2}' "/proc/$1/io" 2>/dev/null || echo 0; }
measure_status() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
measure_pss_of() { awk '$1 == "Pss:" {print $2}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
# The renderer libraries a process maps, by file name, comma-separated (empty for none).
measure_renderers() {
  awk '{print $6}' "/proc/$1/maps" 2>/dev/null | grep -E 'libGL|libEGL|libgallium|_dri\.so|libLLVM|libvulkan' |
    sed 's#.*/##' | sort -u | paste -sd, -
}

measure_begin() {
  _m_server=${2:-}
  _m_t0=$(measure_now)
  _m_cpu0=$(measure_cpu_ns "$1")
  _m_w0=$(measure_written "$1")
  _m_s0=0
  [ -n "$_m_server" ] && _m_s0=$(measure_cpu_ns "$_m_server")
  _m_perf=""
  measure_rss=0
  measure_pss=0
  measure_threads=0
  measure_renderer=none
}

measure_perf() {
  if command -v perf >/dev/null 2>&1; then
    _m_perf_data=$MEASURE_WORK/perf.$1.data
    perf record -q -F 499 -p "$1" -o "$_m_perf_data" -- sleep "$2" >/dev/null 2>&1 &
    _m_perf=$!
  fi
}

measure_sample() {
  while [ "$(echo "$(measure_now) < $2" | bc)" = 1 ] && kill -0 "$1" 2>/dev/null; do
    _m_r=$(measure_status "$1" VmRSS)
    _m_p=$(measure_pss_of "$1")
    _m_t=$(measure_status "$1" Threads)
    [ "${_m_r:-0}" -gt "$measure_rss" ] && measure_rss=$_m_r
    [ "${_m_p:-0}" -gt "$measure_pss" ] && measure_pss=$_m_p
    [ "${_m_t:-0}" -gt "$measure_threads" ] && measure_threads=$_m_t
    _m_g=$(measure_renderers "$1")
    [ -n "$_m_g" ] && measure_renderer=$_m_g
    sleep 0.5
  done
}

measure_end() {
  _m_cpu1=$(measure_cpu_ns "$1")
  _m_w1=$(measure_written "$1")
  _m_s1=0
  [ -n "$_m_server" ] && _m_s1=$(measure_cpu_ns "$_m_server")
  _m_t1=$(measure_now)
  # The share of the samples in the pacing delay: the busy loop is Delay's
  # own, or SpinUnits' where it is not inlined; -1 without perf.
  _m_delay=-1
  if [ -n "$_m_perf" ]; then
    wait "$_m_perf" 2>/dev/null
    _m_delay=$(perf report -i "$_m_perf_data" --stdio --sort sym 2>/dev/null |
      awk '/%/ && (/ Delay$/ || /SpinUnits$/) {gsub("%", "", $1); s += $1} END {print s + 0}')
  fi
}

measure_stop() {
  kill -TERM "$1" 2>/dev/null
  _m_i=0
  while kill -0 "$1" 2>/dev/null && [ $_m_i -lt 20 ]; do
    sleep 0.1
    _m_i=$((_m_i + 1))
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

measure_record() {
  _m_line=$(awk -v n="$1" -v round="$2" -v s="$3" -v first="$4" -v l="$_m_t0" -v f="$_m_t1" \
      -v c0="$_m_cpu0" -v c1="$_m_cpu1" -v w0="$_m_w0" -v w1="$_m_w1" -v s0="$_m_s0" -v s1="$_m_s1" \
      -v d="$_m_delay" -v rss="$measure_rss" -v pss="$measure_pss" -v th="$measure_threads" \
      -v gl="$measure_renderer" 'BEGIN {
    ns = 1e9
    cpu = (f - l) > 0 ? (c1 - c0) / ns / (f - l) * 100 : 0
    total = (f - s) > 0 ? c1 / ns / (f - s) * 100 : 0
    outside = d >= 0 ? cpu * (1 - d / 100) : cpu
    bytes = (f - l) > 0 ? (w1 - w0) / (f - l) : 0
    server = (f - l) > 0 ? (s1 - s0) / ns / (f - l) * 100 : 0
    printf "%s %d %.3f %.3f %.3f %.0f %.3f %d %d %d %d %s\n", n, round, cpu, total, outside, bytes, server, rss, pss, th, first, gl
  }')
  # One line at once, so that runs measured side by side append whole lines.
  echo "$_m_line" >>"$MEASURE_WORK/results"
  echo "$_m_line" | awk '{printf "  %-11s CPU %6.2f %% (%6.2f %% with the start), outside Delay %6.3f %%  written %9.0f B/s  display server %5.2f %%  RSS %5.1f MB  PSS %5.1f MB  threads %2d  first lit pixel %5.2f s  renderer %s\n", $1, $3, $4, $5, $6, $7, $8 / 1024, $9 / 1024, $10, $11 / 1000, $12}'
}

# The columns of a results line that the summaries show, as COLUMN:LABEL.
MEASURE_FIELDS="3:CPU_% 5:outside_Delay_% 6:written_B/s 7:display_server_% 8:RSS_KB 9:PSS_KB 10:threads 11:first_lit_ms"

# measure_summary: each figure's min / median / max per program over the rounds.
measure_summary() {
  awk -v fields="$MEASURE_FIELDS" '
    function sort(a, n,    i, j, t) { for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t } }
    function mmm(list,    a, n) { n = split(list, a, " "); sort(a, n); return sprintf("%s / %s / %s", fmt(a[1]), fmt(a[int((n + 1) / 2)]), fmt(a[n])) }
    function fmt(v) { return v >= 100 ? sprintf("%.0f", v) : v >= 1 ? sprintf("%.2f", v) : sprintf("%.3f", v) }
    {
      if (!($1 in seen)) { seen[$1] = 1; names[++count] = $1 }
      nf = split(fields, f, " ")
      for (i = 1; i <= nf; i++) { split(f[i], c, ":"); v[$1, i] = v[$1, i] " " $c[1] }
      if ($12 != "none") gl[$1] = $12; else if (!($1 in gl)) gl[$1] = "none"
    }
    END {
      nf = split(fields, f, " ")
      for (k = 1; k <= count; k++) {
        n = names[k]
        printf "  %s (renderer %s)\n", n, gl[n]
        for (i = 1; i <= nf; i++) { split(f[i], c, ":"); printf "    %-18s %s\n", c[2], mmm(v[n, i]) }
      }
    }' "$MEASURE_WORK/results"
}

# measure_ratios "PROGRAMS" "REFERENCES": each run of each program as a ratio
# to each reference's run of the same round and, with more than one
# reference, to the references' median of that round; min / median / max over
# the rounds. 9999: the reference measured none of it.
measure_ratios() {
  awk -v progs="$1" -v refs="$2" '
    function sort(a, n,    i, j, t) { for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t } }
    function mmm(list,    a, n) { n = split(list, a, " "); if (n == 0) return "-"; sort(a, n); return sprintf("%.2f/%.2f/%.2fx", a[1], a[int((n + 1) / 2)], a[n]) }
    function ratio(a, b) { return b > 0 ? a / b : (a > 0 ? 9999 : 1) }
    { for (i = 3; i <= 11; i++) x[$1, $2, i] = $i; seen[$1, $2] = 1; if ($2 > rounds) rounds = $2 }
    END {
      nh = split(refs, h, " ")
      np = split(progs, p, " ")
      split("3 5 6 7 8 9 10", cols, " ")
      split("CPU outside written server RSS PSS threads", labels, " ")
      for (s = 1; s <= np; s++) {
        t = p[s]
        print "  " t
        for (j = 1; j <= nh; j++) {
          line = sprintf("    %-12s", h[j])
          for (c = 1; c <= 7; c++) {
            list = ""
            for (r = 1; r <= rounds; r++)
              if ((t, r) in seen && (h[j], r) in seen) list = list " " ratio(x[t, r, cols[c]], x[h[j], r, cols[c]])
            line = line sprintf("  %s %s", labels[c], mmm(list))
          }
          print line
        }
        if (nh < 2) continue
        line = sprintf("    %-12s", "median")
        for (c = 1; c <= 7; c++) {
          list = ""
          for (r = 1; r <= rounds; r++) {
            m = 0; delete hv
            for (j = 1; j <= nh; j++) if ((h[j], r) in seen) hv[++m] = x[h[j], r, cols[c]]
            if (m == 0 || !((t, r) in seen)) continue
            sort(hv, m)
            med = m % 2 ? hv[(m + 1) / 2] : (hv[m / 2] + hv[m / 2 + 1]) / 2
            list = list " " ratio(x[t, r, cols[c]], med)
          }
          line = line sprintf("  %s %s", labels[c], mmm(list))
        }
        print line
      }
    }' "$MEASURE_WORK/results"
}
