#!/bin/sh
# The Debian package of this build, installed and removed for real: cpack -G DEB,
# dpkg -i, the installed tarvo --version, the manual page, the installed hack
# drawing on an Xvfb's root window, dpkg --purge, and nothing of it left.
# Needs root and dpkg (CI runs as root); skips (exit 77) otherwise, and when a
# tarvo package is installed already, which it leaves alone. Runs of this test
# from several build trees of one machine take turns through a lock.
# Usage: package_test.sh BUILD_DIR WORKDIR
set -u
BUILD=$1
WORK=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "package test: $*"; }

[ "$(id -u)" = 0 ] || skip "installing a package needs root (CI runs as root); run as root to test the .deb"
command -v dpkg >/dev/null 2>&1 && command -v cpack >/dev/null 2>&1 || skip "needs dpkg and cpack"
command -v dpkg-shlibdeps >/dev/null 2>&1 || skip "needs dpkg-shlibdeps (package dpkg-dev)"

LOCK=/run/lock/tarvo-package-test.lock
[ -d /run/lock ] || LOCK=/tmp/tarvo-package-test.lock
exec 9>"$LOCK"
if ! flock -n 9; then
  note "waiting for the package test of another build tree (lock $LOCK)"
  flock -w 600 9 || fail "another package test held $LOCK for 10 minutes"
fi

if dpkg-query -W -f='${Status}' tarvo 2>/dev/null | grep -q "installed"; then
  skip "a tarvo package is installed on this machine already; it is not touched"
fi

rm -rf "$WORK"
mkdir -p "$WORK/home" "$WORK/run"
chmod 700 "$WORK/run"
export TARVO_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" ASAN_OPTIONS=detect_leaks=0
INSTALLED=""
SERVER=""
HACK=""
cleanup() {
  [ -n "$HACK" ] && kill -9 "$HACK" 2>/dev/null
  [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null
  wait 2>/dev/null
  [ -n "$INSTALLED" ] && dpkg --purge tarvo >/dev/null 2>&1
}
trap cleanup EXIT INT TERM

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK" >"$WORK/cpack.log" 2>&1 || fail "cpack failed: $(tail -n 5 "$WORK/cpack.log")"
DEB=$(ls "$WORK"/tarvo_*.deb 2>/dev/null | head -n 1)
[ -n "$DEB" ] || fail "cpack made no .deb"
depends=$(dpkg-deb --field "$DEB" Depends)
echo "$depends" | grep -q "libc6" || fail "the package's dependencies were not computed: \"$depends\""
echo "$depends" | grep -q "xfonts-75dpi" || fail "the package does not depend on the dialogs' font: \"$depends\""
# FreeType and libpng are loaded at run time, so they are named by hand.
for library in libfreetype6 libpng16-16; do
  echo "$depends" | grep -q "$library" || fail "the package does not depend on $library, which tarvo loads: \"$depends\""
done
note "built $(basename "$DEB"), depends on: $depends"

dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$WORK/contents"
# What the package brings that was not on the machine before: it must go again.
: >"$WORK/new"
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || echo "$path" >>"$WORK/new"
done <"$WORK/contents"

INSTALLED=yes
dpkg -i "$DEB" >"$WORK/dpkg.log" 2>&1 || fail "dpkg -i failed: $(tail -n 5 "$WORK/dpkg.log")"
note "installed with dpkg -i"

version=$(/usr/bin/tarvo --version | head -n 1)
expected="tarvo (Tarvolin) $(dpkg-deb --field "$DEB" Version)"
[ "$version" = "$expected" ] || fail "the installed tarvo --version says \"$version\", not \"$expected\""
/usr/bin/tarvo --help | grep -q "Data folder (the help file): /usr/share/tarvo" ||
  fail "the installed tarvo does not look for its data in /usr/share/tarvo"
[ -f /usr/share/tarvo/control.hlp ] || fail "no help file in /usr/share/tarvo"
[ -L /usr/libexec/xscreensaver/tarvo ] || fail "no hack in /usr/libexec/xscreensaver"
[ -f /usr/share/xscreensaver/config/tarvo.xml ] || fail "no tarvo.xml in the daemon's config folder"
[ -f /usr/share/applications/tarvo.desktop ] || fail "no menu entry"
[ -f /usr/share/applications/screensavers/tarvo.desktop ] || fail "no entry for the MATE and XFCE screen savers"
[ -f /usr/share/tarvo/control.hlp ] || fail "no help file in /usr/share/tarvo"
if command -v man >/dev/null 2>&1; then
  page=$(man -w 6 tarvo 2>/dev/null)
  [ "$page" = /usr/share/man/man6/tarvo.6.gz ] || fail "man finds \"$page\" for tarvo(6)"
  out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man -l $page warns: $out"
fi
note "installed tarvo --version: $version; hack, tarvo.xml, menu entry, help file and manual page in place"

free_display() {
  n=$1
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  echo ":$n"
}
if command -v Xvfb >/dev/null 2>&1 && command -v import >/dev/null 2>&1; then
  export DISPLAY=$(free_display "${DISPLAY_TEST_FIRST:-164}")
  Xvfb "$DISPLAY" -nolisten tcp -noreset -screen 0 800x600x24 >"$WORK/xvfb.log" 2>&1 &
  SERVER=$!
  i=0
  until xdpyinfo >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "the X server $DISPLAY did not start"; sleep 0.1
  done
  # The hack shows no text: it runs without the font package too (hidden from
  # it alone by a mount namespace of its own, where the system allows one).
  fonts=/usr/share/fonts/X11/75dpi
  if unshare -rm sh -c 'mount -t tmpfs none "$0"' "$fonts" 2>/dev/null; then
    unshare -rm sh -c 'mount -t tmpfs none "$0" && exec "$@"' "$fonts" /usr/libexec/xscreensaver/tarvo --root \
      2>"$WORK/hack.err" &
    without="without the font package "
  else
    /usr/libexec/xscreensaver/tarvo --root 2>"$WORK/hack.err" &
    without=""
  fi
  HACK=$!
  i=0
  while :; do
    import -window root "$WORK/root.png" 2>/dev/null || fail "cannot take a screenshot"
    lit=$(convert "$WORK/root.png" -colorspace gray -threshold 1% -format "%[fx:int(mean*w*h)]" info:)
    [ "$lit" -gt 300 ] && break
    i=$((i + 1))
    [ $i -gt 160 ] && fail "the installed hack showed no animals within 40 seconds: $(cat "$WORK/hack.err")"
    kill -0 "$HACK" 2>/dev/null || fail "the installed hack ended: $(cat "$WORK/hack.err")"
    sleep 0.25
  done
  kill -TERM "$HACK"
  wait "$HACK"
  code=$?
  HACK=""
  [ "$code" = 0 ] || fail "the installed hack ended with exit code $code after SIGTERM"
  note "the installed hack draws on the root window ${without}($lit lit pixels) and ends on SIGTERM"
else
  note "no Xvfb or ImageMagick here: the installed hack was not run"
fi

dpkg --purge tarvo >"$WORK/purge.log" 2>&1 || fail "dpkg --purge failed: $(tail -n 5 "$WORK/purge.log")"
INSTALLED=""
dpkg-query -W -f='${Status}' tarvo 2>/dev/null | grep -q "installed" && fail "dpkg still lists tarvo as installed"
left=""
while read -r path; do
  { [ -e "$path" ] || [ -L "$path" ]; } && left="$left $path"
done <"$WORK/new"
[ -z "$left" ] && note "removed: nothing of it is left ($(wc -l <"$WORK/new") paths gone)" || fail "left after removal:$left"
note "passed"
