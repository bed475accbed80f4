#!/bin/sh
# The real `tarvo /c` and `tarvo /s` on a headless sway (two 1280x720 outputs
# side by side, the pixman renderer, no Xwayland), checked from outside with
# grim (screenshots), wtype (a virtual keyboard), wl_key_probe (a client of
# one solid colour that logs the keyboard's focus and the keys it gets) and
# wl_pointer_probe (a virtual pointer). sway
# refuses to run as root, so as root sway and every client run as the user
# nobody, in a private runtime folder.
# Usage: saver_on_sway.sh TARVO WORKDIR WL_KEY_PROBE WL_POINTER_PROBE
# 1. `tarvo /c` draws the configuration dialog as a toplevel of its own, pixel
#    for pixel as on X (Xvfb), and the keyboard alone (T-Rex only, Password
#    Protected, Change Password with "dino", OK) stores the same control.ini
#    bytes as the same keys on X; the exit code is 1.
# 2. `tarvo /s`, protected: it covers both outputs and the window opened
#    before it; animals appear; a client opened while it runs stays hidden and
#    gets neither the keyboard's focus nor a key, and shows once the saver has
#    ended; a key shows the prompt, a wrong password the notice and the
#    saver goes on; the right one, typed in part and pasted in part from
#    the clipboard and the primary selection (wl-copy), ends it with exit
#    code 0.
# 3. `tarvo /s`, unprotected and enlarged twice: each saver pixel shows as
#    2 x 2 equal pixels; a key ends it with exit code 0; no renderer library
#    is loaded.
# 4. The pointer, unprotected: a move of 3 pixels from where the pointer was
#    when the saver appeared keeps it, one of 4 ends it with exit code 0; the
#    wheel keeps it, a button ends it. An output plugged in while it runs gets
#    a surface of its own, dark with animals.
# 5. The compositor killed: the saver ends with exit code 1 and a message
#    naming the display.
set -u
TARVO=$1
WORK=$2
PROBE=$3
POINTER=$4
rm -rf "$WORK"
mkdir -p "$WORK"

fail() {
  echo "FAIL: $*" >&2
  [ -f "$STAGE/stderr" ] && sed 's/^/  tarvo: /' "$STAGE/stderr" >&2
  [ -f "$STAGE/sway.log" ] && tail -n 10 "$STAGE/sway.log" | sed 's/^/  sway: /' >&2
  exit 1
}
note() { echo "sway display test: $*"; }

. "$(dirname "$0")/x_helpers.sh"

# Everything nobody reads lives in a folder of its own under /tmp, because the
# build tree may not be open to that user.
STAGE=$(mktemp -d /tmp/tarvo-sway.XXXXXX)
chmod 755 "$STAGE"
mkdir -p "$STAGE/run" "$STAGE/shots" "$STAGE/xhome" "$STAGE/xrun"
cp "$TARVO" "$STAGE/tarvo"
cp "$PROBE" "$STAGE/wl_key_probe"
cp "$POINTER" "$STAGE/wl_pointer_probe"
if [ "$(id -u)" = 0 ]; then
  AS_USER="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  getent group nogroup >/dev/null || AS_USER="setpriv --reuid=nobody --regid=nobody --clear-groups"
  chown nobody "$STAGE/run" "$STAGE/shots"
else
  AS_USER=""
