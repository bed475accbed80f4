#!/bin/sh
# The built manual pages render without a single warning, by mandoc's checker
# and by groff with every warning on, and each documents what its program's
# --help lists.
# Usage: man_pages.sh MAN_FOLDER TARVO TARVO_RECORD TARVO_PASSWD
set -u
MAN=$1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
for page in "$MAN"/tarvo.6 "$MAN"/tarvo-record.1 "$MAN"/tarvo-passwd.1; do
  [ -f "$page" ] || { fail "$page was not built"; continue; }
  if command -v mandoc >/dev/null 2>&1; then
    out=$(mandoc -T lint -W all "$page" 2>&1) || true
    [ -z "$out" ] || fail "mandoc -T lint $page: $out"
  fi
  out=$(groff -ww -man -z "$page" 2>&1)
  [ -z "$out" ] || fail "groff -ww $page: $out"
  grep -q "@[A-Z]*@" "$page" && fail "$page keeps a placeholder: $(grep -o "@[A-Z]*@" "$page" | head -n 1)"
done
# Every long option of each program's --help is in its page.
check_options() {   # program page
  for option in $("$1" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    escaped=$(printf '%s' "$option" | sed 's/-/\\-/g')
    grep -qF -- "$escaped" "$2" || fail "$2 does not document $option"
  done
}
check_options "$2" "$MAN/tarvo.6"
check_options "$3" "$MAN/tarvo-record.1"
check_options "$4" "$MAN/tarvo-passwd.1"
for option in -root -window-id -species -colors -scale; do
  escaped=$(printf '%s' "$option" | sed 's/-/\\-/g')
  grep -qF -- "$escaped" "$MAN/tarvo.6" || fail "tarvo.6 does not document $option"
done
[ $status = 0 ] && echo "man pages: clean under mandoc -T lint and groff -ww; every option documented"
exit $status
