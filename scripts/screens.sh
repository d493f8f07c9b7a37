#!/usr/bin/env bash
# Walks every screen of the application on its embedded default, headless on the software
# renderer at 2208 by 1242, and writes build/screens/<screen>.png and build/screens/index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target lexoria-screens
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./build/default/tests/screens/lexoria-screens --out build/screens "$@"
