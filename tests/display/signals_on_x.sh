#!/bin/sh
# What must not unlock a protected saver, and what it needs to lock at all, on a
# real X server, checked from outside.
# Usage: signals_on_x.sh TARVO WORKDIR
# Checks:
# - a protected saver ignores SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
#   SIGPIPE, SIGALRM, SIGTSTP, SIGTTIN and SIGTTOU: it keeps running, is not
#   stopped, and its window stays; SIGTERM then ends it within a second with
#   exit code 143, also during the calibration;
# - an unprotected saver ends on SIGINT within a second with exit code 130;
# - one saver per X server: with one on :N, "unix:N" is refused as ":N.0" is;
# - without XDG_RUNTIME_DIR (and without TARVO_RUNTIME_DIR) the saver still
#   starts, and a second one on the same server is refused;
# - under a CPU-time limit of 8 seconds (ulimit -t) a locked saver keeps running,
#   its password prompt up, for 16 seconds: nothing in it spins;
# - a control.ini that cannot be read keeps "tarvo /s" from starting (exit
#   code 1, the reason on standard error) and "tarvo /c" shows the reason in a
#   box and ends with exit code 1.
set -u
TARVO=$1
WORK=$2
note() { echo "signals display test: $*"; }

. "$(dirname "$0")/x_helpers.sh"
begin_test

start_xvfb 800x600
export TARVO_PRIORITY=normal ASAN_OPTIONS=detect_leaks=0

# Starts the saver with a fresh TARVO_HOME holding control.ini $1 (may be
# empty), in the background, the instance folder in $WORK/run unless RUNTIME
# says otherwise ("none": neither TARVO_RUNTIME_DIR nor XDG_RUNTIME_DIR); sets
# SAVER and WID once its window shows.
RUN=0
start_saver() {
  RUN=$((RUN + 1))
  HOME_DIR="$WORK/home$RUN"
  mkdir -p "$HOME_DIR"
  [ -n "$1" ] && printf '%s\n' "$1" >"$HOME_DIR/control.ini"
  if [ "${RUNTIME:-}" = none ]; then
    env -u TARVO_RUNTIME_DIR -u XDG_RUNTIME_DIR TARVO_HOME="$HOME_DIR" "$TARVO" /s 2>"$WORK/stderr" &
  else
    TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$WORK/run" "$TARVO" /s 2>"$WORK/stderr" &
  fi
  SAVER=$!
  PIDS="$PIDS $SAVER"
  WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin$' | head -n 1)
  [ -n "$WID" ] || fail "the saver's window did not appear"
}

# The saver is alive, not stopped, and its window is still shown.
still_locked() {
  alive "$SAVER" || fail "the protected saver ended on $1"
  state=$(ps -o stat= -p "$SAVER" | cut -c1)
  [ "$state" != T ] || fail "the protected saver was stopped by $1"
  xwininfo -id "$WID" 2>/dev/null | grep -q "Map State: IsViewable" || fail "the saver's window went on $1"
}

PROTECTED="[ScreenSaver.Tarvolin]
PWProtected=1
[ScreenSaver]
Password=kiC"

# ---- A protected saver ignores what would end or stop it; SIGTERM ends it ------
start_saver "$PROTECTED"
for signal in HUP INT QUIT USR1 USR2 PIPE ALRM TSTP TTIN TTOU; do
  kill -s "$signal" "$SAVER" || fail "cannot send SIG$signal"
  # Nothing to poll for: what shows is that nothing happened.
  sleep 0.3
  still_locked "SIG$signal"
done
note "a protected saver ignores HUP, INT, QUIT, USR1, USR2, PIPE, ALRM, TSTP, TTIN and TTOU"
kill -TERM "$SAVER"
wait_end "$SAVER" 10 || fail "SIGTERM did not end the protected saver within a second"
[ "$CODE" = 143 ] || fail "the saver ended with exit code $CODE after SIGTERM, not 143"
note "SIGTERM ends it within a second with exit code 143"

# SIGTERM while it calibrates (the module holds the only thread).
start_saver "$PROTECTED"
kill -TERM "$SAVER"
wait_end "$SAVER" 10 || fail "SIGTERM during the calibration did not end the saver within a second"
[ "$CODE" = 143 ] || fail "the saver ended with exit code $CODE after SIGTERM during the calibration"
note "SIGTERM during the calibration ends it within a second with exit code 143"

# ---- An unprotected saver ends on SIGINT, with a code that says so --------------
start_saver ""
kill -INT "$SAVER"
wait_end "$SAVER" 10 || fail "SIGINT did not end an unprotected saver within a second"
[ "$CODE" = 130 ] || fail "an unprotected saver ended with exit code $CODE after SIGINT, not 130"
note "an unprotected saver ends on SIGINT with exit code 130"

