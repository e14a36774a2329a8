#!/usr/bin/env bash
# The desktop entries pass Debian's desktop-file-validate with nothing to say,
# no error and no hint: the package's (assets/velmora.desktop) and the one
# scripts/install-desktop-entry.sh puts in a user's application list for a
# program whose path holds spaces, quotes and a dollar sign, which the entry
# quotes as the Desktop Entry spec asks.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

said="$(desktop-file-validate "$source_dir/assets/velmora.desktop" 2>&1)" ||
  fail "the package's entry does not validate: $said"
[ -z "$said" ] || fail "the validator has something to say about the package's entry: $said"

folder="$work/my \"media\" \$tools"
mkdir -p "$folder"
printf '#!/bin/sh\nexit 0\n' >"$folder/velmora"
chmod +x "$folder/velmora"
XDG_DATA_HOME="$work/data" bash "$source_dir/scripts/install-desktop-entry.sh" "$folder/velmora" >"$work/out" 2>&1 ||
  fail "install-desktop-entry failed: $(cat "$work/out")"

entry="$work/data/applications/velmora.desktop"
[ -f "$entry" ] || fail "no entry in the application list"
[ -f "$work/data/icons/hicolor/scalable/apps/velmora.svg" ] || fail "no icon in the hicolor theme"
said="$(desktop-file-validate "$entry" 2>&1)" || fail "the installed entry does not validate: $said"
[ -z "$said" ] || fail "the validator has something to say about the installed entry: $said"

# Exec's value unescaped (\\ to \), then its one quoted argument unquoted
# (\" \` \$ \\ to the character), gives the program's path back.
exec_value="$(sed -n 's/^Exec=//p' "$entry")"
unescaped="${exec_value//\\\\/\\}"
[[ "$unescaped" == \"*\" ]] || fail "Exec is not one quoted argument: $exec_value"
argument="${unescaped:1:${#unescaped}-2}"
argument="$(printf '%s' "$argument" | sed -e 's/\\\(["`$\\]\)/\1/g')"
[ "$argument" = "$folder/velmora" ] || fail "Exec starts \"$argument\", not \"$folder/velmora\""
grep -qxF "TryExec=$folder/velmora" "$entry" || fail "TryExec is not the program: $(grep TryExec "$entry")"
grep -qx "Icon=velmora" "$entry" || fail "the entry does not name the velmora icon"
echo "desktop entry: both entries validate without a word, and Exec starts the given program"
