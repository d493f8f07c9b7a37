#!/bin/sh
# Regenerates the voice-activity mixture tables, the onset check that confirms each start, and the
# held-out test clips, then reports how the new tables do on the held-out material, recorded sound
# effects of Debian's desktop and game packages (sources-effects.txt) among it, with and without
# the check.
# sox runs without dither (-D) so that the clips, and with them the tables, are repeatable.
# Recorded human speakers (sources-speech.txt) come from a Debian package that the script fetches
# itself with apt-get download and unpacks with dpkg-deb -x into the work folder.
# Needs espeak-ng, flite, festival with festvox-kallpc16k, festvox-kdlpc16k and festvox-us-slt-hts,
# fillets-ng-data (its music), the sound-effect packages of sources-effects.txt
# (sound-theme-freedesktop, yaru-theme-sound, frozen-bubble-data, pingus-data, deepin-sound-theme,
# eiskaltdcpp-sounds, sound-icons, bucklespring-data, gamine-data, psi-plus-sounds, lomiri-sounds,
# oxygen-sounds), sox with Ogg
# Vorbis, nlohmann-json, cmake, ninja and a C++20
# compiler; the outputs are committed, so neither the build nor the tests need this script.
#   tools/vadmodel/generate.sh            (from the repository root)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${VADMODEL_WORK:-$(mktemp -d)}
mkdir -p "$work/train" "$work/heldout" "$work/music" "$work/effects" "$work/recorded" "$work/debs"
tables="$root/resources/app/speech/vad"
fixtures="$root/tests/speech/sonarik/vad/data"
music=/usr/share/games/fillets-ng/music
mkdir -p "$tables" "$fixtures"

tolittle() { sox -D "$1" -r 16000 -c 1 -b 16 -e signed-integer -L -t raw "$2" ${3:-}; }

# synth <voice> <rate> <pitch> <text> <output raw, 16 kHz s16le>
synth() {
    espeak-ng -v "$1" -s "$2" -p "$3" -w "$work/tmp.wav" "$4"
    tolittle "$work/tmp.wav" "$5"
}

# say <engine:voice> <duration stretch> <text> <output wav>: flite or festival voices.
say() {
    engine=${1%%:*}
    voice=${1#*:}
    case $engine in
    flite) flite -voice "$voice" --setf duration_stretch="$2" -t "$3" -o "$4" ;;
    festival)
        printf '%s\n' "$3" > "$work/tmp.txt"
        text2wave -eval "(voice_$voice)" -eval "(Parameter.set 'Duration_Stretch $2)" "$work/tmp.txt" -o "$4" ;;
    esac
}

nth() { echo "$2" | tr ' ' '\n' | sed -n "$(( $1 % $(echo "$2" | wc -w) + 1 ))p"; }

# Training speech, espeak-ng: five accents, eight voice variants, rates and pitches cycled through
# the sentences so every sentence is heard four different ways.
voices="en-us en-gb en-gb-scotland en-029 en-gb-x-gbclan"
variants="m1 f1 m3 f3 m5 f5 m7 klatt2"
rates="120 140 160 175 190 210"
pitches="25 40 50 60 75"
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

# Training speech, recorded-voice synthesisers: every sentence in every voice, at a rate from the
# cycle; every other clip shifted in pitch and formants (sox pitch) to stand for another speaker.
# flite's rms, festival's ked diphones and the slt HTS voice are held out.
sayers="flite:kal flite:kal16 flite:awb flite:slt festival:kal_diphone"
stretches="0.8 1.0 1.15 0.9 1.3"
shifts="0 300 0 -250 0 500 0 -150"
i=0
while IFS= read -r sentence; do
    v=0
    for sayer in $sayers; do
        n=$((i * 5 + v))
        say "$sayer" "$(nth $((n * 3 + 1)) "$stretches")" "$sentence" "$work/tmp.wav"
        shift=$(nth $((n * 7 + i)) "$shifts")
        out="$work/train/say$n.raw"
        if [ "$shift" = 0 ]; then tolittle "$work/tmp.wav" "$out"; else tolittle "$work/tmp.wav" "$out" "pitch $shift"; fi
        echo "$out" >> "$work/train.list"
        v=$((v + 1))
    done
    i=$((i + 1))
done < "$here/sentences-train.txt"

