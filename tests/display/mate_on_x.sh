#!/bin/sh
# tarvo under the real MATE screen-saver daemon (mate-screensaver) on Xvfb,
# checked from outside.
# Usage: mate_on_x.sh TARVO DESKTOP_ENTRY WORKDIR
# The daemon finds its hacks through .desktop files (the package's own entry,
# DESKTOP_ENTRY, as it is installed in applications/screensavers/) and runs
# only programs of its hack folders: in a mount namespace of the test's own, the
# folder /usr/libexec/xscreensaver holds only tarvo, as the package installs
# it. Its settings come from the keyfile GSettings backend (Tarvolin its only
# theme, no lock), its bus is a private D-Bus session. mate-screensaver-command
# --activate must start "tarvo --root" in the daemon's window, animals must
# appear, and --deactivate must end the hack.
set -u
TARVO=$1
ENTRY=$2
WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK/data/applications/screensavers" "$WORK/config/glib-2.0/settings" "$WORK/home" "$WORK/run"
chmod 700 "$WORK/run"
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/daemon.log" ] && tail -n 25 "$WORK/daemon.log" | sed 's/^/  daemon: /' >&2
  exit 1
}
note() { echo "MATE daemon test: $*"; }
skip() { echo "SKIP: $*"; exit 77; }

command -v mate-screensaver >/dev/null 2>&1 || skip "needs mate-screensaver (package mate-screensaver)"
command -v dbus-run-session >/dev/null 2>&1 || skip "needs dbus-run-session (package dbus)"
HACKS=/usr/libexec/xscreensaver
[ -d "$HACKS" ] || skip "there is no $HACKS to show the daemon tarvo in"
unshare -rm sh -c 'mount -t tmpfs none "$0"' "$HACKS" 2>/dev/null || skip "no mount namespace for this user"

. "$(dirname "$0")/x_helpers.sh"

cp "$ENTRY" "$WORK/data/applications/screensavers/tarvo.desktop"
cat >"$WORK/config/glib-2.0/settings/keyfile" <<'SETTINGS'
[org/mate/screensaver]
mode='single'
themes=['screensavers-tarvo']
lock-enabled=false
idle-activation-enabled=false
SETTINGS

export DISPLAY=$(free_display "${DISPLAY_TEST_FIRST:-91}")
Xvfb "$DISPLAY" -nolisten tcp -noreset -screen 0 800x600x24 >"$WORK/xvfb.log" 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; wait 2>/dev/null' EXIT INT TERM
wait_display "$DISPLAY" "$WORK/xvfb.log"

# Inside the namespace and the private session: the daemon, then the checks.
cat >"$WORK/session.sh" <<'SESSION'
set -u
. "$HELPERS"
fail() { echo "FAIL: $*" >&2; exit 1; }
mount -t tmpfs none "$HACKS" || fail "cannot mount over $HACKS"
ln -s "$TARVO" "$HACKS/tarvo"
mate-screensaver --no-daemon --debug >"$WORK/daemon.log" 2>&1 &
DAEMON=$!
i=0
until mate-screensaver-command --query >/dev/null 2>&1; do
  i=$((i + 1))
  [ $i -gt 100 ] && fail "mate-screensaver did not answer on the session bus"
  sleep 0.1
done
mate-screensaver-command --activate >/dev/null || fail "mate-screensaver-command --activate failed"
i=0
until HACK=$(pgrep -P "$DAEMON" -f "^tarvo --root" | head -n 1) && [ -n "$HACK" ]; do
  i=$((i + 1))
  [ $i -gt 100 ] && fail "the daemon did not start tarvo --root: $(grep -i 'command for job' "$WORK/daemon.log")"
  sleep 0.1
done
echo "started: $(tr '\0' ' ' </proc/$HACK/cmdline)"
i=0
while :; do
  shot "$WORK/active.png"
  lit=$(convert "$WORK/active.png" -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:)
  [ "$lit" -gt 300 ] && break
  i=$((i + 1))
  [ $i -gt 40 ] && fail "no animal appeared in the daemon's window within 40 seconds"
  kill -0 "$HACK" 2>/dev/null || fail "the hack ended by itself"
  sleep 1
done
echo "animals: $lit lit pixels"
mate-screensaver-command --deactivate >/dev/null || fail "mate-screensaver-command --deactivate failed"
i=0
while kill -0 "$HACK" 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 50 ] && fail "the hack still runs 5 seconds after the daemon was deactivated"
  sleep 0.1
done
kill "$DAEMON" 2>/dev/null
echo "ended"
SESSION

out=$(HELPERS="$(cd "$(dirname "$0")" && pwd)/x_helpers.sh" HACKS="$HACKS" TARVO="$TARVO" WORK="$WORK" \
  TARVO_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CURRENT_DESKTOP=MATE GSETTINGS_BACKEND=keyfile \
  XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" ASAN_OPTIONS=detect_leaks=0 \
  timeout 120 unshare -rm dbus-run-session -- sh "$WORK/session.sh" 2>"$WORK/session.err")
code=$?
printf '%s\n' "$out" | sed 's/^/  /'
[ $code = 0 ] || fail "$(grep FAIL "$WORK/session.err" || tail -n 5 "$WORK/session.err")"
printf '%s\n' "$out" | grep -q "^ended$" || fail "the session ended early"
note "mate-screensaver finds the package's entry, runs $(printf '%s\n' "$out" | sed -n 's/^started: //p')in its window, shows animals ($(printf '%s\n' "$out" | sed -n 's/^animals: //p')), and ends it on --deactivate"
note "passed"
