#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it on its embedded default.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)"
exec ./build/app/src/lexoria-qv "$@"
