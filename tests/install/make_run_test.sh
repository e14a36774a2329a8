#!/usr/bin/env bash
# `make run` starts the program when the desktop entry cannot be put in the
# application list, and says why: here the user's data folder is a file. The
# build is taken as done (make -o program), with a stand-in program that
# records that it was started.
set -euo pipefail
source_dir="$1"
# Run from `make test JOBS=...`, the outer make's settings would reach this one.
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEFILES JOBS MEMINFO BUILD_DIR
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/build/runner"
printf '#!/bin/sh\necho started >"%s/started"\n' "$work" >"$work/build/runner/velmora"
chmod +x "$work/build/runner/velmora"
touch "$work/not-a-folder"

XDG_DATA_HOME="$work/not-a-folder" make -s -C "$source_dir" -o program run BUILD_DIR="$work/build" \
  >"$work/out" 2>&1 || fail "make run failed: $(cat "$work/out")"
[ -f "$work/started" ] || fail "the program was not started: $(cat "$work/out")"
grep -q "was not added to the application list" "$work/out" || fail "the failure was not reported: $(cat "$work/out")"
grep -q "not-a-folder" "$work/out" || fail "the report does not say what failed: $(cat "$work/out")"
echo "make run: the entry's failure was reported and the program started"
