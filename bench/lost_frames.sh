#!/usr/bin/env bash
# How often the decoder reads a recording whose sound card lost frames: the
# real C64 program (tools/c64run) over a full disk of random data, then 7
# frames cut out at three places, one in each third of the recording, the
# places drawn from a seeded generator (placement N: seed N). Each placement
# is decoded faithfully and with -A; an image counts when it is the disk
# byte for byte. Needs sox. Writes its figures into bench/RESULTS.md.
# Usage: bench/lost_frames.sh [PLACEMENTS [FRAMES]]   (default 40 and 7)
# BRINDLEX=PATH decodes with another build of brindlex (its figures are
# printed, not written).
set -euo pipefail
source "$(dirname "$0")/workdir.sh"
placements=${1:-40}
frames=${2:-7}
decoder=${BRINDLEX:-$bin/brindlex}

"$bin/tapesynth" --random-disk 7 random.d64 >/dev/null
"$bin/c64run" random.d64 -o whole.wav --seed 6 >/dev/null
length=$(soxi -s whole.wav)

# decodes MODE: whether the image of cut.wav is the disk.
decodes() {
  rm -f ./*.D64
  # shellcheck disable=SC2086  # mode is empty or one option
  "$decoder" -S:IMAGE $1 cut.wav </dev/null >/dev/null 2>&1 || true
  cmp -s IMAGE.D64 random.d64
}

faithful=0
recovery=0
failed=""
for ((p = 1; p <= placements; ++p)); do
  read -r -a cuts < <(awk -v seed="$p" -v n="$length" \
    'BEGIN { srand(seed); for (i = 0; i < 3; ++i) printf "%d ", (i + rand()) * n / 3; print "" }')
  trim=(0s)
  for c in "${cuts[@]}"; do trim+=("=${c}s" "=$((c + frames))s"); done
  sox whole.wav cut.wav trim "${trim[@]}"
  decodes "" && faithful=$((faithful + 1))
  if decodes -A; then
    recovery=$((recovery + 1))
  else
    failed+="${failed:+, }$p (${cuts[*]})"
  fi
  echo "placement $p: cuts at ${cuts[*]}: faithful $faithful, -A $recovery of $p"
done

section=$(cat <<TXT
Measured $(date -u +%Y-%m-%d). The real C64 program in the C64 model (\`c64run --seed 6\`) over a
full disk of random data (\`tapesynth --random-disk 7\`), 44.1 kHz 16-bit mono, $length frames;
$frames frames cut out at three places, one in each third, drawn by awk's \`srand(N)\` for
placement N.

| placements | faithful decodes | -A decodes | -A fails (cut frames) |
|---|---|---|---|
| $placements | $faithful | $recovery | ${failed:-none} |
TXT
)
echo "$section"
[ -n "${BRINDLEX:-}" ] || "$top/bench/results_section.sh" "Lost frames" <<<"$section"
