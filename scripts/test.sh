#!/usr/bin/env bash
# Installs what is missing, builds everything, checks that includes follow the declared module
# graph and runs every test; then builds the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks count as failures) and runs every test executable whole, in a
# shuffled order, so that no test leans on state another leaves; then gives each fuzz target a
# short run. With CI set, warnings in our code are errors. Prints the time of each stage at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi

stages=()
run_stage() {  # run_stage <name> <what to do when it fails> <command...>
  local name=$1 hint=$2
  shift 2
  local start=$SECONDS
  echo "=== $name"
  if ! "$@"; then
    stages+=("$(printf '%-22s %5ds  FAILED' "$name" $((SECONDS - start)))")
    printf '%s\n' "${stages[@]}"
    echo "test.sh: stage '$name' failed: $hint" >&2
    exit 1
  fi
  stages+=("$(printf '%-22s %5ds' "$name" $((SECONDS - start)))")
}

run_stage "install" "run scripts/install-deps.sh as root (or with sudo) and check apt's sources" \
  ./scripts/install-deps.sh
run_stage "build" "fix the compile error or warning above (cmake --build --preset default)" \
  bash -c "cmake --preset default -DLEXORIA_WERROR=$werror >/dev/null && cmake --build --preset default -j $jobs"
run_stage "include check" "include only headers of the module's declared dependencies (scripts/check-includes.sh)" \
  ./scripts/check-includes.sh
run_stage "suite" "the failing tests are listed above; rerun one with ctest --preset default -R <name>" \
  ctest --preset default -j "$jobs"
# Warnings are judged by the build above: the instrumentation only adds false ones.
run_stage "sanitizer build" "fix the compile error above (cmake --build --preset asan)" \
  bash -c "cmake --preset asan >/dev/null && cmake --build --preset asan -j $jobs"
run_stage "sanitizer suite" "a sanitizer report or a test that fails only after others is above; rerun with ctest --preset asan -R <executable>" \
  ctest --preset asan -j "$jobs"
run_stage "fuzz" "a finding's input and log are in build/fuzz/findings; mend it and keep the input as a seed" \
  ./scripts/fuzz.sh 30

echo "=== stage times"
printf '%s\n' "${stages[@]}"
printf '%-22s %5ds\n' "total" "$SECONDS"
