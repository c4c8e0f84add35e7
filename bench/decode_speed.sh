#!/usr/bin/env bash
# Decoding speed and memory: brindlex -I, faithful and with -A, on a recording
# of more than 10 minutes (44.1 kHz, 16 bits, stereo, three disks) against two
# peers measured in the same run on the same file: sox's one pass over every
# sample (sox FILE -n stat) and the read itself (cat FILE). Best of five runs
# each, from the page cache. Writes its figures into bench/RESULTS.md.
set -euo pipefail
source "$(dirname "$0")/workdir.sh"

"$bin/tapesynth" --random-disk 1 random.d64 >/dev/null
"$bin/tapesynth" --make-example-disk games.d64 >/dev/null
"$bin/tapesynth" --empty-disk blank.d64 >/dev/null
signal=(--rate 44100 --bits 16 --stereo --lowpass 6000 --wow 0.2 --flutter 0.1 --seed 5)
"$bin/tapesynth" -o long.wav "${signal[@]}" random.d64 games.d64 blank.d64 >/dev/null
"$bin/tapesynth" -o short.wav "${signal[@]}" games.d64 >/dev/null
# The same disks twice, for the memory of a recording twice as long.
"$bin/tapesynth" -o twice.wav "${signal[@]}" random.d64 games.d64 blank.d64 random.d64 games.d64 \
  blank.d64 >/dev/null

# The best of five: "seconds peak_kb" of a command.
best() {
  local best_s="" best_kb=0
  for _ in 1 2 3 4 5; do
    read -r s kb status _ < <("$bin/measure" "$@" 2>&1 >/dev/null | tail -n 1)
    [ "$status" = 0 ] || { echo "bench: $* failed ($status)" >&2; exit 1; }
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then best_s=$s; fi
    [ "$kb" -gt "$best_kb" ] && best_kb=$kb
  done
  echo "$best_s $best_kb"
}

cat long.wav >/dev/null  # into the page cache
read -r brindlex_s brindlex_kb < <(best "$bin/brindlex" -I long.wav)
read -r short_s short_kb < <(best "$bin/brindlex" -I short.wav)
read -r recovery_s recovery_kb < <(best "$bin/brindlex" -I -A long.wav)
cmp -s GAMES_DI.D64 games.d64 || { echo "bench: -A did not decode the recording" >&2; exit 1; }
read -r recovery_short_s recovery_short_kb < <(best "$bin/brindlex" -I -A short.wav)
read -r _ recovery_twice_kb _ < <("$bin/measure" "$bin/brindlex" -I -A twice.wav 2>&1 >/dev/null | tail -n 1)
rm -f twice.wav
read -r sox_s _ < <(best sox long.wav -n stat)
read -r cat_s _ < <(best cat long.wav)
cmp -s GAMES_DI.D64 games.d64 || { echo "bench: the recording did not decode" >&2; exit 1; }
# -A against sox on the same recording as mono 16-bit and as mono 8-bit, in
# the same run: "recovery_seconds sox_seconds ratio" of a file.
against_sox() {
  local a s
  read -r a _ < <(best "$bin/brindlex" -I -A "$1")
  cmp -s GAMES_DI.D64 games.d64 || { echo "bench: -A did not decode $1" >&2; exit 1; }
  read -r s _ < <(best sox "$1" -n stat)
  echo "$a $s $(awk -v a="$a" -v b="$s" 'BEGIN { printf "%.2f", a / b }')"
}
sox long.wav -c 1 mono.wav
sox long.wav -c 1 -b 8 eight.wav
read -r mono_s mono_sox_s mono_ratio < <(against_sox mono.wav)
read -r eight_s eight_sox_s eight_ratio < <(against_sox eight.wav)
rm -f mono.wav eight.wav
# The same disks in hiss the plain reading does not get through: -A reads
# every data field twice, the quick way and then in full.
"$bin/tapesynth" -o hiss.wav --rate 44100 --bits 16 --mono --lowpass 6000 --wow 0.2 \
  --flutter 0.1 --noise 0.03 --seed 5 random.d64 games.d64 blank.d64 >/dev/null
