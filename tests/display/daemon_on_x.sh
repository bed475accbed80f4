#!/bin/sh
# tarvo under the real XScreenSaver daemon on Xvfb, checked from outside.
# Usage: daemon_on_x.sh TARVO WORKDIR
# A settings file selects only Tarvolin ("mode: one"); xscreensaver-command
# -activate blanks the screen, the daemon starts "tarvo --root" in its own
# window (XSCREENSAVER_WINDOW), animals must appear, and -deactivate must end
# the hack. The daemon refuses to run hacks as root, so as root the daemon and
# its hacks run as the user nobody.
set -u
TARVO=$1
WORK=$2
rm -rf "$WORK"
mkdir -p "$WORK"
. "$(dirname "$0")/x_helpers.sh"
# Its failures show more than tarvo's standard error.
fail() {
  echo "FAIL: $*" >&2
  [ -f "$STAGE/daemon.log" ] && tail -n 25 "$STAGE/daemon.log" | sed 's/^/  daemon: /' >&2
  exit 1
}
note() { echo "daemon test: $*"; }

# Everything the daemon's user reads lives in a folder of its own under /tmp,
# because the build tree may not be open to that user.
STAGE=$(mktemp -d /tmp/tarvo-daemon.XXXXXX)
chmod 755 "$STAGE"
mkdir -p "$STAGE/home" "$STAGE/run"
cp "$TARVO" "$STAGE/tarvo"
cat >"$STAGE/home/.xscreensaver" <<SETTINGS
mode:		one
selected:	0
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
timeout:	0:30:00
cycle:		0:30:00
programs:	$STAGE/tarvo --root \\n
SETTINGS
if [ "$(id -u)" = 0 ]; then
  chown -R nobody "$STAGE/home" "$STAGE/run"
  AS_USER="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  getent group nogroup >/dev/null || AS_USER="setpriv --reuid=nobody --regid=nobody --clear-groups"
else
  AS_USER=""
fi
chmod 700 "$STAGE/run"

DAEMON=""
cleanup() {
  [ -n "$DAEMON" ] && kill "$DAEMON" 2>/dev/null
  [ -n "${HACK:-}" ] && kill -9 "$HACK" 2>/dev/null
  [ -n "${SERVER:-}" ] && kill "$SERVER" 2>/dev/null
  wait 2>/dev/null
  cp "$STAGE"/*.log "$STAGE"/*.png "$WORK" 2>/dev/null
  rm -rf "$STAGE"
}
trap cleanup EXIT INT TERM

export DISPLAY=$(free_display "${DISPLAY_TEST_FIRST:-162}")
Xvfb "$DISPLAY" -nolisten tcp -noreset -screen 0 1024x768x24 >"$STAGE/xvfb.log" 2>&1 &
SERVER=$!
wait_display "$DISPLAY"

as_user() {
  # shellcheck disable=SC2086
  $AS_USER env -i PATH=/usr/bin:/bin HOME="$STAGE/home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$STAGE/run" \
    TARVO_HOME="$STAGE/home" ASAN_OPTIONS=detect_leaks=0 "$@"
}
as_user xscreensaver -no-splash -verbose >"$STAGE/daemon.log" 2>&1 &
DAEMON=$!
i=0
until as_user xscreensaver-command -time >/dev/null 2>&1; do
  i=$((i + 1))
  [ $i -gt 100 ] && fail "the daemon did not answer within 10 seconds"
  kill -0 "$DAEMON" 2>/dev/null || fail "the daemon ended"
  sleep 0.1
done
note "xscreensaver runs ($(xscreensaver-command -version 2>/dev/null | head -n 1))"

as_user xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"
lit() { convert "$1" -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:; }
colours() { convert "$1" -format "%k" info:; }
i=0
while :; do
  import -window root "$STAGE/daemon.png" 2>/dev/null || fail "cannot take a screenshot"
  [ "$(lit "$STAGE/daemon.png")" -gt 300 ] && [ "$(colours "$STAGE/daemon.png")" -gt 4 ] && break
  i=$((i + 1))
  [ $i -gt 40 ] && fail "no animals within 40 seconds of -activate"
  sleep 1
done
HACK=$(sed -n 's/.*forked "[^"]*tarvo --root" in pid \([0-9]*\).*/\1/p' "$STAGE/daemon.log" | tail -n 1)
[ -n "$HACK" ] || fail "the daemon's log names no tarvo process"
note "activated: the daemon runs tarvo (pid $HACK) and animals show ($(lit "$STAGE/daemon.png") lit pixels)"

as_user xscreensaver-command -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
i=0
while kill -0 "$HACK" 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 50 ] && fail "tarvo still runs 5 seconds after -deactivate"
  sleep 0.1
done
HACK=""
note "deactivated: tarvo has ended"
note "passed"
