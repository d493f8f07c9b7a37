#!/usr/bin/env bash
# Makes the media files that media.tsv names: lesson voices spoken by espeak-ng from each lesson's
# own English text (MP3 through lame), and the tutorial movie (FLV through ffmpeg from our own
# pictures and voice). The results are committed; run this after generate.py changes media.tsv.
# Needs: espeak-ng lame ffmpeg python3-pil (Debian packages).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="${1:-$here/../../resources/Lexoria-QV-resources}"
content="$root/contents_root"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

voice() {  # voice <out.mp3> <text>
  espeak-ng -v en-us -s 135 -g 4 -w "$tmp/v.wav" "$2"
  mkdir -p "$(dirname "$1")"
  lame --quiet -m m -b 32 --resample 22.05 -t "$tmp/v.wav" "$1"
}

movie() {  # movie <out.flv> <narration>
  /usr/bin/python3 "$here/slides.py" "$tmp"
  voice "$tmp/narration.mp3" "$2"
  mkdir -p "$(dirname "$1")"
  ffmpeg -loglevel error -y -framerate 1/3 -i "$tmp/slide%d.png" -i "$tmp/narration.mp3" \
    -vf "scale=1024:576,fps=15,format=yuv420p" -c:v flv1 -q:v 6 -c:a libmp3lame -ar 22050 -b:a 48k \
    -shortest -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1 "$1"
}

while IFS=$'\t' read -r rel kind text; do
  case "$rel" in "#"*|"") continue ;; esac
  case "$kind" in
    voice) voice "$content/$rel" "$text" ;;
    movie) movie "$content/$rel" "$text" ;;
  esac
done < "$root/media.tsv"
