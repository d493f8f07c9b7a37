#!/usr/bin/env bash
# Makes the media files that media.tsv names: lesson voices spoken from each lesson's own English
# text, and the tutorial movie (FLV through ffmpeg from our own pictures and voice). The results
# are committed; run this after generate.py changes media.tsv.
# Voices by kind: "narrator" (prompts, model answers, key phrases: Festival's HTS voice
# cmu_us_slt_arctic_hts at a learner's pace), "female" and "male" (the speakers of a dialogue
# or a story: the same HTS voice at a speaker's pace, and Flite's US male voice rms); "voice"
# and "raw" (the benches' fixtures, whose timings the bench checks measure: espeak-ng); "movie"
# (the narrator over the slides).
# Needs: festival festvox-us-slt-hts flite espeak-ng lame ffmpeg bc python3-pil (Debian packages).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="${1:-$here/../../resources/Lexoria-QV-resources}"
only="${2:-}"  # when given, only the media whose content path holds it (a lesson's folder, say)
content="$root/contents_root"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

mp3() {  # mp3 <out.mp3> <in.wav>: mono 22.05 kHz at 32 kbit/s, no tags
  mkdir -p "$(dirname "$1")"
  lame --quiet -m m -b 32 --resample 22.05 -t "$2" "$1"
}

voice() {  # voice <out.mp3> <text>
  espeak-ng -v en-us -s 135 -g 4 -w "$tmp/v.wav" "$2"
  mp3 "$1" "$tmp/v.wav"
}

hts() {  # hts <out.mp3> <rate> <text> <job>: the HTS voice, <rate> below 1 slower than its own pace
  printf '%s\n' "$3" | text2wave -eval "(voice_cmu_us_slt_arctic_hts)" \
    -eval "(set! hts_engine_params (append hts_engine_params (list '(\"-r\" $2))))" -o "$tmp/h$4.wav"
  mp3 "$1" "$tmp/h$4.wav"
}

male() {  # male <out.mp3> <text> <job>
  flite -voice rms --setf duration_stretch=1.05 -t "$2" -o "$tmp/m$3.wav"
  mp3 "$1" "$tmp/m$3.wav"
}

# The lesson voices are independent of each other: four are made at a time.
jobs=0
spawn() {
  "$@" &
  jobs=$((jobs + 1))
  if [ $((jobs % 4)) -eq 0 ]; then wait; fi
}

movie() {  # movie <out.flv> <narration>
  # The narrator's voice over the slides, shared out evenly; the last slide stays a second after
  # the last word, so that the movie ends on a picture with its narration whole.
  /usr/bin/python3 "$here/slides.py" "$tmp"
  printf '%s\n' "$2" | text2wave -eval "(voice_cmu_us_slt_arctic_hts)" \
    -eval "(set! hts_engine_params (append hts_engine_params (list '(\"-r\" 0.85))))" -o "$tmp/narration.wav"
  local slides seconds each
  slides=$(find "$tmp" -maxdepth 1 -name 'slide*.png' | wc -l)
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$tmp/narration.wav")
  each=$(echo "($seconds + 1) * 100 / $slides" | bc)  # hundredths of a second per slide
  mkdir -p "$(dirname "$1")"
  ffmpeg -nostdin -loglevel error -y -framerate "100/$each" -i "$tmp/slide%d.png" -i "$tmp/narration.wav" \
    -filter_complex "[0:v]scale=1024:576,fps=15,format=yuv420p[v];[1:a]apad[a]" -map "[v]" -map "[a]" \
    -t "$(echo "scale=2; $each * $slides / 100" | bc)" -c:v flv1 -q:v 6 -c:a libmp3lame -ar 22050 -b:a 48k \
    -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1 "$1"
}

raw() {  # raw <out.raw> <text>: 32-bit float mono 22050 Hz big-endian samples of the spoken text
  espeak-ng -v en-us -s 135 -g 4 -w "$tmp/r.wav" "$2"
  mkdir -p "$(dirname "$1")"
  ffmpeg -nostdin -loglevel error -y -i "$tmp/r.wav" -ac 1 -ar 22050 -f f32be -fflags +bitexact "$1"
}

