#!/usr/bin/env bash
# A lesson walked through again and again in one process (by default the listening lesson's
# section, 50 times): the resident memory, live textures and their pixels, and open fonts at the
# end of each pass, and the growth from the second pass (the first fills the caches) to the last.
# Usage: benchmarks/tour/cycles.sh [passes] [section]
set -euo pipefail
cd "$(dirname "$0")/../.."
passes=${1:-50}
section=${2:-30}
tour=./build/default/tests/screens/lexoria-screens
[ -x "$tour" ] || cmake --build --preset default -j 4 --target lexoria-screens
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
out=$(mktemp -d)
log="$out/cycles.log"
"$tour" --out "$out/screens" --sections "$section" --repeat "$passes" --measure >"$log" 2>"$out/stderr.log" ||
  echo "tour: some screens failed (see $out/stderr.log)"
# The last line of each pass.
grep '^measure:' "$log" | awk '
  { for (i = 4; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    p = v["pass"]; rss[p] = v["rss_mb"]; tex[p] = v["textures"]; mb[p] = v["texture_mb"]; fonts[p] = v["fonts"]
    if (p > last) last = p }
  END {
    if (last == 0) { print "cycles: no screens measured"; exit 1 }
    for (p = 1; p <= last; ++p)
      if (p <= 3 || p % 10 == 0 || p == last)
        printf "pass %3d: rss %.1f MB, textures %d (%.1f MB), fonts %d\n", p, rss[p], tex[p], mb[p], fonts[p]
    second = last > 1 ? 2 : 1
    printf "rss growth from pass %d to pass %d: %.1f MB (%.2fx); textures %d -> %d\n", second, last,
           rss[last] - rss[second], rss[last] / rss[second], tex[second], tex[last]
  }'
echo "per-screen figures: $log"
