#!/bin/sh
# Tarvolin.scr and tarvo-passwd.exe under Wine (the Windows API as a real
# implementation) on Xvfb, driven with xdotool and checked from outside.
# Usage: windows_on_wine.sh PART WINDOWS_BUILD WORKDIR [TARVO]
#   setup      the private Wine prefix of the run (WINDOWS_BUILD/wineprefix):
#              wineboot once, which is slow; the other parts use it
#   saver      "/s": animals appear, a second "/s" shows nothing and ends with 0,
#              a key ends the first with 0; with protection on a
#              key shows the prompt, a wrong password keeps it running, the
#              right one (set with tarvo-passwd.exe) ends it with 0
#   configure  "/c": the dialog's pixels equal those of the Linux build's
#              `tarvo /c` (TARVO) for the same settings; the same keys
#              (species, protection, a password through Change Password) store
#              the same bytes in %APPDATA%\Tarvolin\control.ini as in the
#              Linux build's; Wine's own GetPrivateProfileStringA reads them
#              back; tarvo-passwd.exe writes under a long path with letters
#              outside the ANSI code page; "/c:HWND" makes the dialog owned by
#              that window, and ends when it goes
#   preview    "/p HWND": preview_host.exe makes a 152 x 112 window and runs
#              the saver into it; lit pixels inside, none outside; the window
#              destroyed, the saver ends
# Exit code 77 (skipped) when Wine or the Windows build is missing.
set -u
PART=$1
WINBUILD=$2
WORK=$3
TARVO=${4:-}
SCR=$WINBUILD/programs/windows/Tarvolin.scr
PASSWD=$WINBUILD/programs/tarvo-passwd/tarvo-passwd.exe
HOST=$WINBUILD/tests/wine/preview_host.exe
READER=$WINBUILD/tests/wine/read_profile.exe
export WINEPREFIX="$WINBUILD/wineprefix"
export WINEDEBUG=-all
# No menu builder, no Mono or Gecko installer: nothing but the prefix itself.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v wine >/dev/null 2>&1 || skip "wine is not installed (apt-get install wine wine64)"
[ -f "$SCR" ] && [ -f "$PASSWD" ] || skip "the Windows build is missing in $WINBUILD (scripts/build-windows; needs g++-mingw-w64-x86-64)"

. "$(dirname "$0")/x_helpers.sh"
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/stderr" ] && sed 's/^/  Tarvolin.scr: /' "$WORK/stderr" >&2
  exit 1
}
note() { echo "wine test ($PART): $*"; }
begin_test
# The Windows programs keep their settings in the prefix's %APPDATA%: a
# settings or runtime folder meant for the Linux programs is not theirs (the
# runs below that want one name it themselves).
unset TARVO_HOME TARVO_RUNTIME_DIR

if [ "$PART" = setup ]; then
  rm -rf "$WINEPREFIX"
  start=$(date +%s)
  timeout 300 wineboot -i >"$WORK/wineboot.log" 2>&1 || fail "wineboot did not make the prefix: $(tail -3 "$WORK/wineboot.log")"
  timeout 60 wineserver -w
  note "the prefix took $(($(date +%s) - start)) s"
  exit 0
fi
[ -f "$WINEPREFIX/system.reg" ] || skip "the Wine prefix is missing (the setup part did not run)"

# Wine's server of the prefix goes with the test's processes.
trap 'wineserver -k 2>/dev/null; stop_started' EXIT INT TERM
# 1024 x 768: scale 1 for both builds, and the prompt centred where white_middle looks.
start_xvfb 1024x768