effect() {  # effect <out.mp3> <seconds> <expression of t>: a short synthesized sound effect
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "aevalsrc='$3':d=$2:s=44100" -fflags +bitexact "$tmp/e.wav"
  lame --quiet -m m -b 24 --resample 22.05 -t "$tmp/e.wav" "$1"
}

while IFS=$'\t' read -r rel kind text; do
  case "$rel" in "#"*|"") continue ;; esac
  case "$rel" in *"$only"*) ;; *) continue ;; esac
  case "$kind" in
    voice) voice "$content/$rel" "$text" ;;
    narrator) spawn hts "$content/$rel" 0.85 "$text" "$jobs" ;;
    female) spawn hts "$content/$rel" 0.95 "$text" "$jobs" ;;
    male) spawn male "$content/$rel" "$text" "$jobs" ;;
    movie) movie "$content/$rel" "$text" ;;
    raw) raw "$content/$rel" "$text" ;;
    anim) /usr/bin/python3 "$here/anim.py" "$content/$rel" "$text" ;;
  esac
done < "$root/media.tsv"
wait

# The package's sound effects, synthesized: soft bells and clicks in one key (C major).
app="$root/../app/sounds"
tone() { echo "if(gte(t,$2),$4*sin(2*PI*$1*(t-$2))*exp(-$3*(t-$2)),0)"; }  # tone <Hz> <start> <decay> <level>
bell() { echo "$(tone "$1" "$2" "$3" 0.22)+$(tone "$(echo "$1*2" | bc)" "$2" "$(echo "$3*1.8" | bc)" 0.06)"; }
effect "$app/common/se_tapped.mp3" 0.15 "$(tone 1318.5 0 30 0.5)"
effect "$app/common/panelclick.mp3" 0.15 "$(tone 880 0 35 0.35)"
effect "$app/common/questions_a.mp3" 0.9 "$(bell 783.99 0 6)+$(bell 1046.5 0.16 5)"
effect "$app/common/questions_a_sp.mp3" 1.4 "$(bell 523.25 0 5)+$(bell 659.25 0.18 5)+$(bell 783.99 0.36 4)"
effect "$app/common/questions_b.mp3" 0.8 "$(bell 659.25 0 5)"
effect "$app/common/questions_c.mp3" 1.0 "$(bell 1046.5 0 6)+$(bell 783.99 0.18 5)"
effect "$app/common/correct_a.mp3" 1.2 "$(bell 1046.5 0 4)+$(bell 1318.5 0.1 4)"
effect "$app/common/wrong_a.mp3" 0.8 "$(tone 220 0 5 0.3)+$(tone 660 0 8 0.08)+$(tone 207.65 0.22 5 0.3)"
effect "$app/common/se_Correct.mp3" 1.0 "$(bell 783.99 0 6)+$(bell 987.77 0.09 6)+$(bell 1174.66 0.18 5)"
effect "$app/common/se_Wrong.mp3" 0.7 "$(tone 392 0 7 0.3)+$(tone 329.63 0.15 6 0.3)"
effect "$app/common/se_tryAgain.mp3" 0.9 "$(bell 880 0 6)+$(bell 1174.66 0.14 5)"
effect "$app/common/se_speaking_start.mp3" 0.35 "$(tone 1760 0 14 0.3)"
effect "$app/common/se_logo_open.mp3" 1.6 "$(bell 523.25 0 3)+$(bell 659.25 0.18 3)+$(bell 783.99 0.36 2.5)+$(bell 1046.5 0.54 2)"
effect "$app/common/audiostock_139418.mp3" 1.3 "$(bell 1568 0 6)+$(bell 2093 0.1 6)+$(bell 2637 0.2 5)+$(bell 3136 0.3 5)"
effect "$app/result/decision24.mp3" 1.8 "$(bell 523.25 0 4)+$(bell 659.25 0.15 4)+$(bell 783.99 0.3 4)+$(bell 1046.5 0.45 2.2)"
effect "$app/qv_pela/WR/key_true.mp3" 0.15 "$(tone 2093 0 50 0.3)"
effect "$app/qv_pela/WR/key_miss.mp3" 0.15 "$(tone 196 0 30 0.4)"
effect "$app/Home/se_home_chime.mp3" 1.6 "$(bell 523.25 0 3)+$(bell 659.25 0.18 3)+$(bell 783.99 0.36 2.5)+$(bell 1046.5 0.54 2)"
