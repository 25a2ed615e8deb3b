#!/bin/sh
# Runs the command on a fresh virtual X server; exit 77 (skipped) when there is none.
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed (scripts/install-deps.sh installs xvfb and xauth)"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$@"
