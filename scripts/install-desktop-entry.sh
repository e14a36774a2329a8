#!/usr/bin/env bash
# Puts Velmora in the desktop's application list for the current user, by the
# freedesktop conventions: "velmora.desktop" in the user's applications
# folder and the logo as the "velmora" icon of the hicolor theme. Takes the
# program's path; run again, it replaces both with the same content.
set -euo pipefail

program="$(realpath "${1:?usage: install-desktop-entry.sh <path to the velmora program>}")"
[ -x "$program" ] || { echo "install-desktop-entry: $program is not a program" >&2; exit 1; }
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
applications="$data_home/applications"
icons="$data_home/icons/hicolor/scalable/apps"
mkdir -p "$applications" "$icons"

install -m 0644 "$source_dir/assets/logo.svg" "$icons/velmora.svg"

# A path with spaces or quotes is quoted as the Desktop Entry spec asks.
escaped="${program//\\/\\\\\\\\}"
escaped="${escaped//\"/\\\\\"}"
escaped="${escaped//\`/\\\\\`}"
escaped="${escaped//\$/\\\\\$}"
entry="$(mktemp "$applications/.velmora.desktop.XXXXXX")"
cat >"$entry" <<DESKTOP
[Desktop Entry]
Type=Application
Version=1.5
Name=Velmora
GenericName=Media library organiser
Comment=Keep your personal media library in order
Exec="$escaped"
TryExec=$program
Icon=velmora
Terminal=false
Categories=AudioVideo;Video;Utility;
StartupWMClass=velmora
StartupNotify=true
DESKTOP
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
