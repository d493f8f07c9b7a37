#!/usr/bin/env bash
# Checks that every quoted include of our code reaches only headers of the including module, of
# its declared dependencies, or of the shared test fixtures. It reads what the configure step
# writes: one include tree per module (build/<preset>/include/<module>) and, per target, its
# include path and sources (build/<preset>/include-graph/<target>.txt).
# Usage: scripts/check-includes.sh [build dir]   (default build/default, configured if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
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

if [ $failures -gt 0 ]; then
  echo "check-includes: $failures include(s) outside the declared module graph"
  exit 1
fi
echo "check-includes: every include follows the declared module graph"
