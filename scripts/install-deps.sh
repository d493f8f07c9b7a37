#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks, the fuzzers, the
# screens tour, the application and the content tools call. Nothing beyond a bare Debian 12 is
# assumed. Idempotent and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkgconf git ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  # fonts found through the fontconfig library
  libfontconfig-dev
  libcurl4-openssl-dev libssl-dev libpugixml-dev nlohmann-json3-dev uuid-dev
  libmpg123-dev libarchive-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  # microphone: the source's mute state through the sound server, the echo canceller
  libpulse-dev libspeexdsp-dev
  # microphone tests: a private sound server with a muted null source
  pulseaudio pulseaudio-utils
  # fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang-15 libfuzzer-15-dev
  # fonts the application draws with, found through fontconfig
  fonts-noto-cjk fonts-texgyre fonts-dejavu-core fonts-vlgothic fontconfig
  # runtime helpers: certificates, the browser launcher
  openssl ca-certificates xdg-utils
  # benchmarks (movie fixtures) and the content tools (pictures, voices, media)
  python3 python3-pil ffmpeg sox libsox-fmt-mp3 espeak-ng lame flite
  # the sample content's pictures: a free colour picture set drawn with Pillow
  fonts-noto-color-emoji
  festival festvox-kallpc16k festvox-kdlpc16k festvox-us-slt-hts fillets-ng-data
  # the embedded default's local speech recognizer and its US English model
  libpocketsphinx-dev pocketsphinx-en-us
  # real non-speech for the segmenter's tables (tools/vadmodel): desktop and game sound effects
  sound-theme-freedesktop yaru-theme-sound frozen-bubble-data pingus-data deepin-sound-theme eiskaltdcpp-sounds
  sound-icons bucklespring-data gamine-data psi-plus-sounds lomiri-sounds oxygen-sounds
  # trying the application by hand under a virtual X server
  xvfb xauth xdotool imagemagick
  # scripts/fresh-root-test.sh: a bare Debian 12 root
  debootstrap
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
# Another apt run (a second checkout's script) may hold the lock: wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=600)
$SUDO "${apt[@]}" update -qq
$SUDO "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
