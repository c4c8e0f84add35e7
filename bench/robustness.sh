#!/usr/bin/env bash
# How rough a recording the decoder still reads, faithful and with -A: sweeps
# tapesynth's damage one kind at a time over a recording of three disks (the
# example disk of programs, a disk of letters, a disk holding a file of random
# data), decodes each with three seeds, and writes into bench/RESULTS.md the
# values at which every image still comes out exactly, for both side by side.
# These are figures, not tests.
# Usage: bench/robustness.sh [SEEDS]   (default "1 2 3")
set -euo pipefail
source "$(dirname "$0")/workdir.sh"
seeds=${1:-"1 2 3"}
"$bin/tapesynth" --make-example-disk games.d64 >/dev/null
"$bin/tapesynth" --text-disk 1 text.d64 >/dev/null
"$bin/tapesynth" --data-disk 1 data.d64 >/dev/null
disks=(games.d64 text.d64 data.d64)
images=(GAMES_DI.D64 LETTERS.D64 SAMPLES.D64)

# The starting points: a 44.1 kHz 16-bit mono recording, smooth through a
# tape's low-pass, or square with its edges on whole samples; each sweep
# changes one thing.
smooth=(--rate 44100 --bits 16 --mono --lowpass 6000 --amplitude 0.5)
square=(--rate 44100 --bits 16 --mono --wave square --amplitude 0.5)

