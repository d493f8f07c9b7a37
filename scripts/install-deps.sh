#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need.
# Idempotent and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkgconf git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libcurl4-openssl-dev libssl-dev libpugixml-dev nlohmann-json3-dev uuid-dev
  libmpg123-dev libarchive-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-texgyre fonts-dejavu-core fonts-vlgothic
  openssl ca-certificates xdg-utils ccache
  python3-pil
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
