#!/usr/bin/env bash
# Prints how many compile jobs this machine can run at once: one per 2.5 GiB
# of memory (the kernel's MemAvailable, or MemTotal where it has no such
# line), at most one per processor and at least one. A unity batch of an
# optimised build takes up to 2.3 GB, and a build that starts more jobs than
# there is memory for is killed by the kernel. Reads /proc/meminfo, or the
# file given.
set -euo pipefail

meminfo="${1:-/proc/meminfo}"
memory_kib="$(awk '$1 == "MemAvailable:" { available = $2 } $1 == "MemTotal:" { total = $2 }
                   END { print (available != "" ? available : total) }' "$meminfo")"
[ -n "$memory_kib" ] || { echo "build-jobs: $meminfo names no memory" >&2; exit 1; }
per_job_kib=$((5 * 1024 * 1024 / 2))
jobs=$((memory_kib / per_job_kib))
processors="$(nproc)"
if [ "$jobs" -gt "$processors" ]; then jobs="$processors"; fi
if [ "$jobs" -lt 1 ]; then jobs=1; fi
echo "$jobs"
