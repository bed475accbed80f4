#!/bin/sh
# The real `tarvo /s` on mutter, GNOME's compositor, headless (two virtual
# 1280x720 monitors, in a D-Bus session of the test's own): the full-screen
# toplevel path. mutter offers a test no screenshot (only a PipeWire screen
# cast), so what the saver got is read from its own protocol trace
# (WAYLAND_DEBUG): its toplevel configured at the output's size in answer to
# its request for full screen, and drawn at that size. Keys come through
# mutter_keys (mutter's remote-desktop session over D-Bus), and wl_key_probe
# (a client of one colour that logs the keyboard's focus and its keys) shows
# that the saver takes the keyboard from the window opened before it. mutter
# runs as the user nobody when the test runs as root, as the other compositors'
# tests do.
# Usage: saver_on_mutter.sh TARVO TARVO_PASSWD WORKDIR WL_KEY_PROBE MUTTER_KEYS
# 1. `tarvo /s`, protected: full screen at the output's size; the window
#    opened before it loses the keyboard and gets no key; a key and the wrong
#    password keep it running, the right one ends it with exit code 0, and the
#    window gets the keyboard back.
# 2. A monitor switched off while the saver runs (mutter's display
#    configuration over D-Bus, through gdbus): its output goes, the saver's
#    window on it too, and the saver runs on; switched on again, the output
#    comes back and gets a full-screen window of its own.
# 3. The compositor killed: the saver ends with exit code 1 and a message
#    naming the display.
set -u
TARVO=$1
PASSWD=$2
WORK=$3
PROBE=$4
KEYS=$5

. "$(dirname "$0")/x_helpers.sh"
fail() {
  echo "FAIL: $*" >&2
  [ -f "$STAGE/stderr" ] && grep -v '^\[' "$STAGE/stderr" | sed 's/^/  tarvo: /' >&2
  [ -f "$STAGE/mutter.log" ] && tail -n 10 "$STAGE/mutter.log" | sed 's/^/  mutter: /' >&2
  exit 1
}
note() { echo "mutter display test: $*"; }
begin_test

STAGE=$(mktemp -d /tmp/tarvo-mutter.XXXXXX)
chmod 755 "$STAGE"
mkdir -p "$STAGE/run" "$STAGE/home"
cp "$TARVO" "$STAGE/tarvo"
cp "$PROBE" "$STAGE/wl_key_probe"
cp "$KEYS" "$STAGE/mutter_keys"
: >"$STAGE/probe.keys"
if [ "$(id -u)" = 0 ]; then
  AS_USER="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  getent group nogroup >/dev/null || AS_USER="setpriv --reuid=nobody --regid=nobody --clear-groups"
  chown nobody "$STAGE/run" "$STAGE/home" "$STAGE/probe.keys"
else
  AS_USER=""
