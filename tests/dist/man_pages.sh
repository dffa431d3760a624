#!/bin/sh
# The manual pages render without a warning, with groff's checks at their strictest and as man
# shows them on an 80-column terminal.
#
#   sh tests/dist/man_pages.sh MAN_FOLDER
set -u
status=0
for page in "$1"/*.[0-9]; do
  warnings=$(groff -t -man -ww -z "$page" 2>&1) && [ -z "$warnings" ] || {
    echo "$page: groff: $warnings"
    status=1
  }
  warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null) && [ -z "$warnings" ] || {
    echo "$page: man: $warnings"
    status=1
  }
done
exit $status
