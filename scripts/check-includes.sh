#!/usr/bin/env bash
# Checks three things of the includes of our code.
# - The layers: the folders of src/ stand in the table below, bottom to top; a file includes
#   headers of its own folder's layer and of lower ranks only, never of a higher rank nor of
#   another folder of the same rank. Read from the sources alone.
# - SDL: its headers (SDL2, SDL2_image, SDL2_ttf) are included in src/platform/backend only; the
#   display engine draws through the backend's render device, pictures and fonts.
# - The module graph: an include reaches only headers of the including module, of its declared
#   dependencies, or of the shared test fixtures. It reads what the configure step writes: one
#   include tree per module (build/<preset>/include/<module>) and, per target, its include path
#   and sources (build/<preset>/include-graph/<target>.txt).
# Usage: scripts/check-includes.sh [build dir]   (default build/default, configured if needed)
#        scripts/check-includes.sh --self-test   (the layer check on a scratch tree with known
#                                                 faults, alone; every run starts with it)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# Folder (under src/) and rank, bottom to top. A path takes the rank of the longest folder of the
# table that holds it; every file of src/ must be held by one. The README's map of the layers
# says what each folder is.
LAYERS=(
  platform/core=1 platform/input=1
  platform/backend=2
  platform/data=3 platform/net=3 platform/audio=3 platform/ffmpeg=3 platform/archive=3
  platform/storage=4 platform/display=4
  platform/display/text=5 platform/video=5 platform/runtime=5
  platform/uikit=6
  WyPlatform=7 memberapi=7 localrecognizer=7
  content=8 config=8
  control=9 lesson=9
  dialog=10 speech=10
  shell=11
  chrome=12
  scenes=13
  scenes/speakingPart/shared=14
  scenes/speakingPart/results=15
  scenes/speakingPart/readAloud=16 scenes/speakingPart/timedTasks=16
  home=17
  benches=18
  main.cpp=19
)