# Music: twelve pieces train, three are held out whole.
heldout_music="kufrik rybky06 rybky13"
: > "$work/music-train.list"
: > "$work/music-heldout.list"
for f in "$music"/*.ogg; do
    name=$(basename "$f" .ogg)
    tolittle "$f" "$work/music/$name.raw"
    case " $heldout_music " in
    *" $name "*) echo "$work/music/$name.raw music:$name" >> "$work/music-heldout.list" ;;
    *) echo "$work/music/$name.raw" >> "$work/music-train.list" ;;
    esac
done

# Recorded sound effects, split into training and held-out ones by the sources list.
: > "$work/effects-train.list"
: > "$work/effects-validate.list"
: > "$work/effects-heldout.list"
grep -v '^#' "$here/sources-effects.txt" | while read -r split package path; do
    name=$(basename "${path%.*}")
    tolittle "$path" "$work/effects/$package-$name.raw"
    echo "$work/effects/$package-$name.raw $package:$name" >> "$work/effects-$split.list"
done

# Recorded speakers, split into training and held-out ones by the sources list; one clip per word.
: > "$work/recorded-train.list"
: > "$work/recorded-validate.list"
: > "$work/recorded-heldout.list"
grep -v '^#' "$here/sources-speech.txt" | while read -r split package folder; do
    if [ ! -d "$work/debs/$package" ]; then
        (cd "$work/debs" && apt-get download "$package")
        dpkg-deb -x "$work/debs/${package}"_*.deb "$work/debs/$package"
    fi
    speaker=$(basename "$folder")
    for f in "$work/debs/$package/$folder"/*; do
        name=$(basename "${f%.*}")
        tolittle "$f" "$work/recorded/$speaker-$name.raw"
        echo "$work/recorded/$speaker-$name.raw $package:$speaker" >> "$work/recorded-$split.list"
    done
done

cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/build" > /dev/null
# The recorded effects join the mixtures' training only with VADMODEL_TRAIN_EFFECTS=1: tables
# trained so started an utterance for 64 % of the held-out effects instead of 75 % and did worse
# on the held-out speech and synthetic sounds, so the committed tables are trained without them.
# VADMODEL_KEEP_MIXTURES=1 keeps the committed mixture tables (the training below gives them byte
# for byte, in about twenty minutes) and regenerates the rest.
if [ "${VADMODEL_KEEP_MIXTURES:-0}" = 1 ]; then
    :
elif [ "${VADMODEL_TRAIN_EFFECTS:-0}" = 1 ]; then
    "$work/build/vadmodel" train "$work/train.list" "$work/music-train.list" "$tables" "$work/effects-train.list"
else
    "$work/build/vadmodel" train "$work/train.list" "$work/music-train.list" "$tables"
fi
# The onset check learns from the training effects in any case: a few window figures generalise
# where the frame mixtures did not; and from the recorded training speakers beside the
# synthesised voices, since a check that knew synthesised speech only turned real voices down.
# Its bias is set on the validation speakers and effect packages, never on the held-out ones.
"$work/build/vadmodel" onset "$work/train.list" "$work/music-train.list" "$work/effects-train.list" "$tables" \
    "$work/recorded-train.list" "$work/effects-validate.list" "$work/recorded-validate.list"

# Held-out clips: accents, variants and sentences the training never saw; 800 ms of digital
# silence before and 1500 ms after, 16-bit big-endian as the segmenter reads it.
heldout_voices="en-gb-x-rp+m2 en-us-nyc+f2 en-gb-x-gbcwmd+f4 en-gb-x-rp+m4 en-us-nyc+m6 en-gb-x-gbcwmd+m2 en-gb-x-rp+f4 en-us-nyc+m4"
heldout_rates="150 170 135 185 160 145 175 155"
heldout_pitches="45 65 55 35 50 40 70 45"
rm -f "$fixtures"/heldout*.raw
: > "$fixtures/heldout.txt"
: > "$work/heldout.list"
i=0
while IFS= read -r sentence; do
    voice=$(nth $i "$heldout_voices")
    rate=$(nth $i "$heldout_rates")
    pitch=$(nth $i "$heldout_pitches")
    espeak-ng -v "$voice" -s "$rate" -p "$pitch" -w "$work/tmp.wav" "$sentence"
    sox -D "$work/tmp.wav" -r 16000 -c 1 -b 16 -e signed-integer -B -t raw "$fixtures/heldout$i.raw" pad 0.8 1.5
    echo "heldout$i.raw $voice rate=$rate pitch=$pitch: $sentence" >> "$fixtures/heldout.txt"
    tolittle "$work/tmp.wav" "$work/heldout/espeak$i.raw"
    echo "$work/heldout/espeak$i.raw espeak-ng" >> "$work/heldout.list"
    i=$((i + 1))
done < "$here/sentences-heldout.txt"

# Held-out voices on all held-out sentences, for the report; the first four of the other voices'
# sentences become the test clips (as synthesised, 16-bit big-endian; the tests pad them).
cat "$here/sentences-heldout-voices.txt" "$here/sentences-heldout.txt" > "$work/heldout-sentences.txt"
rm -f "$fixtures"/voice*.raw
: > "$fixtures/voices.txt"
i=0
while IFS= read -r sentence; do
    for sayer in flite:rms festival:ked_diphone festival:cmu_us_slt_arctic_hts; do
        stretch=1.0
        tempo=""
        [ "$sayer" = festival:cmu_us_slt_arctic_hts ] && [ $((i % 2)) = 1 ] && tempo="tempo -s 1.2"
        say "$sayer" "$stretch" "$sentence" "$work/tmp.wav"
        tolittle "$work/tmp.wav" "$work/heldout/${sayer#*:}$i.raw" "$tempo"
        echo "$work/heldout/${sayer#*:}$i.raw ${sayer#*:}" >> "$work/heldout.list"
    done
    if [ $i -lt 4 ]; then
        sayer=$(nth $i "flite:rms festival:ked_diphone festival:cmu_us_slt_arctic_hts festival:cmu_us_slt_arctic_hts")
        sox -D -t raw -r 16000 -c 1 -b 16 -e signed-integer -L "$work/heldout/${sayer#*:}$i.raw" \
            -t raw -B "$fixtures/voice$i.raw"
        echo "voice$i.raw ${sayer#*:}$( [ $((i % 2)) = 1 ] && [ "$sayer" = festival:cmu_us_slt_arctic_hts ] && echo ' tempo 1.2'): $sentence" >> "$fixtures/voices.txt"
    fi
    i=$((i + 1))
done < "$work/heldout-sentences.txt"

# Two seconds from each of two held-out pieces for the tests, 16-bit big-endian.
rm -f "$fixtures"/music*.raw
sox -D -t raw -r 16000 -c 1 -b 16 -e signed-integer -L "$work/music/rybky13.raw" -t raw -B "$fixtures/music0.raw" trim 20 2
sox -D -t raw -r 16000 -c 1 -b 16 -e signed-integer -L "$work/music/kufrik.raw" -t raw -B "$fixtures/music1.raw" trim 8 2
printf '%s\n' "music0.raw fillets-ng-data rybky13, 20 s to 22 s" "music1.raw fillets-ng-data kufrik, 8 s to 10 s" > "$fixtures/music.txt"

# Held-out recorded effects for the tests, at most 2.5 s each, 16-bit big-endian; only sounds
# under Creative Commons licences, noted beside them.
rm -f "$fixtures"/effect*.raw
: > "$fixtures/effects.txt"
i=0
for path in /usr/share/sounds/freedesktop/stereo/device-removed.oga /usr/share/sounds/freedesktop/stereo/message.oga \
    /usr/share/sounds/freedesktop/stereo/network-connectivity-lost.oga /usr/share/sounds/freedesktop/stereo/power-unplug.oga \
    /usr/share/sounds/Yaru/stereo/message-new-email.oga /usr/share/sounds/Yaru/stereo/battery-low.oga \
    /usr/share/sounds/Yaru/stereo/power-plug.oga /usr/share/sounds/Yaru/stereo/system-ready.oga; do
    case $path in
    */freedesktop/*) package=sound-theme-freedesktop licence="Ivica Bukvic, CC-BY-SA-3.0" ;;
    *) package=yaru-theme-sound licence="2018 Mads Rosendahl, CC-BY-SA-4.0" ;;
    esac
    sox -D "$path" -r 16000 -c 1 -b 16 -e signed-integer -B -t raw "$fixtures/effect$i.raw" trim 0 2.5
    echo "effect$i.raw $package $path, the first 2.5 s ($licence; see /usr/share/doc/$package/copyright)" >> "$fixtures/effects.txt"
    i=$((i + 1))
done

# Held-out recorded speakers for the tests: one word each of four of them, 16-bit big-endian.
rm -f "$fixtures"/recorded*.raw
: > "$fixtures/recorded.txt"
i=0
for word in en/umbrella de/hat uk/ball sv/mun; do
    path=usr/share/ktuberling/sounds/$(dirname "$word")/$(basename "$(ls "$work/debs/ktuberling-data/usr/share/ktuberling/sounds/$word".*)")
    sox -D "$work/debs/ktuberling-data/$path" -r 16000 -c 1 -b 16 -e signed-integer -B -t raw "$fixtures/recorded$i.raw"
    echo "recorded$i.raw ktuberling-data /$path (GPL-2+; see /usr/share/doc/ktuberling-data/copyright)" >> "$fixtures/recorded.txt"
    i=$((i + 1))
done

"$work/build/vadmodel" report "$tables" "$work/heldout.list" "$work/music-heldout.list" "$work/effects-heldout.list" \
    "$work/recorded-heldout.list" | tee "$work/report.txt"
echo "tables in $tables, held-out clips in $fixtures, report in $work/report.txt"