fi
chmod 700 "$STAGE/run"
cleanup() {
  exec 3>&- 2>/dev/null
  # Everything that runs in this test's runtime folder: mutter, its bus, the
  # clients.
  for d in /proc/[0-9]*; do
    grep -qz "^XDG_RUNTIME_DIR=$STAGE/run\$" "$d/environ" 2>/dev/null && kill -9 "${d#/proc/}" 2>/dev/null
  done
  stop_started
  cp "$STAGE"/*.log "$STAGE"/*.keys "$WORK" 2>/dev/null
  rm -rf "$STAGE"
}
trap cleanup EXIT INT TERM

export WAYLAND_DISPLAY=wayland-tarvo-mutter
BUS="unix:path=$STAGE/run/bus"
ON_DISPLAY="env -i PATH=$PATH HOME=$STAGE XDG_RUNTIME_DIR=$STAGE/run WAYLAND_DISPLAY=$WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS=$BUS"
$AS_USER $ON_DISPLAY dbus-daemon --session --nofork --nopidfile --address="$BUS" >"$STAGE/bus.log" 2>&1 &
PIDS="$PIDS $!"
wait_for 100 test -S "$STAGE/run/bus" || fail "the D-Bus session did not start"
$AS_USER $ON_DISPLAY mutter --headless --wayland --no-x11 --virtual-monitor 1280x720 --virtual-monitor 1280x720 \
  --wayland-display "$WAYLAND_DISPLAY" >"$STAGE/mutter.log" 2>&1 &
MUTTER=$!
PIDS="$PIDS $MUTTER"
wait_for 100 test -S "$STAGE/run/$WAYLAND_DISPLAY" || fail "mutter did not start"

# The keys: mutter_keys reads a fifo and says "ok" once for its session and
# once for each key, so the test knows each has reached mutter.
mkfifo "$STAGE/run/keys.in"
[ -n "$AS_USER" ] && chown nobody "$STAGE/run/keys.in"
: >"$STAGE/keys.log"
[ -n "$AS_USER" ] && chown nobody "$STAGE/keys.log"
$AS_USER $ON_DISPLAY "$STAGE/mutter_keys" <"$STAGE/run/keys.in" >"$STAGE/keys.log" 2>&1 &
PIDS="$PIDS $!"
exec 3>"$STAGE/run/keys.in"
answers() { grep -c '^ok$' "$STAGE/keys.log"; }
# Whether mutter_keys has said "ok" at least $1 times.
answered() { [ "$(answers)" -ge "$1" ]; }
wait_for 100 answered 1 || fail "mutter_keys has no session: $(cat "$STAGE/keys.log")"
# key KEYSYM...: each pressed and released (X keysyms, hexadecimal), waited for.
key() {
  for k in "$@"; do
    want=$(($(answers) + 1))
    echo "key $k" >&3
    wait_for 50 answered "$want" || fail "mutter took no key $k: $(cat "$STAGE/keys.log")"
  done
}

# mutter's seat has a keyboard from the session's first key on.
key ffe1

# A window before the saver, with the keyboard.
$AS_USER $ON_DISPLAY ASAN_OPTIONS=detect_leaks=0 "$STAGE/wl_key_probe" "$STAGE/probe.keys" 2>"$STAGE/probe.log" &
PIDS="$PIDS $!"
wait_for 100 grep -qx enter "$STAGE/probe.keys" || fail "the window opened before the saver got no keyboard"

printf 'dino\n' | TARVO_HOME="$STAGE/home" "$PASSWD" set || fail "tarvo-passwd cannot set the password"
printf '[ScreenSaver.Tarvolin]\nPWProtected=1\n' >>"$STAGE/home/control.ini"
[ -n "$AS_USER" ] && chown -R nobody "$STAGE/home"
run_tarvo() {
  $AS_USER $ON_DISPLAY TARVO_HOME="$STAGE/home" TARVO_RUNTIME_DIR="$STAGE/run" TARVO_PRIORITY=normal TARVO_SCALE=1 \
    ASAN_OPTIONS=detect_leaks=0 WAYLAND_DEBUG=1 "$STAGE/tarvo" /s 2>"$STAGE/stderr" &
  TARVO_PID=$!
  PIDS="$PIDS $TARVO_PID"
}
# From the saver's trace: the toplevel that asked for full screen, configured
# at 1280x720, and a buffer of 1280x720 pixels shown on its surface.
full_screen() {
  toplevel=$(sed -n 's/.*-> \(xdg_toplevel@[0-9]*\)\.set_fullscreen(wl_output@[0-9]*).*/\1/p' "$STAGE/stderr" | head -n 1)
  [ -n "$toplevel" ] && grep -q "\] $toplevel\.configure(1280, 720, " "$STAGE/stderr" &&
    grep -q 'create_buffer(new id wl_buffer@[0-9]*, [0-9]*, 1280, 720, ' "$STAGE/stderr"
}
probe_lines() { wc -l <"$STAGE/probe.keys"; }
# What the probe logged after its first $1 lines.
probe_since() { tail -n "+$(($1 + 1))" "$STAGE/probe.keys"; }