# ---- One saver per X server, however the display is spelled ----------------------
start_saver "$PROTECTED"
N=${DISPLAY#:}
for spelling in ":$N.0" "unix:$N" "unix:$N.0"; do
  DISPLAY=$spelling TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$WORK/run" "$TARVO" /s 2>"$WORK/second.err" </dev/null
  code=$?
  [ "$code" = 0 ] || fail "a second saver on $spelling ended with exit code $code: $(cat "$WORK/second.err")"
  grep -q "already running on display \"${spelling%.0}\"" "$WORK/second.err" ||
    fail "a second saver on $spelling said: $(cat "$WORK/second.err")"
done
still_locked "the second savers"
kill -TERM "$SAVER"
wait_end "$SAVER" 10 || fail "SIGTERM did not end the saver"
note "one saver per server: :$N.0, unix:$N and unix:$N.0 are refused while one runs on :$N"

# ---- No runtime folder: it still locks, and still counts ---------------------------
RUNTIME=none start_saver "$PROTECTED"
env -u TARVO_RUNTIME_DIR -u XDG_RUNTIME_DIR TARVO_HOME="$HOME_DIR" "$TARVO" /s 2>"$WORK/second.err" </dev/null
code=$?
[ "$code" = 0 ] || fail "a second saver without a runtime folder ended with exit code $code: $(cat "$WORK/second.err")"
grep -q "already running" "$WORK/second.err" || fail "a second saver without a runtime folder said: $(cat "$WORK/second.err")"
still_locked "a second saver without a runtime folder"
kill -TERM "$SAVER"
wait_end "$SAVER" 10 || fail "SIGTERM did not end the saver"
note "without XDG_RUNTIME_DIR the saver starts and a second one is refused"

# ---- A CPU-time limit: nothing in a locked saver spins ------------------------------
# The calibration takes its 3 to 4 seconds of CPU; after it the saver waits and
# sleeps, so 8 seconds of CPU time last it for as long as it runs, the password
# prompt included. (Nothing to poll for: what shows is that nothing happened.)
RUN=$((RUN + 1))
HOME_DIR="$WORK/home$RUN"
mkdir -p "$HOME_DIR"
printf '%s\n' "$PROTECTED" >"$HOME_DIR/control.ini"
(ulimit -t 8 && TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$WORK/run" exec "$TARVO" /s 2>"$WORK/stderr") &
SAVER=$!
PIDS="$PIDS $SAVER"
WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin$' | head -n 1)
[ -n "$WID" ] || fail "the saver's window did not appear under a CPU-time limit"
sleep 10
still_locked "10 seconds under a CPU-time limit of 8 seconds"
xdotool key space
sleep 6
still_locked "the password prompt under a CPU-time limit of 8 seconds"
used=$(awk '{printf "%.1f", ($14 + $15) / 100}' "/proc/$SAVER/stat")
kill -TERM "$SAVER"
wait_end "$SAVER" 10 || fail "SIGTERM did not end the saver"
note "a locked saver runs 16 seconds, the prompt up for 6 of them, on ${used} s of CPU time (a limit of 8 s)"

# ---- A settings file that cannot be read -------------------------------------------
HOME_DIR="$WORK/unreadable"
mkdir -p "$HOME_DIR/control.ini"
TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$WORK/run" "$TARVO" /s 2>"$WORK/unreadable.err" </dev/null
code=$?
[ "$code" = 1 ] || fail "the saver over an unreadable control.ini ended with exit code $code, not 1"
grep -q "cannot read its settings file $HOME_DIR/control.ini (.*), so it cannot tell" "$WORK/unreadable.err" ||
  fail "the saver over an unreadable control.ini said: $(cat "$WORK/unreadable.err")"
xdotool search --onlyvisible --name '^Tarvolin$' >/dev/null 2>&1 && fail "a saver window showed"
TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$WORK/run" "$TARVO" /c 2>"$WORK/stderr" </dev/null &
CONFIG=$!
PIDS="$PIDS $CONFIG"
BOX=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin$' | head -n 1)
[ -n "$BOX" ] || fail "tarvo /c showed no box over an unreadable control.ini"
shot "$WORK/unreadable-box.png"
xdotool search --onlyvisible --name '^Tarvolin screensaver$' >/dev/null 2>&1 && fail "the configuration dialog opened"
xdotool windowactivate --sync "$BOX" 2>/dev/null
xdotool key Return 2>/dev/null
wait_end "$CONFIG" 30 || fail "tarvo /c did not end after its box"
[ "$CODE" = 1 ] || fail "tarvo /c over an unreadable control.ini ended with exit code $CODE, not 1"
note "an unreadable control.ini keeps the saver from starting (exit code 1); the configuration says so in a box"
note "passed"
