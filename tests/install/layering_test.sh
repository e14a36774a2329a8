#!/usr/bin/env bash
# scripts/check-layering.py on the real tree (which keeps its floors) and on a
# small made-up tree with one include of each kind it must refuse and one it
# must let through.
set -euo pipefail
source_dir="$1"
check="$source_dir/scripts/check-layering.py"
python3 "$check" "$source_dir"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs" "$work/app/core" "$work/app/db/ui" "$work/app/catalog/ui"
cp "$source_dir/docs/architecture.md" "$work/docs/"
printf '#include "app/db/database.h"\n' >"$work/app/core/up.cpp"             # a floor up
printf '#include "app/db/ui/recovery_window.h"\n' >"$work/app/db/screen.cpp" # a service, a screen
printf '#include "app/ui_kit/notices.h"\n' >"$work/app/db/ui/recovery.cpp"   # the one allowed way up
printf '#include "app/db/ui/recovery_window.h"\n' >"$work/app/catalog/ui/ok.cpp"
if output="$(python3 "$check" "$work")"; then
  echo "the made-up tree's wrong includes passed"; exit 1
fi
expected=$'app/core/up.cpp includes app/db/database.h: db is above core\napp/db/screen.cpp is a service and includes the screen header app/db/ui/recovery_window.h'
[ "$output" = "$expected" ] || { printf 'refused other includes than the two wrong ones:\n%s\n' "$output"; exit 1; }
echo "layering: the real tree passes, the two wrong includes are refused and only they"