# ---- 1. The protected saver ------------------------------------------------------
lines=$(probe_lines)
run_tarvo
wait_for 100 full_screen || fail "the saver's toplevel was not made full screen at 1280x720"
# Whether the probe logged line $1 after its first $lines lines.
probe_got() { probe_since "$lines" | grep -qx "$1"; }
wait_for 50 probe_got leave || fail "the window under the saver kept the keyboard"
alive "$TARVO_PID" || fail "the saver ended at its start"
note "the saver's toplevel is full screen at the output's 1280x720 and has the keyboard of the window opened before it"
# The calibration over: frames come (a buffer attached again and again).
drawing() { [ "$(grep -c 'attach(wl_buffer' "$STAGE/stderr")" -gt 20 ]; }
wait_for 100 drawing || fail "the saver draws no frames"
# No picture shows when the prompt is up, so each wake is a key that types
# nothing (Shift), and what follows it goes to the prompt in order: the saver
# reads its input in turn, the prompt made inside the handling of the wake.
key ffe1                     # Shift: the prompt
key 77 72 6f 6e 67 ff0d      # "wrong", Return: the notice
# Nothing to poll for: the protected saver must still run after a key and a
# wrong password, so the test waits a second before it looks.
sleep 1
alive "$TARVO_PID" || fail "a key or a wrong password ended the protected saver"
key ff0d                     # the notice's OK
key ffe1                     # the prompt again
key 64 69 6e 6f ff0d         # "dino", Return
wait_end "$TARVO_PID" 30 || fail "the right password did not end the saver within 3 seconds"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after the right password"
got=$(probe_since "$lines" | grep '^key ') && fail "the window under the saver got keys: $got"
wait_for 50 probe_got enter || fail "the window did not get the keyboard back after the saver"
note "a key and a wrong password keep the saver, the right password ends it with exit code 0; the window under it got no key and has the keyboard again"

# ---- 2. A monitor off and on again ------------------------------------------------------
# monitors CONFIG: mutter's monitors as CONFIG says (MODE standing for the
# monitors' 1280x720 mode) (logical monitors, each
# "(x, y, scale, transform, primary, [(connector, mode, {})])"), for this run.
mutter_call() {
  method=$1
  shift
  $AS_USER $ON_DISPLAY gdbus call --session --dest org.gnome.Mutter.DisplayConfig \
    --object-path /org/gnome/Mutter/DisplayConfig --method "org.gnome.Mutter.DisplayConfig.$method" "$@"
}
monitors() {
  state=$(mutter_call GetCurrentState) || fail "mutter tells no display configuration"
  serial=$(echo "$state" | sed -n 's/^(uint32 \([0-9]*\),.*/\1/p')
  mode=$(echo "$state" | grep -o "'1280x720@[0-9.]*'" | head -n 1)
  config=$(echo "$1" | sed "s/MODE/$mode/g")
  mutter_call ApplyMonitorsConfig "$serial" 1 "$config" "{}" >/dev/null || fail "mutter refused the monitors $config"
}
toplevels_made() { grep -c -- '-> xdg_toplevel@[0-9]*\.set_fullscreen(' "$STAGE/stderr"; }
output_removed() { grep -q 'wl_registry@[0-9]*\.global_remove(' "$STAGE/stderr" && grep -q -- '-> xdg_toplevel@[0-9]*\.destroy()' "$STAGE/stderr"; }
third_toplevel() { [ "$(toplevels_made)" -ge 3 ]; }
run_tarvo
wait_for 100 full_screen || fail "the saver's toplevel was not made full screen at 1280x720"
[ "$(toplevels_made)" = 2 ] || fail "the saver made $(toplevels_made) full-screen windows for 2 monitors"
wait_for 100 drawing || fail "the saver draws no frames"
monitors "[(0, 0, 1.0, 0, true, [('Meta-0', MODE, {})])]"
wait_for 50 output_removed || fail "the saver's window on the monitor switched off was not destroyed"
alive "$TARVO_PID" || fail "the saver ended when a monitor was switched off"
monitors "[(0, 0, 1.0, 0, true, [('Meta-0', MODE, {})]), (1280, 0, 1.0, 0, false, [('Meta-1', MODE, {})])]"
wait_for 50 third_toplevel || fail "the monitor switched on again got no full-screen window"
new_toplevel=$(sed -n 's/.*-> \(xdg_toplevel@[0-9]*\)\.set_fullscreen(.*/\1/p' "$STAGE/stderr" | tail -n 1)
# (Object numbers are used again: what counts comes after its request.)
made_at=$(grep -n -- "-> $new_toplevel\.set_fullscreen(" "$STAGE/stderr" | tail -n 1 | cut -d: -f1)
new_configured() { tail -n "+$made_at" "$STAGE/stderr" | grep -q "\] $new_toplevel\.configure(1280, 720, "; }
wait_for 50 new_configured || fail "the window on the monitor switched on again is not 1280x720"
alive "$TARVO_PID" || fail "the saver ended when a monitor was switched on"
note "a monitor switched off loses the saver's window and the saver runs on; switched on again it gets a full-screen window of 1280x720"

# ---- 3. The compositor killed --------------------------------------------------------
kill_compositor "$MUTTER"
note "passed"