fi
chmod 700 "$STAGE/run" "$STAGE/xrun"
PIDS=""
SWAY=""
XSERVER=""
cleanup() {
  for p in $PIDS; do kill -9 "$p" 2>/dev/null; done
  [ -n "$SWAY" ] && kill "$SWAY" 2>/dev/null
  # And whatever else runs on this test's display (a client's own children).
  for d in /proc/[0-9]*; do
    grep -qz "^XDG_RUNTIME_DIR=$STAGE/run\$" "$d/environ" 2>/dev/null && kill -9 "${d#/proc/}" 2>/dev/null
  done
  [ -n "$XSERVER" ] && kill "$XSERVER" 2>/dev/null
  wait 2>/dev/null
  cp "$STAGE"/*.log "$STAGE"/*.keys "$STAGE"/shots/*.png "$STAGE"/*.ini "$WORK" 2>/dev/null
  rm -rf "$STAGE"
}
trap cleanup EXIT INT TERM

export WAYLAND_DISPLAY=wayland-tarvo-sway
# A command as the compositor's user, on its display. Started in the
# background as "$AS_USER $ON_DISPLAY command &", so that $! is the command's
# own process (setpriv and env exec it), not a shell's.
ON_DISPLAY="env XDG_RUNTIME_DIR=$STAGE/run WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
as_user() { $AS_USER $ON_DISPLAY "$@"; }
shot() { as_user grim "$STAGE/shots/$1.png" || fail "grim cannot take a screenshot"; }
shot_of() { echo "$STAGE/shots/$1.png"; }
lit_pixels() { convert "$1" -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info: | awk '{printf "%d", $1}'; }
colours() { convert "$1" -format "%k" info:; }
# The mean grey (0 .. 1) of the area WxH+X+Y of shot $1.
mean_of() { convert "$(shot_of "$1")" -crop "$2" -colorspace gray -format "%[fx:mean]" info:; }
# Pure white pixels in the middle of the desktop, where the prompt is centred.
white_middle() {
  convert "$(shot_of "$1")" -crop 400x260+1080+230 -colorspace gray -threshold 99% -format "%[fx:int(mean*w*h)]" info:
}
# Keys with a pause after each, so that every one reaches the window in front.
keys() {
  for k in "$@"; do
    # shellcheck disable=SC2086
    as_user wtype $k || fail "wtype cannot type $k"
    sleep 0.3
  done
}

start_sway() {
  cat >"$STAGE/sway.config" <<CONFIG
xwayland disable
output HEADLESS-1 resolution 1280x720 position 0 0
output HEADLESS-2 resolution 1280x720 position 1280 0
CONFIG
  chmod 644 "$STAGE/sway.config"
  rm -f "$STAGE/run/$WAYLAND_DISPLAY"
  $AS_USER env -i PATH="$PATH" HOME="$STAGE" XDG_RUNTIME_DIR="$STAGE/run" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$STAGE/sway.config" >"$STAGE/sway.log" 2>&1 &
  SWAY=$!
  # sway names its socket itself (wayland-1 in a runtime folder of its own);
  # ours points at it.
  i=0
  until socket=$(ls "$STAGE/run" 2>/dev/null | grep -x 'wayland-[0-9]*' | head -n 1) && [ -n "$socket" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "sway did not start"
    alive "$SWAY" || fail "sway ended at its start"
    sleep 0.1
  done
  ln -s "$socket" "$STAGE/run/$WAYLAND_DISPLAY"
  SWAYSOCK=$(ls "$STAGE"/run/sway-ipc.*.sock 2>/dev/null | head -n 1)
  i=0
  until [ -n "$SWAYSOCK" ] && as_user swaymsg -s "$SWAYSOCK" -t get_outputs >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "sway does not answer"
    sleep 0.1
    SWAYSOCK=$(ls "$STAGE"/run/sway-ipc.*.sock 2>/dev/null | head -n 1)
  done
  # A keyboard for the whole run: each wtype adds its own, which would
  # otherwise be the seat's first and give its first key to no one.
  # It ends by itself after three minutes, the test's own limit.
  $AS_USER $ON_DISPLAY wtype -s 180000 >/dev/null 2>&1 &
  PIDS="$PIDS $!"
  # And a pointer, for the same reason: each wl_pointer_probe's own comes and
  # goes, and the seat keeps a pointer between them.
  $AS_USER $ON_DISPLAY ASAN_OPTIONS=detect_leaks=0 "$STAGE/wl_pointer_probe" hold 180 >/dev/null 2>&1 &
  PIDS="$PIDS $!"
}
sway_do() { as_user swaymsg -s "$SWAYSOCK" "$@" >/dev/null || fail "swaymsg $* failed"; }
# The pointer's commands (wl_pointer_probe's), as one frame each.
pointer() { as_user env ASAN_OPTIONS=detect_leaks=0 "$STAGE/wl_pointer_probe" "$@" || fail "wl_pointer_probe $* failed"; }

# A wl_key_probe of colour $2 (RRGGBB) on the focused output, logging into
# $STAGE/$1; polled until it has mapped its window, so that it surely runs.
start_probe() {
  : >"$STAGE/$1"
  [ -n "$AS_USER" ] && chown nobody "$STAGE/$1"
  $AS_USER $ON_DISPLAY ASAN_OPTIONS=detect_leaks=0 "$STAGE/wl_key_probe" "$STAGE/$1" "$2" 2>>"$STAGE/probes.log" &
  probe_pid=$!
  PIDS="$PIDS $probe_pid"
  i=0
  until grep -qx mapped "$STAGE/$1"; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the probe $1 did not map its window within 10 seconds"
    alive "$probe_pid" || fail "the probe $1 ended before it mapped its window: $(cat "$STAGE/probes.log")"
    sleep 0.1
  done
}
# The probes' colours: the windows opened before the saver, and the one opened
# while it runs.
BEFORE_COLOUR=2ad4b3
DURING_COLOUR=d42a8f
# Pixels of exactly colour $2 (RRGGBB) in shot $1.
colour_pixels() {
  convert "$(shot_of "$1")" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" -colorspace gray \
    -format "%[fx:mean*w*h]" info: | awk '{printf "%d", $1 + 0.5}'
}
# What probe log $1 has, after its first $2 lines (none: all), that a hidden
# client must never get: the keyboard's focus or a key.
probe_got_input() { tail -n "+$((${2:-0} + 1))" "$STAGE/$1" | grep -E '^(enter|key )'; }
# Takes shot $1 and tells whether more than $3 pixels have colour $2: polled.
colour_shows() { shot "$1"; [ "$(colour_pixels "$1" "$2")" -gt "$3" ]; }

# The rectangle (X,Y WxH, as grim takes it) of the toplevel named $1.
toplevel_rect() {
  as_user swaymsg -s "$SWAYSOCK" -r -t get_tree | awk -v name="\"$1\"," '
    /"rect": \{/ { inrect = 1; next }
    inrect && /"x":/ { x = $2 } inrect && /"y":/ { y = $2 } inrect && /"width":/ { w = $2 } inrect && /"height":/ { h = $2 }
    inrect && /\}/ { inrect = 0 }
    $1 == "\"name\":" && $2 " " $3 == name { gsub(",", "", x); gsub(",", "", y); gsub(",", "", w); print x "," y " " w "x" h; exit }'
}

# The name of the toplevel that has the focus (the first name after the node
# marked focused, in sway's tree).
focused_toplevel() {
  as_user swaymsg -s "$SWAYSOCK" -r -t get_tree | awk '/"focused": true/ { f = 1 } f && $1 == "\"name\":" { print; exit }'
}
sway_focused_on() { focused_toplevel | grep -q "\"$1\""; }
# On X, without a window manager: whether the keyboard's focus is on the window named $1.
x_focused_on() { xdotool getwindowfocus getwindowname 2>/dev/null | grep -q "$1"; }
# Pixels that differ between shots $1 and $2 in the prompt's text, where
# neither the animation nor the caret shows while the prompt is up.
changed_text() { compare -metric AE -extract 200x70+1170+290 "$(shot_of "$1")" "$(shot_of "$2")" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
# Takes shot $1 and tells whether its white_middle is $2 (-gt, -lt) $3: polled.
middle_is() { shot "$1"; [ "$(white_middle "$1")" "$2" "$3" ]; }

# The configuration's keys: the focus starts on OK; Tab, Tab reach "Random
# scenes"; Down three times checks "T-Rex only"; Alt+P checks "Password
# Protected"; Alt+S opens Change Password with the focus on New Password.
CONFIG_KEYS_1="Tab Tab Down Down Down alt+p alt+s"

# ---- 1a. The configuration on X, for its pixels and its control.ini ---------
export DISPLAY=$(free_display "${DISPLAY_TEST_FIRST:-91}")
Xvfb "$DISPLAY" -nolisten tcp -noreset -screen 0 1280x720x24 >"$STAGE/xvfb.log" 2>&1 &
XSERVER=$!
wait_display "$DISPLAY" "$STAGE/xvfb.log"
WAYLAND_DISPLAY="" TARVO_HOME="$STAGE/xhome" TARVO_RUNTIME_DIR="$STAGE/xrun" TARVO_SCALE=1 ASAN_OPTIONS=detect_leaks=0 \
  "$TARVO" /c 2>"$STAGE/stderr" &
X_TARVO=$!
PIDS="$PIDS $X_TARVO"
WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarvolin screensaver$' | head -n 1)
[ -n "$WID" ] || fail "no configuration dialog appeared on X"
# Its picture once drawn: the white client area shows, and two pictures agree.
: >"$STAGE/shots/config-x.png"
x_drawn() {
  cp "$STAGE/shots/config-x.png" "$STAGE/previous.png"
  import -window "$WID" "$STAGE/shots/config-x.png" 2>/dev/null || fail "cannot take the X dialog's picture"
  [ "$(convert "$STAGE/shots/config-x.png" -colorspace gray -threshold 99% -format "%[fx:int(mean*w*h)]" info:)" -gt 20000 ] &&
    [ "$(compare -metric AE "$STAGE/previous.png" "$STAGE/shots/config-x.png" null: 2>&1)" = 0 ]
}
wait_for 100 x_drawn || fail "the configuration dialog on X was not drawn within 10 seconds"
xdotool mousemove 640 360
for k in $CONFIG_KEYS_1; do xdotool key "$k"; sleep 0.3; done
timeout 10 xdotool search --sync --onlyvisible --name '^Change Password$' >/dev/null || fail "no Change Password on X"
wait_for 50 x_focused_on '^Change Password$' || fail "Change Password on X did not get the focus"
xdotool type --delay 60 dino; sleep 0.3; xdotool key Tab; sleep 0.3; xdotool type --delay 60 DINO; sleep 0.3
xdotool key Return
wait_for 50 x_focused_on '^Tarvolin screensaver$' || fail "the focus did not come back from Change Password on X"
xdotool key Return
wait_end "$X_TARVO" 50 || fail "tarvo /c on X did not end on OK"
cp "$STAGE/xhome/control.ini" "$STAGE/control-x.ini" || fail "tarvo /c on X wrote no control.ini"
kill "$XSERVER" 2>/dev/null
wait "$XSERVER" 2>/dev/null
XSERVER=""
unset DISPLAY

# ---- 1b. The same on sway ------------------------------------------------------
start_sway
HOME_DIR="$STAGE/home"
mkdir -p "$HOME_DIR"
[ -n "$AS_USER" ] && chown nobody "$HOME_DIR"
# run_tarvo MODE [SCALE]: tarvo in the background, each saver pixel SCALE
# (default 1) logical pixels.
run_tarvo() {
  $AS_USER $ON_DISPLAY TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$STAGE/run" TARVO_PRIORITY=normal TARVO_SCALE="${2:-1}" \
    ASAN_OPTIONS=detect_leaks=0 "$STAGE/tarvo" "$1" 2>"$STAGE/stderr" &
  TARVO_PID=$!
  PIDS="$PIDS $TARVO_PID"
}
run_tarvo /c
i=0
until rect=$(toplevel_rect "Tarvolin screensaver") && [ -n "$rect" ]; do
  i=$((i + 1))
  [ $i -gt 100 ] && fail "no toplevel \"Tarvolin screensaver\" appeared"
  alive "$TARVO_PID" || fail "tarvo /c ended at its start"
  sleep 0.1
done
[ "${rect#* }" = 292x261 ] || fail "the dialog's toplevel is $rect, not 292x261"
# Its pixels once they have come: the same as on X.
i=0
while :; do
  as_user grim -g "$rect" "$STAGE/shots/config-sway.png" || fail "grim cannot take the dialog's picture"
  differ=$(compare -metric AE "$STAGE/shots/config-x.png" "$STAGE/shots/config-sway.png" null: 2>&1 | cut -d' ' -f1)
  [ "${differ%.*}" = 0 ] && break
  i=$((i + 1))
  [ $i -gt 30 ] && fail "the dialog on sway differs from the one on X in $differ pixels"
  sleep 0.1
done
note "tarvo /c: the dialog is a floating toplevel of 292x261 at $rect, pixel for pixel as on X"
for k in $CONFIG_KEYS_1; do
  case $k in
    alt+*) keys "-M alt ${k#alt+} -m alt" ;;
    *) keys "-k $k" ;;
  esac
done
i=0
until [ -n "$(toplevel_rect "Change Password")" ]; do
  i=$((i + 1))
  [ $i -gt 100 ] && fail "no toplevel \"Change Password\" appeared"
  sleep 0.1
done
wait_for 50 sway_focused_on "Change Password" || fail "Change Password did not get the focus ($(focused_toplevel))"
keys dino "-k Tab" DINO
shot change-password
keys "-k Return"
wait_for 50 sway_focused_on "Tarvolin screensaver" || fail "the focus did not come back from Change Password ($(focused_toplevel))"
keys "-k Return"
wait_end "$TARVO_PID" 50 || fail "tarvo /c on sway did not end on OK"
[ "$CODE" = 1 ] || fail "tarvo /c ended with exit code $CODE, not 1"
cp "$HOME_DIR/control.ini" "$STAGE/control-sway.ini" || fail "tarvo /c on sway wrote no control.ini"
cmp -s "$STAGE/control-x.ini" "$STAGE/control-sway.ini" || fail "control.ini differs from X's: $(cat "$STAGE/control-sway.ini")"
grep -qx 'Tarvtype=3' "$STAGE/control-sway.ini" || fail "the keys did not choose T-Rex only"
note "the keyboard alone stores the same control.ini as on X (T-Rex only, protected, a password); exit code 1"

# ---- 2. The protected saver ------------------------------------------------------
# A window on each output before the saver starts, of one solid colour.
start_probe before.keys $BEFORE_COLOUR
sway_do focus output HEADLESS-2
start_probe right.keys $BEFORE_COLOUR
wait_for 50 colour_shows before $BEFORE_COLOUR 1000000 ||
  fail "the probes opened before the saver do not show ($(colour_pixels before $BEFORE_COLOUR) pixels of their colour)"
# They had the keyboard's focus in turn; what they log from now on comes while
# the saver runs.
wait_for 50 grep -qx enter "$STAGE/right.keys" || fail "the probe opened last did not get the keyboard's focus"
before_lines=$(wc -l <"$STAGE/before.keys")
right_lines=$(wc -l <"$STAGE/right.keys")
run_tarvo /s
# Both outputs and both windows covered: dark everywhere.
i=0
while :; do
  shot covered
  left=$(mean_of covered 1280x720+0+0)
  right=$(mean_of covered 1280x720+1280+0)
  awk "BEGIN{exit !($left < 0.05 && $right < 0.05)}" && break
  i=$((i + 1))
  [ $i -gt 100 ] && fail "the saver does not cover both outputs (mean grey $left and $right)"
  alive "$TARVO_PID" || fail "the saver ended at its start"
  sleep 0.1
done
note "the saver covers both outputs and the windows on them (mean grey $left, $right)"
i=0
while :; do
  shot animals
  [ "$(lit_pixels "$(shot_of animals)")" -gt 300 ] && [ "$(colours "$(shot_of animals)")" -gt 4 ] && break
  i=$((i + 1))
  [ $i -gt 40 ] && fail "no animal appeared within 40 seconds"
  alive "$TARVO_PID" || fail "the saver ended by itself"
  sleep 1
done
note "animals appear ($(lit_pixels "$(shot_of animals)") lit pixels, $(colours "$(shot_of animals)") colours)"
# A second protected saver (another user's, say: another instance folder)
# cannot hold the input that this one holds: it says so and ends with 1.
mkdir -p "$STAGE/run/second"
chmod 700 "$STAGE/run/second"
[ -n "$AS_USER" ] && chown nobody "$STAGE/run/second"
$AS_USER $ON_DISPLAY TARVO_HOME="$HOME_DIR" TARVO_RUNTIME_DIR="$STAGE/run/second" ASAN_OPTIONS=detect_leaks=0 \
  "$STAGE/tarvo" /s 2>"$STAGE/second.log" &
SECOND=$!
PIDS="$PIDS $SECOND"
wait_end "$SECOND" 50 || fail "a second protected saver did not end"
[ "$CODE" = 1 ] || fail "a second protected saver ended with exit code $CODE, not 1"
grep -q "holds the input" "$STAGE/second.log" || fail "the second saver did not say why: $(cat "$STAGE/second.log")"
note "a second protected saver cannot hold the input: \"$(head -n 1 "$STAGE/second.log")\", exit code 1"
# A client started now gets neither the screen nor the keyboard: the probe,
# once its window is mapped.
sway_do focus output HEADLESS-1
start_probe during.keys $DURING_COLOUR
keys "-k Escape"
# Once the key has shown the prompt, the client has had its chance to get it.
wait_for 50 middle_is during -gt 8000
alive "$TARVO_PID" || fail "the protected saver ended on a key"
left=$(mean_of during 1280x720+0+0)
awk "BEGIN{exit !($left < 0.3)}" || fail "the client started during the saver shows (mean grey $left)"
[ "$(colour_pixels during $DURING_COLOUR)" = 0 ] ||
  fail "the client started during the saver shows ($(colour_pixels during $DURING_COLOUR) pixels of its colour)"
[ "$(colour_pixels during $BEFORE_COLOUR)" = 0 ] ||
  fail "the clients under the saver show ($(colour_pixels during $BEFORE_COLOUR) pixels of their colour)"
got=$(probe_got_input during.keys) && fail "the client started during the saver got the keyboard: $(echo "$got" | head -n 3)"
got=$(probe_got_input before.keys "$before_lines") && fail "the client under the saver got the keyboard: $(echo "$got" | head -n 3)"
got=$(probe_got_input right.keys "$right_lines") && fail "the client under the saver got the keyboard: $(echo "$got" | head -n 3)"
# The key showed the prompt.
[ "$(white_middle during)" -gt 8000 ] || fail "a key showed no prompt in the middle of the desktop"
keys wrong
shot typed
keys "-k Return"
# The notice over the prompt: other text, and white in the middle.
notice_shows() { shot notice; [ "$(changed_text typed notice)" -gt 200 ] && [ "$(white_middle notice)" -gt 8000 ]; }
wait_for 50 notice_shows || fail "no notice shows after a wrong password"
alive "$TARVO_PID" || fail "a wrong password ended the saver"
keys "-k Return"
wait_for 100 middle_is after-notice -lt 8000 || fail "the prompt is still up after the notice"
alive "$TARVO_PID" || fail "the saver ended after the notice"
note "a key shows the prompt; a wrong password the notice, and after it the saver goes on"
keys "-k space"
wait_for 100 middle_is prompt-again -gt 8000 || fail "a key did not show the prompt again"
# The password typed in part and pasted in part: the clipboard's text comes
# in at the caret with Ctrl+V, the primary selection's where the middle button
# clicks (wl-copy sets them, and waits in the background to hand them over;
# wl-paste tells once the compositor has them).
keys D
as_user wl-copy i || fail "wl-copy cannot set the clipboard"
clipboard_is() { [ "$(as_user wl-paste -n 2>/dev/null)" = "$1" ]; }
wait_for 50 clipboard_is i || fail "the clipboard does not hold the text"
# Ctrl+V as a keyboard sends it: the Control key itself, and its modifier.
keys "-M ctrl -P Control_L -k v -p Control_L -m ctrl"
as_user wl-copy --primary No || fail "wl-copy cannot set the primary selection"
primary_is() { [ "$(as_user wl-paste --primary -n 2>/dev/null)" = "$1" ]; }
wait_for 50 primary_is No || fail "the primary selection does not hold the text"
# The middle button in the password field, right of its text (the prompt is
# in the middle of the desktop, its field at 1260..1380 x 366..387).
pointer at 1360 376 2560 720 click middle
# Every key so far went to the saver alone.
got=$(probe_got_input during.keys) && fail "the client started during the saver got the keyboard: $(echo "$got" | head -n 3)"
got=$(probe_got_input before.keys "$before_lines") && fail "the client under the saver got the keyboard: $(echo "$got" | head -n 3)"
got=$(probe_got_input right.keys "$right_lines") && fail "the client under the saver got the keyboard: $(echo "$got" | head -n 3)"
keys "-k Return"
wait_end "$TARVO_PID" 30 || fail "the right password did not end the saver within 3 seconds"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after the right password"
note "the right password, typed in part and pasted in part (Ctrl+V the clipboard, the middle button the primary selection), ends the saver with exit code 0"
# And the client started during the saver shows now: the screenshots could see it.
wait_for 50 colour_shows after-saver $DURING_COLOUR 100000 ||
  fail "the client started during the saver does not show after it ($(colour_pixels after-saver $DURING_COLOUR) pixels of its colour)"
# It gets the keyboard's focus and a key now (it had neither before the last
# Return): its log could have shown them.
wait_for 50 grep -qx enter "$STAGE/during.keys" || fail "the client started during the saver has no focus after it"
keys "-k a"
wait_for 50 grep -q '^key ' "$STAGE/during.keys" || fail "the client started during the saver gets no key after it"
note "a client started while the protected saver ran stayed hidden (0 pixels of its colour) and got neither the keyboard's focus nor a key; once the saver has ended, $(colour_pixels after-saver $DURING_COLOUR) pixels of it show, and it gets the focus and keys"

# ---- 3. The unprotected saver -------------------------------------------------------
rm -f "$HOME_DIR/control.ini"
# Enlarged twice, by the compositor from buffers at the saver's own size.
run_tarvo /s 2
# The animals on the saver's black, not the windows' colour.
i=0
while :; do
  shot unprotected
  [ "$(lit_pixels "$(shot_of unprotected)")" -gt 300 ] && [ "$(colours "$(shot_of unprotected)")" -gt 4 ] &&
    awk "BEGIN{exit !($(mean_of unprotected 1280x720+0+0) < 0.3)}" && break
  i=$((i + 1))
  [ $i -gt 40 ] && fail "no animal appeared within 40 seconds"
  alive "$TARVO_PID" || fail "the saver ended by itself"
  sleep 1
done
# Crisp: every saver pixel a block of 2 x 2 equal pixels, nothing smoothed.
convert "$(shot_of unprotected)" -sample 50% -sample 200% "$STAGE/shots/unprotected-blocks.png"
blurred=$(compare -metric AE "$(shot_of unprotected)" "$STAGE/shots/unprotected-blocks.png" null: 2>&1)
[ "$blurred" = 0 ] || fail "the saver enlarged twice is not in 2 x 2 blocks ($blurred pixels differ)"
note "enlarged twice, each saver pixel shows as 2 x 2 equal pixels ($(colours "$(shot_of unprotected)") colours)"
renderers=$(awk '{print $6}' "/proc/$TARVO_PID/maps" | grep -E 'libGL|libEGL\.|libGLX|libLLVM|_dri\.so|libgallium|libvulkan|libSDL' | sort -u)
[ -z "$renderers" ] || fail "renderer libraries are loaded: $renderers"
keys "-k a"
wait_end "$TARVO_PID" 20 || fail "a key did not end an unprotected saver within 2 seconds"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after a key"
note "a key ends an unprotected saver with exit code 0; neither SDL nor a renderer library is loaded"

# ---- 4. The pointer, and an output plugged in ---------------------------------------
# The pointer in the middle of the left output before the saver appears:
# where it is then is the baseline of the wake rule (the saver's surface
# appears under it).
pointer at 640 360 2560 720
# wait_for_animals NAME: polls until shot NAME shows the saver's animals (lit
# pixels in several colours on the dark left output, where the windows under
# it would show bright), the calibration over and input read from then on.
wait_for_animals() {
  i=0
  while :; do
    shot "$1"
    [ "$(lit_pixels "$(shot_of "$1")")" -gt 300 ] && [ "$(colours "$(shot_of "$1")")" -gt 4 ] &&
      awk "BEGIN{exit !($(mean_of "$1" 1280x720+0+0) < 0.05)}" && break
    i=$((i + 1))
    [ $i -gt 40 ] && fail "no animal appeared within 40 seconds"
    alive "$TARVO_PID" || fail "the saver ended by itself"
    sleep 1
  done
}
run_tarvo /s 1
wait_for_animals pointer
pointer move 2 1
# Nothing to poll for: the saver must still be running after a while, so the
# test waits one second, as long as a waking move is given to end it.
sleep 1
alive "$TARVO_PID" || fail "a move of 3 pixels (2 across, 1 down) ended the saver"
# An output plugged in now (sway's headless outputs come at 1920x1080, right of
# the others, beside the saver's screen): a surface of its own covers it,
# dark, with the animals of the screen's left part.
sway_do create_output
new_output=$(as_user swaymsg -s "$SWAYSOCK" -t get_outputs | awk -F'"' '/"name":/ { name = $4 } END { print name }')
[ "$new_output" = HEADLESS-3 ] || fail "create_output made $new_output, not HEADLESS-3"
# Dark says the saver covers it (sway's own background is grey); the animals
# may be on the part of the screen it does not show for a while, so they get
# longer.
plugged_dark() {
  as_user grim -o HEADLESS-3 "$STAGE/shots/plugged.png" || fail "grim cannot take a screenshot of HEADLESS-3"
  awk "BEGIN{exit !($(convert "$(shot_of plugged)" -colorspace gray -format "%[fx:mean]" info:) < 0.05)}"
}
plugged_covered() { plugged_dark && [ "$(lit_pixels "$(shot_of plugged)")" -gt 300 ]; }
wait_for 200 plugged_dark || fail "the output plugged in is not covered (it shows sway's own background)"
wait_for 600 plugged_covered ||
  fail "the output plugged in shows no animals within a minute ($(lit_pixels "$(shot_of plugged)") lit pixels)"
alive "$TARVO_PID" || fail "the saver ended when an output was plugged in"
note "an output plugged in while the saver runs is covered, with animals ($(lit_pixels "$(shot_of plugged)") lit pixels)"
pointer move 0 1
wait_end "$TARVO_PID" 20 || fail "a move of 4 pixels (2 across, 2 down) did not end the saver within 2 seconds"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after the pointer's move"
note "the pointer moved 3 pixels keeps the saver, 4 pixels end it with exit code 0"
run_tarvo /s 1
wait_for_animals wheel
pointer wheel 2 wheel -3
# Nothing to poll for, as above.
sleep 1
alive "$TARVO_PID" || fail "the wheel ended the saver"
pointer press left
wait_end "$TARVO_PID" 20 || fail "a button did not end the saver within 2 seconds"
[ "$CODE" = 0 ] || fail "the saver ended with exit code $CODE after a button"
pointer release left
note "the wheel keeps the saver, a button ends it with exit code 0"

# ---- 5. The compositor killed ----------------------------------------------------------
run_tarvo /s
i=0
while :; do
  shot killed-before
  awk "BEGIN{exit !($(mean_of killed-before 1280x720+0+0) < 0.05)}" && break
  i=$((i + 1))
  [ $i -gt 100 ] && fail "the saver did not cover the output"
  alive "$TARVO_PID" || fail "the saver ended at its start"
  sleep 0.1
done
kill_compositor "$SWAY"
SWAY=""
note "passed"
