#!/usr/bin/env bash
# Puts Velmora in the desktop's application list for the current user, by the
# freedesktop conventions: "velmora.desktop" (assets/velmora.desktop, the
# package's entry, starting the given program) in the user's applications
# folder and the logo as the "velmora" icon of the hicolor theme. Takes the
# program's path; run again, it replaces both with the same content. Exits
# non-zero, saying why, when either cannot be put there or the entry does not
# validate.
set -euo pipefail

program="$(realpath "${1:?usage: install-desktop-entry.sh <path to the velmora program>}")"
[ -x "$program" ] || { echo "install-desktop-entry: $program is not a program" >&2; exit 1; }
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
applications="$data_home/applications"
icons="$data_home/icons/hicolor/scalable/apps"
mkdir -p "$applications" "$icons"

install -m 0644 "$source_dir/assets/logo.svg" "$icons/velmora.svg"

# The package's entry, with this program in place of the command on the PATH.
# A path with spaces or quotes is quoted as the Desktop Entry spec asks.
escaped="${program//\\/\\\\\\\\}"
escaped="${escaped//\"/\\\\\"}"
escaped="${escaped//\`/\\\\\`}"
escaped="${escaped//\$/\\\\\$}"
entry="$(mktemp "$applications/.velmora.desktop.XXXXXX")"
while IFS= read -r line; do
  case "$line" in
    Exec=*) printf 'Exec="%s"\n' "$escaped" ;;
    TryExec=*) printf 'TryExec=%s\n' "$program" ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$source_dir/assets/velmora.desktop" >"$entry"
chmod 0644 "$entry"
mv -f "$entry" "$applications/velmora.desktop"

if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$applications/velmora.desktop"
fi
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$applications" || true
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$data_home/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q "$data_home/icons/hicolor" || true
fi
echo "install-desktop-entry: Velmora is in the application list ($applications/velmora.desktop)"
