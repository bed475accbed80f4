#!/bin/sh
# Runs a test program on an Xvfb of its own and passes on its exit code.
# Usage: under_xvfb.sh WORKDIR WxH PROGRAM [ARGUMENT...]
set -u
WORK=$1
SIZE=$2
shift 2
. "$(dirname "$0")/x_helpers.sh"
begin_test
start_xvfb "$SIZE"
"$@"
