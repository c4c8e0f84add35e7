#!/usr/bin/env bash
# Installs the tree into a scratch DESTDIR and builds the Debian package, then
# checks what a user gets: every file in its place, the installed decoder
# decoding the installed example as the built one does, man pages that render
# without warnings, a valid desktop entry and metainfo, and lintian without
# errors.
# Usage: install_check.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$1
shift
programs=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "install check: $*" >&2
  exit 1
}

root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }

usr=$root/usr
id=org.example.pavolet
expected=(
  share/brindlex-copy/example.wav
  share/doc/brindlex-copy/LICENSE share/doc/brindlex-copy/README.md
  share/doc/brindlex-copy/copyright share/doc/brindlex-copy/changelog.gz
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x$size/apps/$id.png")
done
for p in "${programs[@]}"; do
  expected+=("bin/$p" "share/man/man1/$p.1.gz")
done
for f in "${expected[@]}"; do
  [ -f "$usr/$f" ] || fail "not installed: /usr/$f"
done
for p in "${programs[@]}"; do
  [ -x "$usr/bin/$p" ] || fail "not executable: /usr/bin/$p"
done

# The installed decoder on the installed example, beside the built one.
for which in installed built; do
  mkdir "$scratch/$which"
  program=$usr/bin/brindlex
  [ "$which" = built ] && program=$build/bin/brindlex
  (cd "$scratch/$which" && "$program" -I "$usr/share/brindlex-copy/example.wav" \
    </dev/null >out.txt 2>&1) || fail "$which brindlex failed"
  grep -q "CRC checksum OK!" "$scratch/$which/out.txt" || fail "$which brindlex: no good image"
done
cmp "$scratch/installed/GAMES_DI.D64" "$scratch/built/GAMES_DI.D64" ||
  fail "the installed brindlex made another image"

for p in "${programs[@]}"; do
  warnings=$(zcat "$usr/share/man/man1/$p.1.gz" | groff -ww -z -man -Tutf8 2>&1)
  [ -z "$warnings" ] || fail "man page of $p: $warnings"
done
desktop-file-validate "$usr/share/applications/$id.desktop" | grep -v ': hint: ' &&
  fail "desktop entry not valid"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log"; fail "metainfo not valid"; }

# The package, into the scratch directory, and what lintian says of it.
(cd "$build" && cpack -G DEB -B "$scratch/deb") >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/deb/brindlex-copy_*.deb)
[[ $(basename "$deb") =~ ^brindlex-copy_[0-9.]+_[a-z0-9]+\.deb$ ]] || fail "package named $deb"
lintian --fail-on error "$deb" 2>/dev/null || fail "lintian reports errors on $(basename "$deb")"
echo "install check: ${#expected[@]} files in place, the package is clean"
