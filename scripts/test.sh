#!/usr/bin/env bash
# Installs what is missing, builds everything, checks that includes follow the declared module
# graph and runs every test; then builds and runs the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks count as failures), and gives each fuzz target a short run.
# With CI set, warnings in our code are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake --preset default -DLEXORIA_WERROR="$werror"
cmake --build --preset default -j "$jobs"
./scripts/check-includes.sh
ctest --preset default -j "$jobs"
# The same suite under the sanitizers. Warnings are judged by the build above: the
# instrumentation only adds false ones.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
# The fuzz targets, a short run of each after the suite.
./scripts/fuzz.sh 30