# The one folder that speaks to SDL.
SDL_FOLDER=platform/backend
declare -A rank
for entry in "${LAYERS[@]}"; do rank[${entry%=*}]=${entry#*=}; done

# layer_of <path under src/>: sets `layer` to the longest table folder holding it ("" for none).
layer_of() {
  local p=$1
  layer=""
  while :; do
    if [ -n "${rank[$p]:-}" ]; then layer=$p; return 0; fi
    case $p in */*) p=${p%/*} ;; *) return 0 ;; esac
  done
}

# check_layers <source root>: prints each include that runs up or sideways, and each SDL include
# outside the backend, and counts them in `layerFaults`.
check_layers() {
  local src=$1/src file rel dir inc target from fromRank to
  layerFaults=0
  while IFS= read -r file; do
    rel=${file#"$src"/}
    layer_of "$rel"
    from=$layer
    if [ -z "$from" ]; then
      echo "$file: no folder of the layer table holds it"
      layerFaults=$((layerFaults + 1))
      continue
    fi
    fromRank=${rank[$from]}
    dir=${rel%/*}
    [ "$dir" = "$rel" ] && dir=""
    while IFS= read -r inc; do
      inc=${inc#*\"}
      inc=${inc%%\"*}
      # Beside the including file first, then from the root of src/.
      if [ -e "$src/${dir:+$dir/}$inc" ] && [ "${inc#../}" = "$inc" ]; then
        target=${dir:+$dir/}$inc
      elif [ -e "$src/$inc" ]; then
        target=$inc
      else
        continue  # a library's header, a generated one or a test fixture's
      fi
      layer_of "$target"
      to=$layer
      [ -z "$to" ] || [ "$to" = "$from" ] && continue
      if [ "${rank[$to]}" -gt "$fromRank" ]; then
        echo "$file: \"$inc\" runs up from $from (rank $fromRank) to $to (rank ${rank[$to]})"
        layerFaults=$((layerFaults + 1))
      elif [ "${rank[$to]}" -eq "$fromRank" ]; then
        echo "$file: \"$inc\" runs sideways from $from to $to (both rank $fromRank)"
        layerFaults=$((layerFaults + 1))
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    case $rel in "$SDL_FOLDER"/*) continue ;; esac
    while IFS= read -r inc; do
      echo "$file: $inc: SDL is included in $SDL_FOLDER only"
      layerFaults=$((layerFaults + 1))
    done < <(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL[^>"]*[>"]' "$file" | sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' || true)
  done < <(find "$src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sort)
}

# A scratch tree with one include of each kind: the check must name exactly the four faults (SDL
# in a widget's header and in the display engine, which once drew through SDL itself).
self_test() {
  local tmp out
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  mkdir -p "$tmp/src/platform/core" "$tmp/src/platform/backend" "$tmp/src/platform/display/text" "$tmp/src/shell" \
    "$tmp/src/speech" "$tmp/src/dialog"
  printf '#include "shell/High.h"\n' > "$tmp/src/platform/core/Low.h"
  printf '#include "platform/core/Low.h"\n#include "dialog/Side.h"\n' > "$tmp/src/speech/Mid.h"
  printf '#include "platform/core/Low.h"\n#include "speech/Mid.h"\n' > "$tmp/src/shell/High.h"
  printf '#pragma once\n#include <SDL.h>\n' > "$tmp/src/dialog/Side.h"
  printf '#include <SDL.h>\n#include "platform/core/Low.h"\n' > "$tmp/src/platform/backend/Sdl.cpp"
  printf '#include "platform/core/Low.h"\n#include <SDL_ttf.h>\n' > "$tmp/src/platform/display/text/Fonts.cpp"
  check_layers "$tmp" > "$tmp/findings"
  out=$(cat "$tmp/findings")
  if ! grep -qF "platform/core/Low.h: \"shell/High.h\" runs up from platform/core (rank ${rank[platform/core]}) to shell (rank ${rank[shell]})" <<<"$out" ||
     ! grep -qF "speech/Mid.h: \"dialog/Side.h\" runs sideways from speech to dialog (both rank ${rank[speech]})" <<<"$out" ||
     ! grep -qF "dialog/Side.h: <SDL.h>: SDL is included in $SDL_FOLDER only" <<<"$out" ||
     ! grep -qF "platform/display/text/Fonts.cpp: <SDL_ttf.h>: SDL is included in $SDL_FOLDER only" <<<"$out" ||
     [ "$layerFaults" -ne 4 ]; then
    echo "check-includes self-test: unexpected findings:"
    echo "$out"
    return 1
  fi
  echo "check-includes self-test: an include running up, one running sideways and SDL outside the backend (a widget's and the display engine's) all fail"
}

# The layer check proves itself on the scratch tree first, then reads ours.
self_test
[ "${1:-}" = "--self-test" ] && exit 0
check_layers "$root"

build=${1:-build/default}
if [ ! -d "$build/include-graph" ]; then
  cmake --preset default >/dev/null
fi
build=$(cd "$build" && pwd)
trees=$build/include

# Every header of a module: its real path, and the module that owns it.
declare -A owner
while IFS= read -r link; do
  rel=${link#"$trees"/}
  owner[$(readlink -f "$link")]=${rel%%/*}
done < <(find "$trees" -type l)

# The first folders of our include paths ("platform", "WyPlatform", "support", ...): an include
# under one of them that resolves nowhere names a header that has gone or moved.
declare -A ourFolders
for d in "$trees"/*/*/; do
  d=${d%/}
  ourFolders[${d##*/}]=1
done

failures=0
declare -A checked allowed

fail() {
  echo "$1: \"$2\" is a header of $3, which $4 does not depend on"
  failures=$((failures + 1))
}

# check <target> <file>: the file's includes against the target's include path (dirs, allowed);
# headers that no module owns (test fixtures) are followed with the same path.
check() {
  local target=$1 file=$2
  [ -n "${checked[$file]:-}" ] && return 0
  [ -f "$file" ] || return 0
  checked[$file]=1
  local dir=${file%/*} line inc found m d
  while IFS= read -r line; do
    inc=${line#*\"}
    inc=${inc%%\"*}
    found=""
    m=""
    # A quoted include looks beside the including file first.
    if [ -e "$dir/$inc" ]; then
      found=$(readlink -f "$dir/$inc")
      m=${owner[$found]:-}
      if [ -n "$m" ] && [ -z "${allowed[$m]:-}" ]; then
        fail "$file" "$inc" "$m" "$target"
        continue
      fi
    else
      for d in "${dirs[@]}"; do
        if [ -e "$d/$inc" ]; then
          found=$d/$inc
          case $d in "$trees"/*) m=${d#"$trees"/} ;; esac
          break
        fi
      done
    fi
    if [ -z "$found" ]; then
      m=$(cd "$trees" && for d in */; do if [ -e "$d$inc" ]; then printf '%s ' "${d%/}"; fi; done)
      if [ -n "$m" ]; then
        fail "$file" "$inc" "${m% }" "$target"
      elif [ -n "${ourFolders[${inc%%/*}]:-}" ]; then
        echo "$file: \"$inc\" names no header of ours"
        failures=$((failures + 1))
      fi
      continue  # not ours: a library's header
    fi
    if [ -z "$m" ] || [ "$m" = test_fixtures ]; then
      found=$(readlink -f "$found")
      case $found in "$root"/*) check "$target" "$found" ;; esac
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
}

for graph in "$build"/include-graph/*.txt; do
  target=$(basename "$graph" .txt)
  dirs=()
  files=()
  checked=()
  allowed=()
  part=dirs
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    if [ "$line" = "--" ]; then part=files; continue; fi
    if [ $part = dirs ]; then
      dirs+=("$line")
      case $line in "$trees"/*) allowed[${line#"$trees"/}]=1 ;; esac
    else
      files+=("$line")
    fi
  done < "$graph"
  # A module's own headers are checked against its own include path.
  if [ -d "$trees/$target" ]; then
    while IFS= read -r link; do files+=("$(readlink -f "$link")"); done < <(find "$trees/$target" -type l)
  fi
  for f in "${files[@]}"; do
    case $f in "$root"/src/* | "$root"/tests/* | "$root"/benchmarks/* | "$root"/fuzz/*) check "$target" "$f" ;; esac
  done
done

if [ $failures -gt 0 ] || [ "$layerFaults" -gt 0 ]; then
  [ $failures -gt 0 ] && echo "check-includes: $failures include(s) outside the declared module graph"
  [ "$layerFaults" -gt 0 ] && echo "check-includes: $layerFaults include(s) against the layers or of SDL outside its backend"
  exit 1
fi
echo "check-includes: every include follows the layers, the SDL backend rule and the declared module graph"
