#!/usr/bin/env bash
# One pass of the screens tour in a single process (as the application lives through it), with
# the resident memory and the seconds of every screen: the RSS after the whole pass against the
# RSS after its first ten screens, the seconds per screen, and what drawing each screen costs at
# 2208 x 1242 on the software renderer against a plain SDL2 copy of its finished picture (the
# same-run anchor), with the screens that draw while nothing is touched. Arguments go to the tour
# (for example --sections 20,22).
set -euo pipefail
cd "$(dirname "$0")/../.."
tour=./build/default/tests/screens/lexoria-screens
[ -x "$tour" ] || cmake --build --preset default -j 6 --target lexoria-screens
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
out=$(mktemp -d)
log="$out/measure.log"
"$tour" --out "$out/screens" --measure "$@" >"$log" 2>"$out/stderr.log" || echo "tour: some screens failed (see $out/stderr.log)"
awk '
  /^measure:/ {
    n = $2; for (i = 4; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    secs[n] = v["seconds"]; rss[n] = v["rss_mb"]; tex[n] = v["textures"]
    if (rss[n] > peak) peak = rss[n]
  }
  END {
    if (n == 0) { print "tour: no screens measured"; exit 1 }
    ten = n < 10 ? n : 10
    printf "screens %d\n", n
    printf "rss after %d screens: %.1f MB, after the pass: %.1f MB, peak %.1f MB, ratio %.2f (at most 1.5)\n",
           ten, rss[ten], rss[n], peak, rss[n] / rss[ten]
    printf "live textures after %d screens: %d, after the pass: %d\n", ten, tex[ten], tex[n]
  }' "$log"
# Seconds per screen, sorted.
grep '^measure:' "$log" | sed 's/.* seconds=\([0-9.]*\).*/\1/' | sort -n | awk '
  { s[NR] = $1; total += $1 }
  END { printf "seconds per screen: median %.3f, 90th %.3f, max %.3f, total %.1f (at most 1 each)\n",
               s[int((NR + 1) / 2)], s[int(NR * 0.9 + 0.5)], s[NR], total }'
# Drawing a screen: the engine's whole frame against the anchor's copy of the same picture.
grep '^measure:' "$log" | sed 's/.* draw_ms=\([0-9.]*\) anchor_ms=\([0-9.]*\) idle_draws=\([0-9]*\).*/\1 \2 \3/' | sort -n | awk '
  { d[NR] = $1; a[NR] = $2; if ($1 >= 8) over++; if ($3 > 0) idle++ }
  END { printf "drawing a screen: median %.2f ms (under 8), 90th %.2f, max %.2f; %d of %d at 8 ms or more\n",
               d[int((NR + 1) / 2)], d[int(NR * 0.9 + 0.5)], d[NR], over, NR
        printf "screens that drew while nothing was touched (animations): %d\n", idle }'
grep '^measure:' "$log" | sed 's/.* anchor_ms=\([0-9.]*\).*/\1/' | sort -n | awk '
  { a[NR] = $1 } END { printf "anchor (one copy of the picture): median %.2f ms\n", a[int((NR + 1) / 2)] }'
grep '^measure:' "$log" | sed 's/.* longest_ms=\([0-9.]*\).*/\1 &/' | sort -n | tail -3 |
  awk '{ printf "longest frame logic: %s ms at %s\n", $1, $4 }'
echo "per-screen figures: $log"
