#!/usr/bin/env bash
# Walks every screen of the application on its embedded default, headless on the software
# renderer at 2208 by 1242, and writes build/screens/<screen>.png and build/screens/index.html;
# each screen again through a window of 800x600, 1920x1080 and 1280x720 (the application's own
# default) as build/screens/<w>x<h>/<screen>.png.
# Each section of the tour runs in a process of its own, side by side. Extra arguments go to
# every run (for example --sections 20,22 to take only those sections).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target lexoria-screens
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tour=./build/default/tests/screens/lexoria-screens
out=build/screens
mkdir -p "$out"
if [ $# -gt 0 ]; then
  exec "$tour" --out "$out" "$@"
fi
failed=0
pids=()
for section in $("$tour" --list-sections); do
  "$tour" --out "$out" --sections "$section" >"$out/section-$section.log" 2>&1 &
  pids+=("$!:$section")
done
for entry in "${pids[@]}"; do
  if ! wait "${entry%%:*}"; then
    failed=1
    echo "screens: section ${entry#*:} failed (log: $out/section-${entry#*:}.log)"
    grep '^screens:' "$out/section-${entry#*:}.log" | head -20
  fi
done
"$tour" --out "$out" --index-only
echo "screens: $(ls "$out"/*.png | wc -l) pictures in $out/index.html"
exit $failed
