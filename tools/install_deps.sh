#!/usr/bin/env bash
# Installs everything the game needs to build, test and regenerate its assets (Debian 12, as root).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  libsdl2-dev libepoxy-dev libstb-dev libopenal-dev libsndfile1-dev libpugixml-dev nlohmann-json3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth \
  fluidsynth fluid-soundfont-gm vorbis-tools sox imagemagick python3 python3-numpy python3-pil \
  python3-mido unifont clang-format desktop-file-utils appstream xdotool
