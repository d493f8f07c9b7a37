#!/bin/sh
# Regenerates the voice-activity mixture tables and the held-out test clips.
# sox runs without dither (-D) so that the clips, and with them the tables, are repeatable.
# Needs espeak-ng, sox, cmake, ninja and a C++20 compiler; the outputs are committed, so neither
# the build nor the tests need this script.
#   tools/vadmodel/generate.sh            (from the repository root)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${VADMODEL_WORK:-$(mktemp -d)}
mkdir -p "$work/train" "$work/heldout"
tables="$root/resources/app/speech/vad"
fixtures="$root/tests/speech/sonarik/vad/data"
mkdir -p "$tables" "$fixtures"

# synth <voice> <rate> <pitch> <text> <output raw, 16 kHz s16le>
synth() {
    espeak-ng -v "$1" -s "$2" -p "$3" -w "$work/tmp.wav" "$4"
    sox -D "$work/tmp.wav" -r 16000 -c 1 -b 16 -e signed-integer -L -t raw "$5"
}

# Training speech: five accents, eight voice variants, rates and pitches cycled through the
# sentences so every sentence is heard four different ways.
voices="en-us en-gb en-gb-scotland en-029 en-gb-x-gbclan"
variants="m1 f1 m3 f3 m5 f5 m7 klatt2"
rates="120 140 160 175 190 210"
pitches="25 40 50 60 75"
nth() { echo "$2" | tr ' ' '\n' | sed -n "$(( $1 % $(echo "$2" | wc -w) + 1 ))p"; }
: > "$work/train.list"
i=0
while IFS= read -r sentence; do
    for r in 0 1 2 3; do
        n=$((i * 4 + r))
        voice="$(nth $((n * 3 + r)) "$voices")+$(nth $((n * 5 + 1)) "$variants")"
        out="$work/train/clip$n.raw"
        synth "$voice" "$(nth $((n * 7 + 2)) "$rates")" "$(nth $((n * 11 + 3)) "$pitches")" "$sentence" "$out"
        echo "$out" >> "$work/train.list"
    done
    i=$((i + 1))
done < "$here/sentences-train.txt"

cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/build" > /dev/null
"$work/build/vadmodel" "$work/train.list" "$tables"

# Held-out clips: accents, variants and sentences the training never saw; 800 ms of digital
# silence before and 1500 ms after, 16-bit big-endian as the segmenter reads it.
heldout_voices="en-gb-x-rp+m2 en-us-nyc+f2 en-gb-x-gbcwmd+f4 en-gb-x-rp+m4 en-us-nyc+m6 en-gb-x-gbcwmd+m2 en-gb-x-rp+f4 en-us-nyc+m4"
heldout_rates="150 170 135 185 160 145 175 155"
heldout_pitches="45 65 55 35 50 40 70 45"
rm -f "$fixtures"/heldout*.raw
: > "$fixtures/heldout.txt"
i=0
while IFS= read -r sentence; do
    voice=$(nth $i "$heldout_voices")
    rate=$(nth $i "$heldout_rates")
    pitch=$(nth $i "$heldout_pitches")
    espeak-ng -v "$voice" -s "$rate" -p "$pitch" -w "$work/tmp.wav" "$sentence"
    sox -D "$work/tmp.wav" -r 16000 -c 1 -b 16 -e signed-integer -B -t raw "$fixtures/heldout$i.raw" pad 0.8 1.5
    echo "heldout$i.raw $voice rate=$rate pitch=$pitch: $sentence" >> "$fixtures/heldout.txt"
    i=$((i + 1))
done < "$here/sentences-heldout.txt"
echo "tables in $tables, held-out clips in $fixtures"
