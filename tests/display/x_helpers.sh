# What the display tests share, sourced by each of them. POSIX sh. A test
# whose failures show more than tarvo's standard error defines a fail() of its
# own after sourcing this file.

# Fails the test: the reason, then what tarvo wrote to $WORK/stderr.
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/stderr" ] && sed 's/^/  tarvo: /' "$WORK/stderr" >&2
  exit 1
}

# What the test started: processes (ended with -9 when it ends) and X servers.
PIDS=""
SERVERS=""
stop_started() {
  for p in $PIDS; do kill -9 "$p" 2>/dev/null; done
  [ -n "$SERVERS" ] && kill $SERVERS 2>/dev/null
  wait 2>/dev/null
}

# Makes the test's folder $WORK anew with a private runtime folder, and stops
# what the test started when it ends, however it ends.
begin_test() {
  rm -rf "$WORK"
  mkdir -p "$WORK/run"
  chmod 700 "$WORK/run"
  trap stop_started EXIT INT TERM
}

# The first display number from $1 on that no X server holds: ":N".
free_display() {
  n=$1
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  echo ":$n"
}

# Polls until the X server of display $1 answers (at most ten seconds); fails
# with what log file $2 says (may be empty) when it does not.
wait_display() {
  i=0
  until DISPLAY=$1 xdpyinfo >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the X server $1 did not start${2:+: $(cat "$2")}"
    sleep 0.1
  done
}

alive() { kill -0 "$1" 2>/dev/null; }

# Polls COMMAND (with its arguments) every tenth of a second until it succeeds,
# at most $1 tenths of a second; returns 1 when it never did. A display test
# waits for what it expects with this, never with a fixed sleep.
wait_for() {
  wait_for_tries=$1
  shift
  wait_for_try=0
  until "$@"; do
    wait_for_try=$((wait_for_try + 1))
    [ $wait_for_try -gt "$wait_for_tries" ] && return 1
    sleep 0.1
  done
  return 0
}

# Waits up to $2 tenths of a second for process $1 to end; sets CODE. A zombie
# is not alive for this purpose: wait reaps it below.
wait_end() {
  i=0
  while alive "$1"; do
    [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = Z ] && break
    i=$((i + 1))
    [ $i -gt "$2" ] && return 1
    sleep 0.1
  done
  wait "$1"
  CODE=$?
  return 0
}

# A screenshot of the whole root window into file $1.
shot() { import -window root "$1" 2>/dev/null || fail "cannot take a screenshot"; }

# Starts openbox on $DISPLAY and polls until it manages the screen.
start_openbox() {
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  PIDS="$PIDS $!"
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "openbox did not start: $(cat "$WORK/openbox.log")"
    sleep 0.1
  done
}

# Starts an Xvfb of one screen of $1 (1280x1024 when not given), with Xvfb's
# further arguments after it, on the first free display from DISPLAY_TEST_FIRST;
# exports DISPLAY, sets SERVER and waits until it answers.
start_xvfb() {
  size=${1:-1280x1024}
  [ $# -gt 0 ] && shift
  export DISPLAY=$(free_display "${DISPLAY_TEST_FIRST:-91}")
  Xvfb "$DISPLAY" -nolisten tcp -noreset "$@" -screen 0 "${size}x24" >"$WORK/xvfb.log" 2>&1 &
  SERVER=$!
  SERVERS="$SERVERS $SERVER"
  wait_display "$DISPLAY" "$WORK/xvfb.log"
}

# Kills the Wayland compositor of process $1 and checks that the saver
# $TARVO_PID ends within 5 seconds with exit code 1 and, in $STAGE/stderr, a
# message naming $WAYLAND_DISPLAY (a compositor's trace lines, which start
# with "[", left out of what a failure shows).
kill_compositor() {
  kill -9 "$1"
  wait "$1" 2>/dev/null
  wait_end "$TARVO_PID" 50 || fail "the saver did not end within 5 seconds of the compositor's end"
  [ "$CODE" = 1 ] || fail "the saver ended with exit code $CODE when the compositor ended, not 1"
  grep -q "lost the connection to the Wayland display \"$WAYLAND_DISPLAY\"" "$STAGE/stderr" ||
    fail "no message names the display: $(grep -v '^\[' "$STAGE/stderr")"
  note "the compositor killed: exit code 1 and \"$(grep -m 1 'lost the connection' "$STAGE/stderr")\""
}