# decodes MODE SEED OPTION...: whether every image comes out exactly.
decodes() {
  local mode=$1 seed=$2
  shift 2
  rm -f ./*.D64
  "$bin/tapesynth" -o tape.wav "${base[@]}" "$@" --seed "$seed" "${disks[@]}" >/dev/null 2>&1 ||
    return 1
  # shellcheck disable=SC2086  # mode is empty or one option
  # A disk that fails makes the status 1; the images compared below say which.
  "$bin/brindlex" -I $mode tape.wav </dev/null >/dev/null 2>&1 || true
  for i in "${!disks[@]}"; do cmp -s "${images[$i]}" "${disks[$i]}" || return 1; done
}

# Every seed decodes.
all_decode() {
  local mode=$1
  shift
  for seed in $seeds; do decodes "$mode" "$seed" "$@" || return 1; done
}

rows=""
faithful_limit=""
recovery_limit=""
# NAME OPTION VALUES...: each value, from the gentlest, with both decoders;
# a limit is the last value before the first that fails. With OPTION "-"
# each value is "LABEL|OPTIONS".
sweep() {
  local name=$1 option=$2
  shift 2
  local marks="" faithful="" recovery="" faithful_failed="" recovery_failed=""
  for value in "$@"; do
    local v=$value args=("$option" "$value")
    if [ "$option" = "-" ]; then
      v=${value%%|*}
      # shellcheck disable=SC2206  # the options are split on purpose
      args=(${value#*|})
    fi
    local f="✗" a="✗"
    if all_decode "" "${args[@]}"; then
      f="✓"
      [ -n "$faithful_failed" ] || faithful=$v
    else
      faithful_failed=1
    fi
    if all_decode "-A" "${args[@]}"; then
      a="✓"
      [ -n "$recovery_failed" ] || recovery=$v
    else
      recovery_failed=1
    fi
    marks+="$v $f$a, "
  done
  rows+="| $name | ${marks%, } | ${faithful:-none} | ${recovery:-none} |"$'\n'
  faithful_limit=$faithful
  recovery_limit=$recovery
}

# A dropout of MS milliseconds in the middle segment of every disk.
dropouts() {
  local ms=$1
  echo "$ms|--dropout 1:2:200:$ms --dropout 2:2:200:$ms --dropout 3:2:200:$ms"
}

# A splice: the polarity turns over inside every disk's segment at a data
# byte (SEGMENT:BYTE).
splice() {
  local at=$1
  echo "$at|--flip-polarity 1:$at --flip-polarity 2:$at --flip-polarity 3:$at"
}

base=("${smooth[@]}")
sweep "noise, smooth (standard deviation, of full scale)" --noise \
  0 0.002 0.005 0.01 0.02 0.05 0.08 0.1 0.12 0.15 0.2
smooth_noise="$faithful_limit and $recovery_limit"
sweep "sample rate, smooth (Hz)" --rate 44100 22050 16000 14000 12000 11025 10000 9000 8000 7000
smooth_rate="$faithful_limit and $recovery_limit"
sweep "polarity, smooth" - "normal|" "inverted|--invert"
sweep "high-pass, an AC-coupled input (Hz)" --highpass 0 50 100 200 300 400 500 600
sweep "low-pass (Hz)" --lowpass 6000 4000 3000 2000 1500 1000 800 600
sweep "tape speed" --speed 1 0.9 1.1 0.8 1.2 0.75 1.25 0.7 1.3
sweep "wow (percent, 0.5 Hz)" --wow 0 2 4 6 10 15 20 25 30
sweep "flutter (percent, 10 Hz)" --flutter 0 2 4 6 8 10 15 20 25 30
sweep "clipping (the wave, of amplitude 0.9, cut at)" - "none|--amplitude 0.9" \
  "0.6|--amplitude 0.9 --clip 0.6" "0.3|--amplitude 0.9 --clip 0.3" \
  "0.1|--amplitude 0.9 --clip 0.1" "0.05|--amplitude 0.9 --clip 0.05"
sweep "DC offset (of full scale; tops clipped from 0.5)" --dc 0 0.1 0.2 0.3 0.4 0.5 0.6 0.7
levels=()
for a in 0.5 0.1 0.05 0.02 0.01 0.005; do levels+=("$a|--bits 8 --amplitude $a"); done
sweep "level, 8-bit (peak, of full scale)" - "${levels[@]}"
dropout_values=("0|")
for ms in 0.5 1 2 3 5 8 10 20; do dropout_values+=("$(dropouts "$ms")"); done
sweep "dropouts (in every disk's second segment, ms)" - "${dropout_values[@]}"
splice_values=("none|")
for at in 1:10 1:300 1:900 2:10 2:300 2:900; do splice_values+=("$(splice "$at")"); done
sweep "polarity turned over inside a segment (segment:data byte)" - "${splice_values[@]}"
base=("${square[@]}")
sweep "noise, square (standard deviation, of full scale)" --noise \
  0 0.002 0.005 0.01 0.05 0.1 0.15 0.2 0.25 0.3 0.35
square_noise="$faithful_limit and $recovery_limit"
sweep "sample rate, square (Hz)" --rate 44100 22050 16000 14000 12000 11025 10000 8000
square_rate="$faithful_limit and $recovery_limit"
sweep "polarity, square" - "normal|" "inverted|--invert"

# The volume threshold that the faithful decoder needs on noise.
base=("${smooth[@]}")
best_threshold() {
  for t in 0 1 2 3 4 5 6 8; do
    if all_decode "-T$t" "$@"; then echo "-T$t"; return; fi
  done
  echo "none up to -T8"
}
noisy=""
for n in 0.005 0.01 0.02 0.05; do noisy+="$n: $(best_threshold --noise "$n"), "; done

count=$(wc -w <<<"$seeds")
section=$(cat <<TXT
Measured $(date -u +%Y-%m-%d). Each recording holds three disks (the example disk of programs,
a disk of letters and one with a file of 16 KB of random data: 3 minutes of tape) at 44.1 kHz,
16 bits, mono, amplitude 0.5, smooth through a 6 kHz one-pole low-pass (the square sweeps:
edges on whole samples, no low-pass), with one thing changed. Each value shows two marks, the
faithful decoder (\`brindlex -I\`, volume threshold 0) first, then \`brindlex -I -A\`: ✓ means that
with all $count seeds every image came out byte for byte.

| changed | values (faithful, -A) | faithful decodes up to | -A decodes up to |
|---|---|---|---|
${rows%$'\n'}

- Noise: smooth waves decode up to a standard deviation of $smooth_noise of full scale
  (faithful and -A), square ones up to $square_noise. The faithful decoder's volume threshold
  helps a little on smooth noise: ${noisy%, }.
- Sample rate: the lowest that decodes is $smooth_rate Hz for smooth waves, $square_rate Hz for
  squares (faithful and -A). A square's edges lie on whole samples, so at low rates every
  cycle is a frame off one way or the other.
- A splice's places are no scale: each shows whether a turn of the polarity there is read, and
  its limit column is only the last place before the first that fails.
- With -A an image counts as transferred only when its CRC proves it; a disk that no reading
  proves is reported as without -A.
TXT
)
echo "$section"
"$top/bench/results_section.sh" "Robustness" <<<"$section"
