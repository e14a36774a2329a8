#!/usr/bin/env bash
# scripts/build-jobs.sh on made-up memory readings and processor counts: one
# job per 2.5 GiB, at most one per processor, at least one, MemTotal where the
# kernel gives no MemAvailable.
set -euo pipefail
source_dir="$1"
# Run from `make test JOBS=...`, the outer make's settings would reach this one.
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEFILES JOBS MEMINFO BUILD_DIR
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# processors, MemTotal (KiB), MemAvailable (KiB, "-" for none), expected jobs
cases=(
  "15 24576000 22020096 8"   # the 24 GB machine that lost 13 jobs to the kernel
  "15 24576000 2097152 1"    # other builds hold all but 2 GiB
  "2 24576000 22020096 2"    # memory for more, but two processors
  "4 12582912 - 4"           # no MemAvailable line: MemTotal, 12 GiB
  "8 8388608 - 3"            # 8 GiB: three jobs, not the eight processors
  "1 1048576 524288 1"       # less than one job's memory still builds
)
for row in "${cases[@]}"; do
  read -r processors total available expected <<<"$row"
  {
    echo "MemTotal:       $total kB"
    echo "MemFree:        1024 kB"
    if [ "$available" != - ]; then echo "MemAvailable:   $available kB"; fi
  } >"$work/meminfo"
  got="$(OMP_NUM_THREADS="$processors" bash "$source_dir/scripts/build-jobs.sh" "$work/meminfo")"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $processors processors, MemTotal $total, MemAvailable $available: $got jobs, expected $expected"
    failures=$((failures + 1))
  fi
done

# The Makefile takes its count from the script (eight on the 24 GB reading,
# not the fifteen processors), and JOBS overrides it.
printf 'MemTotal: 24576000 kB\nMemAvailable: 22020096 kB\n' >"$work/meminfo"
jobs_of_make() {
  OMP_NUM_THREADS=15 make -s -C "$source_dir" --eval 'vlx-print-jobs: ; @echo $(JOBS)' MEMINFO="$work/meminfo" "$@" \
    vlx-print-jobs
}
chosen="$(jobs_of_make)"
[ "$chosen" = 8 ] || { echo "FAIL: the Makefile chose $chosen jobs on the 24 GB reading, not 8"; failures=$((failures + 1)); }
given="$(jobs_of_make JOBS=5)"
[ "$given" = 5 ] || { echo "FAIL: JOBS=5 gave $given jobs"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "build-jobs: ${#cases[@]} readings and the Makefile's choice as expected"
