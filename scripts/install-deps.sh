#!/usr/bin/env bash
# Installs the Debian 12 packages that Velmora needs to build, run and test.
# This is the one place that lists system packages. It installs only what is
# missing, so a second run is quick.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-svg-dev
  qt6-image-formats-plugins qt6-qpa-plugins libgl-dev libgl1-mesa-dri
  libsqlcipher-dev sqlcipher
  nlohmann-json3-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libarchive-dev libexiv2-dev libheif-dev libuchardet-dev
  qtkeychain-qt6-dev libsecret-1-0
  libmpv-dev ffmpeg libheif-examples espeak-ng tesseract-ocr tesseract-ocr-eng fonts-dejavu-core
  libpocketsphinx-dev pocketsphinx-en-us libsentencepiece-dev
  libexpected-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  xvfb xauth dbus xdotool x11-apps locales
  # the desktop entry's validator; `make package` (dpkg-shlibdeps, file) and its check
  desktop-file-utils dpkg-dev file lintian
  # the peers the duplicate search is timed against (bench/duplicates_peers.py),
  # and the include check of the areas' floors (scripts/check-layering.py)
  fdupes rdfind python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# One locale that writes a decimal comma, so the tests can check that the
# player still starts for a user whose numbers are written that way.
if ! locale -a | grep -qix 'de_DE.utf8'; then
  echo "install-deps: generating the de_DE.UTF-8 locale"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