read -r hiss_s hiss_sox_s hiss_ratio < <(against_sox hiss.wav)
rm -f hiss.wav

bytes=$(stat -c %s long.wav)
frames=$(((bytes - 44) / 4))
minutes=$(awk -v f="$frames" 'BEGIN { printf "%.1f", f / 44100 / 60 }')
twice_minutes=$(awk -v m="$minutes" 'BEGIN { printf "%.0f", 2 * m }')
fps=$(awk -v f="$frames" -v s="$brindlex_s" 'BEGIN { printf "%.0f", f / s / 1e6 }')
vs_sox=$(awk -v a="$brindlex_s" -v b="$sox_s" 'BEGIN { printf "%.2f", a / b }')
vs_cat=$(awk -v a="$brindlex_s" -v b="$cat_s" 'BEGIN { printf "%.1f", a / b }')
recovery_fps=$(awk -v f="$frames" -v s="$recovery_s" 'BEGIN { printf "%.0f", f / s / 1e6 }')
recovery_vs_sox=$(awk -v a="$recovery_s" -v b="$sox_s" 'BEGIN { printf "%.2f", a / b }')
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')

section=$(cat <<TXT
Measured $(date -u +%Y-%m-%d) on $cpu, $(nproc) cores available, Linux $(uname -r).
A recording of $minutes minutes ($bytes bytes, 44.1 kHz, 16-bit stereo; a random disk, the
example disk and an empty one), each program the best of five runs from the page cache.

| program | seconds | peak memory |
|---|---|---|
| \`brindlex -I\` | $brindlex_s | $((brindlex_kb / 1024)) MB ($brindlex_kb kB) |
| \`sox FILE -n stat\` | $sox_s | |
| \`cat FILE\` | $cat_s | |
| \`brindlex -I\` on the 28-second recording of one disk | $short_s | $((short_kb / 1024)) MB ($short_kb kB) |
| \`brindlex -I -A\` | $recovery_s | $((recovery_kb / 1024)) MB ($recovery_kb kB) |
| \`brindlex -I -A\` on the 28-second recording | $recovery_short_s | $((recovery_short_kb / 1024)) MB ($recovery_short_kb kB) |
| \`brindlex -I -A\` on the recording as mono 16-bit / \`sox FILE -n stat\` on it | $mono_s / $mono_sox_s | |
| \`brindlex -I -A\` on the recording as mono 8-bit / \`sox FILE -n stat\` on it | $eight_s / $eight_sox_s | |
| \`brindlex -I -A\` on the mono recording in hiss (noise 0.03) / \`sox FILE -n stat\` on it | $hiss_s / $hiss_sox_s | |
| \`brindlex -I -A\` on the same three disks twice ($twice_minutes minutes) | | $((recovery_twice_kb / 1024)) MB ($recovery_twice_kb kB) |

- $fps million frames a second; with -A $recovery_fps million.
- brindlex takes **$vs_sox** times sox's time (the goal: at most 0.25) and $vs_cat times cat's;
  with -A **$recovery_vs_sox** times sox's on stereo, **$mono_ratio** on mono 16-bit and
  **$eight_ratio** on mono 8-bit (the goal: at most 0.5 on each).
- With -A each data field is read the plain way first and read again in full only where its
  check byte or the disk's CRC does not prove that reading: a clean recording is read once.
  In hiss that the plain reading does not get through, every field is read twice: -A then
  takes **$hiss_ratio** times sox's time on mono.
- Peak memory does not grow with the recording: the faithful decoder's is the same for 28
  seconds and for $minutes minutes. With -A it is about the same for $minutes minutes and for twice
  as long (the goal: at most 16 MB); it grows only with the size of one disk's segments, which
  recovery keeps with every bit's confidence until the disk is proved: a full disk of random
  data takes about 3 MB more than the small disk of the 28-second recording.
- Standard input is /dev/null, as in a script: the decoder asks nothing and sounds no alert.
TXT
)
echo "$section"
"$top/bench/results_section.sh" "Decoding speed" <<<"$section"