# The Windows program's path as Windows sees it: drive Z: is the root.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
# The user's %APPDATA%\Tarvolin in the prefix, as a Unix path.
appdata_settings() { echo "$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming | grep -v /Public/ | head -n 1)/Tarvolin"; }
lit_pixels() { convert "$1" -colorspace gray -threshold 1% -format "%[fx:round(mean*w*h)]" info:; }
lit_in() { convert "$1" -crop "$2" +repage -colorspace gray -threshold 1% -format "%[fx:round(mean*w*h)]" info:; }
# Pure white pixels in the middle of the screen, where the prompt is centred.
white_middle() {
  convert "$1" -crop 340x220+342+274 -colorspace gray -threshold 99% -format "%[fx:round(mean*w*h)]" info:
}
keys() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.3
  done
}
type_text() { xdotool type --delay 60 "$1"; sleep 0.3; }
# Whether the pointer is over the window whose name matches $1: with no window
# manager the keys go to the window under the pointer.
pointer_on() {
  under=$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')
  [ -n "$under" ] && xdotool getwindowname "$under" 2>/dev/null | grep -q "$1"
}
# Pixels that differ between shots $1 and $2 in the prompt's text, where
# neither the animation nor the caret shows while the prompt is up.
changed_text() { compare -metric AE -extract 200x70+402+314 "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
# Polls up to $2 tenths of a second for a screenshot in which command $1 (given
# the file) prints a number above 0.
wait_picture() {
  i=0
  while :; do
    shot "$WORK/poll.png"
    [ "$($1 "$WORK/poll.png")" -gt 0 ] && return 0
    i=$((i + 1))
    [ $i -gt "$2" ] && return 1
    sleep 0.1
  done
}
run_scr() {
  TARVO_PRIORITY=normal TARVO_SCALE=1 TARVO_COLORS=256 wine "$SCR" "$@" 2>"$WORK/stderr" &
  SCR_PID=$!
  PIDS="$PIDS $SCR_PID"
}

case $PART in
saver)
  SETTINGS=$(appdata_settings)
  rm -rf "$SETTINGS"
  # The pointer rests in the middle before the saver starts.
  xdotool mousemove 512 384
  run_scr /s
  wait_picture lit_pixels 300 || fail "no animal appeared within 30 s"
  shot "$WORK/saver.png"
  note "animals: $(lit_pixels "$WORK/saver.png") lit pixels"
  # One saver per session: a second one shows nothing and ends with 0.
  timeout 60 wine "$SCR" /s 2>"$WORK/second-stderr"
  second=$?
  [ "$second" = 0 ] || fail "a second saver ended with $second, not 0"
  grep -q "already runs" "$WORK/second-stderr" || fail "a second saver did not say that one runs: $(cat "$WORK/second-stderr")"
  alive "$SCR_PID" || fail "the first saver ended when a second one started"
  keys space
  wait_end "$SCR_PID" 150 || fail "a key did not end the saver"
  [ "$CODE" = 0 ] || fail "the saver ended with $CODE, not 0"
  # Protection on, the password set by tarvo-passwd.exe from a pipe.
  mkdir -p "$SETTINGS"
  printf '[ScreenSaver.Tarvolin]\nPWProtected=1\n' >"$SETTINGS/control.ini"
  echo dino | TARVO_SCALE=1 wine "$PASSWD" set >"$WORK/passwd.log" 2>&1 || fail "tarvo-passwd.exe set failed: $(cat "$WORK/passwd.log")"
  grep -q '^Password=' "$SETTINGS/control.ini" || fail "tarvo-passwd.exe stored no password"
  run_scr /s
  wait_picture lit_pixels 300 || fail "no animal appeared within 30 s (protected)"
  keys space
  wait_picture white_middle 100 || fail "a key showed no password prompt"
  shot "$WORK/prompt.png"
  type_text dono
  shot "$WORK/typed.png"
  keys Return
  # The notice over the prompt: other text, and white in the middle.
  notice() { [ "$(changed_text "$WORK/typed.png" "$1")" -gt 200 ] && white_middle "$1" || echo 0; }
  wait_picture notice 100 || fail "no notice after a wrong password"
  cp "$WORK/poll.png" "$WORK/notice.png"
  alive "$SCR_PID" || fail "a wrong password ended the saver"
  keys Return
  no_prompt() { [ "$(white_middle "$1")" -lt 8000 ] && echo 1 || echo 0; }
  wait_picture no_prompt 100 || fail "the notice did not go on Enter"
  alive "$SCR_PID" || fail "the saver ended after the wrong-password notice"
  keys space
  wait_picture white_middle 100 || fail "no prompt after the notice"
  type_text dino
  keys Return
  wait_end "$SCR_PID" 150 || fail "the right password did not end the saver"
  [ "$CODE" = 0 ] || fail "the protected saver ended with $CODE, not 0"
  note "a key, a wrong and a right password: ended with 0"
  ;;
