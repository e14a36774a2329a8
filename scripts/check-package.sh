#!/usr/bin/env bash
# Checks the Debian package that `make package` left in the build folder
# (the argument, "build" unless given): what it holds and where, that it
# declares the packages of every library its programs link and the programs
# they run, that every program and library in it is built hardened (full
# RELRO with immediate binding, the stack protector, and in an optimised build
# glibc's checked calls) and holds no path of the build machine's folders,
# that it has no maintainer script that could touch a user's files,
# that lintian finds no error in it (warnings are shown, not fatal), that its
# desktop entry validates without a word, and that the installed program,
# unpacked into a throwaway root, finds its application library and speech
# library in that root and answers the speech probe as the build's program
# does.
set -euo pipefail

build="$(realpath "${1:-build}")"
fail() { echo "check-package: $*" >&2; exit 1; }

shopt -s nullglob
debs=("$build"/velmora_*_amd64.deb)
shopt -u nullglob
[ "${#debs[@]}" -eq 1 ] || fail "expected one velmora_<version>_amd64.deb in $build, found ${#debs[@]}"
deb="${debs[0]}"
echo "check-package: $deb"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

dpkg-deb -I "$deb"
dpkg-deb -c "$deb" | tee "$root/contents"

# What the program starts or loads, where the installed program looks for it:
# beside itself in its private folder, the command on the PATH a link to it.
private="usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/velmora"
for path in "$private/velmora" "$private/libapp.so" "$private/vlx-storage-probe" "$private/vlx-speech-cli" \
  "$private/libsonvexa-cpu.so" "$private/libtralvex.so" usr/share/applications/velmora.desktop \
  usr/share/icons/hicolor/scalable/apps/velmora.svg usr/share/doc/velmora/copyright usr/share/doc/velmora/changelog.gz; do
  awk '{ print $6 }' "$root/contents" | grep -qxF "./$path" || fail "the package does not hold /$path"
done
grep -qF " ./usr/bin/velmora -> ../${private#usr/}/velmora" "$root/contents" ||
  fail "/usr/bin/velmora is not a relative link to /$private/velmora"
if awk '{ print $6 }' "$root/contents" | grep -vE '^\./usr/' | grep -q .; then
  fail "the package puts files outside /usr: $(awk '{ print $6 }' "$root/contents" | grep -vE '^\./usr/' | head -n 3)"
fi

# Installing and removing the package runs nothing but what dpkg does with its
# file list: it has no maintainer scripts.
mkdir "$root/control"
dpkg-deb -e "$deb" "$root/control"
for script in preinst postinst prerm postrm config; do
  [ ! -e "$root/control/$script" ] || fail "the package has a $script script: $(cat "$root/control/$script")"
done

dpkg-deb -x "$deb" "$root/tree"
tree="$(realpath "$root/tree")"

