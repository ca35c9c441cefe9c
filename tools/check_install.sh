#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what a packager gets: the tree of files, the
# desktop entry and the AppStream metainfo against their validators, and the installed game
# started headless from another folder, finding its data and saving only in the per-user folder.
#   tools/check_install.sh [BUILD]      (default build folder: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
prefix="$(mktemp -d)"
home="$(mktemp -d)"
trap 'rm -rf "$prefix" "$home"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
id=games.twinwick.staffbound
for f in bin/staffbound share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/doc/staffbound/LICENSE share/staffbound/assets/texts/text \
         share/staffbound/scenes/levels/tutorial.tmx; do
  [ -e "$prefix/$f" ] || { echo "check_install: $f was not installed" >&2; exit 1; }
done
for size in 16 32 48 64 128 256; do
  f="share/icons/hicolor/${size}x${size}/apps/staffbound.png"
  [ -e "$prefix/$f" ] || { echo "check_install: $f was not installed" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
"$prefix/bin/staffbound" --version
(cd / && HOME="$home" XDG_DATA_HOME= SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
  "$prefix/bin/staffbound" --headless --frames 30)
[ "$(ls "$prefix/bin")" = staffbound ] || { echo "check_install: the game wrote beside itself" >&2; exit 1; }
[ -e "$home/.local/share/staffbound" ] || { echo "check_install: no per-user folder" >&2; exit 1; }
echo "check_install: the installed game runs and finds its data"