configure)
  [ -x "$TARVO" ] || skip "the Linux tarvo to compare with is missing"
  SETTINGS=$(appdata_settings)
  rm -rf "$SETTINGS"
  mkdir -p "$SETTINGS" "$WORK/linux-home"
  # The same settings for both: T-Rex only, no protection.
  printf '[ScreenSaver.Tarvolin]\nTarvtype=3\n' >"$SETTINGS/control.ini"
  cp "$SETTINGS/control.ini" "$WORK/linux-home/control.ini"
  # Takes the configuration dialog of the window named "Tarvolin screensaver".
  dialog_picture() {
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvolin screensaver$' | head -n 1)
    [ -n "$wid" ] || fail "no configuration dialog appeared ($2)"
    # Polled until drawn: its white client area shows, and two pictures agree.
    : >"$1"
    drawn() {
      cp "$1" "$WORK/previous.png"
      import -window "$wid" "$1" 2>/dev/null || fail "cannot take a picture of the dialog ($2)"
      [ "$(convert "$1" -colorspace gray -threshold 99% -format "%[fx:round(mean*w*h)]" info:)" -gt 20000 ] &&
        [ "$(compare -metric AE "$WORK/previous.png" "$1" null: 2>&1)" = 0 ]
    }
    wait_for 100 drawn "$1" "$2" || fail "the configuration dialog was not drawn in 10 s ($2)"
  }
  # The keys of a user: the focus starts on OK; Tab, Tab reach the species,
  # Down picks "Pterosaur only"; Alt+P checks "Password Protected"; Alt+S opens
  # Change Password; the password twice; Enter, Enter.
  keyboard_flow() {
    xdotool mousemove 270 130
    wait_for 50 pointer_on '^Tarvolin screensaver$' || fail "the pointer is not over the configuration dialog ($1)"
    keys Tab Tab Down alt+p alt+s
    timeout 10 xdotool search --sync --onlyvisible --name '^Change Password$' >/dev/null || fail "no Change Password ($1)"
    wait_for 50 pointer_on '^Change Password$' || fail "the pointer is not over Change Password ($1)"
    type_text dino
    keys Tab
    type_text dino
    keys Return
    wait_for 50 pointer_on '^Tarvolin screensaver$' || fail "Change Password did not go ($1)"
    keys Return
  }
  run_scr /c
  dialog_picture "$WORK/windows-dialog.png" Windows
  keyboard_flow Windows
  wait_end "$SCR_PID" 150 || fail "OK did not end Tarvolin.scr /c"
  [ "$CODE" = 1 ] || fail "Tarvolin.scr /c ended with $CODE, not 1"
  TARVO_HOME="$WORK/linux-home" TARVO_RUNTIME_DIR="$WORK/run" TARVO_SCALE=1 TARVO_COLORS=256 \
    ASAN_OPTIONS="detect_leaks=0" "$TARVO" /c 2>"$WORK/linux-stderr" &
  LINUX_PID=$!
  PIDS="$PIDS $LINUX_PID"
  dialog_picture "$WORK/linux-dialog.png" Linux
  keyboard_flow Linux
  wait_end "$LINUX_PID" 150 || fail "OK did not end tarvo /c"
  differ=$(compare -metric AE "$WORK/windows-dialog.png" "$WORK/linux-dialog.png" "$WORK/dialog-difference.png" 2>&1)
  [ "$differ" = 0 ] || fail "the configuration dialog differs from the Linux build's in $differ pixels (dialog-difference.png)"
  note "the dialog: $(identify -format '%wx%h' "$WORK/windows-dialog.png"), no pixel differs from the Linux build's"
  cmp "$SETTINGS/control.ini" "$WORK/linux-home/control.ini" ||
    fail "control.ini differs: $(od -c "$SETTINGS/control.ini" | head -5) against $(od -c "$WORK/linux-home/control.ini" | head -5)"
  grep -q '^PWProtected=1$' "$SETTINGS/control.ini" && grep -q '^Tarvtype=4$' "$SETTINGS/control.ini" ||
    fail "the keys stored something else: $(cat "$SETTINGS/control.ini")"
  note "control.ini: the same $(wc -c <"$SETTINGS/control.ini") bytes as the Linux build's"
  # The system's own profile reader finds the same values.
  ini=$(windows_path "$SETTINGS/control.ini")
  wine "$READER" "$ini" ScreenSaver.Tarvolin PWProtected Tarvtype >"$WORK/read.txt" 2>&1
  wine "$READER" "$ini" ScreenSaver Password >>"$WORK/read.txt" 2>&1
  tr -d '\r' <"$WORK/read.txt" >"$WORK/read-lf.txt"
  expected=$(grep -E '^(PWProtected|Tarvtype|Password)=' "$SETTINGS/control.ini" | sort)
  [ "$(sort "$WORK/read-lf.txt")" = "$expected" ] ||
    fail "GetPrivateProfileStringA read $(cat "$WORK/read-lf.txt"), the file holds $expected"
  note "GetPrivateProfileStringA reads the same three values"
  # A settings folder under a long path (over 260 characters) whose names are
  # outside the ANSI code page.
  long="$WORK/$(printf 'J\303\274rgen \316\224\316\271\316\262\316\277\317\202 \346\201\220\351\276\215')"
  while [ ${#long} -lt 300 ]; do long="$long/$(printf 'a%.0s' $(seq 1 40))"; done
  mkdir -p "$long"
  echo dino | TARVO_HOME="$(windows_path "$long")" wine "$PASSWD" set >"$WORK/long.log" 2>&1 ||
    fail "tarvo-passwd.exe set under a long path failed: $(cat "$WORK/long.log")"
  [ "$(grep '^Password=' "$long/control.ini")" = "$(grep '^Password=' "$SETTINGS/control.ini")" ] ||
    fail "under the long path tarvo-passwd.exe stored $(cat "$long/control.ini" 2>&1)"
  echo dino | TARVO_HOME="$(windows_path "$long")" wine "$PASSWD" check >>"$WORK/long.log" 2>&1 ||
    fail "tarvo-passwd.exe check under the long path refused the password: $(cat "$WORK/long.log")"
  note "tarvo-passwd.exe under a ${#long}-byte path with non-ANSI names: the same password"
  # "/c:HWND": the dialog is owned by that window, and goes with it.
  wine "$HOST" "$(windows_path "$SCR")" "$(windows_path "$WORK/owner-looked")" configure >"$WORK/owner.txt" 2>&1 &
  HOST_PID=$!
  PIDS="$PIDS $HOST_PID"
  i=0
  until grep -q '^owner ' "$WORK/owner.txt" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 400 ] && fail "no configuration dialog for /c:HWND: $(cat "$WORK/owner.txt")"
    sleep 0.1
  done
  grep -q '^owner ok' "$WORK/owner.txt" || fail "the dialog of /c:HWND is not owned by that window"
  : >"$WORK/owner-looked"
  wait_end "$HOST_PID" 200 || fail "preview_host.exe did not end"
  grep -q '^ended ' "$WORK/owner.txt" || fail "Tarvolin.scr /c:HWND did not end with its owner: $(cat "$WORK/owner.txt")"
  note "/c:HWND: the dialog is owned by the window and ended with it ($(grep '^ended' "$WORK/owner.txt" | tr -d '\r'))"
  ;;
preview)
  HOST_OUT="$WORK/host.txt"
  FLAG="$WORK/looked"
  TARVO_PRIORITY=normal wine "$HOST" "$(windows_path "$SCR")" "$(windows_path "$FLAG")" >"$HOST_OUT" 2>"$WORK/stderr" &
  HOST_PID=$!
  PIDS="$PIDS $HOST_PID"
  i=0
  until grep -q '^window ' "$HOST_OUT" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 300 ] && fail "preview_host.exe made no window"
    sleep 0.1
  done
  set -- $(grep '^window ' "$HOST_OUT" | tr -d '\r')
  area="${5}x${6}+${3}+${4}"
  [ "$5x$6" = 152x112 ] || fail "the preview window is $5x$6, not 152x112"
  inside() { lit_in "$1" "$area"; }
  wait_picture inside 300 || fail "nothing was drawn in the preview window within 30 s"
  shot "$WORK/preview.png"
  total=$(lit_pixels "$WORK/preview.png")
  in=$(inside "$WORK/preview.png")
  [ "$total" = "$in" ] || fail "$((total - in)) lit pixels outside the preview window"
  note "$in lit pixels inside the 152 x 112 window, none outside"
  : >"$FLAG"
  wait_end "$HOST_PID" 200 || fail "preview_host.exe did not end"
  grep -q '^ended 0' "$HOST_OUT" || fail "the saver did not end with the window: $(cat "$HOST_OUT")"
  note "the window destroyed, the saver ended with 0"
  ;;
*) fail "no part $PART" ;;
esac
exit 0
