# What the display tests share, sourced by each of them after it has defined
# fail (print the reason and exit 1). POSIX sh.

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