# Depends names the package of every library that a program or library of
# the package links, and FFmpeg, whose programs it runs.
depends="$(dpkg-deb -f "$deb" Depends)"
declared() {
  tr ',|' '\n\n' <<<"$depends" | sed -e 's/^ *//' -e 's/[ (].*//' | grep -qxF "$1"
}
declared ffmpeg || fail "Depends does not name ffmpeg: $depends"
for file in "$tree/$private"/*; do
  [ -L "$file" ] && continue
  file -b "$file" | grep -q '^ELF' || continue
  while read -r needed; do
    [ -f "$tree/$private/$needed" ] && continue
    library="$(LD_LIBRARY_PATH="$tree/$private" ldd "$file" | awk -v name="$needed" '$1 == name { print $3 } $1 ~ ("/" name "$") { print $1 }')"
    [ -n "$library" ] && [ "$library" != "not" ] || fail "$needed, linked by ${file#"$tree"}, is not on this system"
    owner="$(dpkg -S "$library" 2>/dev/null || dpkg -S "$(realpath "$library")" 2>/dev/null ||
      dpkg -S "${library#/usr}" 2>/dev/null || true)"
    owner="${owner%%:*}"
    [ -n "$owner" ] || fail "no Debian package holds $library, linked by ${file#"$tree"}"
    declared "$owner" || fail "Depends does not name $owner, whose $needed ${file#"$tree"} links"
  done < <(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
done

# Hardening, read from each ELF file as installed: the program headers hold
# GNU_RELRO and the dynamic section asks for immediate binding (BIND_NOW, or
# NOW among the flags), so the relocation table is read-only once the program
# runs; the stack protector's failure call is imported; built with
# _FORTIFY_SOURCE, the package calls glibc's checked string, memory and print
# functions.
hardened=0
checked=0
for file in "$tree/$private"/*; do
  [ -L "$file" ] && continue
  file -b "$file" | grep -q '^ELF' || continue
  name="${file#"$tree"}"
  segments="$(readelf -lW "$file")"
  dynamic="$(readelf -dW "$file")"
  grep -qw GNU_RELRO <<<"$segments" || fail "$name has no RELRO segment (link with -z relro)"
  grep -qE '\(BIND_NOW\)|\(FLAGS(_1)?\).*\bNOW\b' <<<"$dynamic" ||
    fail "$name does not bind immediately (link with -z now), so its relocations stay writable"
  symbols="$(readelf --dyn-syms -W "$file" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')"
  grep -qx '__stack_chk_fail' <<<"$symbols" || fail "$name was built without the stack protector"
  grep -qE '^__[a-z_]+_chk$' <<<"$symbols" && checked=$((checked + 1))
  hardened=$((hardened + 1))
done
[ "$hardened" -gt 0 ] || fail "no program or library was found in /$private to check"
# A file may rightly call only unchecked functions: the compiler checks a call
# only where it knows the size of the buffer (lintian says as much of its
# own check). Built with _FORTIFY_SOURCE, the package calls some checked ones.
[ "$checked" -gt 0 ] || fail "no program or library calls glibc's checked functions: _FORTIFY_SOURCE was not on (a Debug build is not packaged)"
echo "check-package: $hardened programs and libraries have full RELRO and the stack protector;" \
  "$checked of them call glibc's checked functions"

# No file of the package names the folders it was built in (__FILE__ in
# assertions and log contexts, debug information, a run path).
source_folder="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
for folder in "$build" ${source_folder:+"$source_folder"}; do
  if inside="$(grep -rlaF -- "$folder" "$tree")"; then
    fail "the package names the build machine's folder $folder in: ${inside//$'\n'/, }"
  fi
done

said="$(desktop-file-validate "$tree/usr/share/applications/velmora.desktop" 2>&1)" ||
  fail "the package's desktop entry does not validate: $said"
[ -z "$said" ] || fail "desktop-file-validate has something to say about the package's entry: $said"

# Errors fail the check; warnings and notes are shown.
lintian --tag-display-limit 0 --fail-on error "$deb" || fail "lintian found errors in the package"

# The probe of the program as installed, against the build's own, with the
# loader saying where it found each library.
export QT_QPA_PLATFORM=offscreen
mkdir -m 0700 "$root/runtime"
export XDG_RUNTIME_DIR="$root/runtime"
probe() { "$@" --vlx-probe-whisper=cpu 2>&1; }
built_rc=0
built="$(probe "$build/runner/velmora")" || built_rc=$?
installed_rc=0
installed="$(LD_DEBUG=libs LD_DEBUG_OUTPUT="$root/loader" probe "$tree/usr/bin/velmora")" || installed_rc=$?
echo "check-package: the build's probe exited $built_rc ($built); the installed one $installed_rc ($installed)"
[ "$installed_rc" -eq "$built_rc" ] || fail "the installed program's probe exited $installed_rc, the build's $built_rc"
[ "$installed" = "$built" ] || fail "the installed program's probe said \"$installed\", the build's \"$built\""
for library in libapp.so libsonvexa-cpu.so; do
  loaded="$(cat "$root"/loader.* | sed -n "s/.*calling init: \(.*\/$library\)$/\1/p" | sort -u)"
  [ "$loaded" = "$tree/$private/$library" ] ||
    fail "the installed program loaded $library from \"$loaded\", not from its own folder $tree/$private"
done
echo "check-package: the package holds the program where it looks, declares what it needs, and its probe answers as the build's"
