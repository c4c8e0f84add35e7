#!/usr/bin/env bash
# Takes merged (-M): for sets of damaged plays of one tape of four disks
# (dropouts, clicks, hiss at other places in every play; each play at its own
# speed, level and polarity), how many disks each play alone gives exactly
# with -A, the best of them, and how many -M gives from all the plays of the
# set; and -M's peak memory beside one -A run over the longest play. Writes
# its figures into bench/RESULTS.md.
# Usage: bench/takes.sh [SETS] [TAKES]   (default 6 sets of 3 takes)
set -euo pipefail
source "$(dirname "$0")/workdir.sh"
sets=${1:-6}
takes=${2:-3}
disks=4
for i in $(seq 1 "$disks"); do "$bin/tapesynth" --text-disk "$i" "d$i.d64" >/dev/null; done

# exact DIR: how many of the disks stand exactly among the images in DIR.
exact() {
  local n=0 i image
  for i in $(seq 1 "$disks"); do
    for image in "$1"/*.D64; do
      if [ -f "$image" ] && cmp -s "$image" "d$i.d64"; then
        n=$((n + 1))
        break
      fi
    done
  done
  echo "$n"
}

# peak KB of a decoding run in DIR, as bench/measure reports it
peak() {
  local dir=$1 kb
  shift
  read -r _ kb _ < <(cd "$dir" && "$bin/measure" "$bin/brindlex" "$@" 2>&1 >/dev/null | tail -n 1)
  echo "$kb"
}

rows="| set | each take alone | best take | -M | -M peak MB | -A peak MB (one take) |
|---|---|---|---|---|---|"
total_best=0
total_merged=0
for set in $(seq 1 "$sets"); do
  RANDOM=$set
  names=()
  alone=()
  best=0
  for t in $(seq 1 "$takes"); do
    damage=()
    for _ in 1 2; do
      disk=$((RANDOM % disks + 1))
      segment=$((RANDOM % 3 + 1))
      byte=$((RANDOM % 3000 + 100))
      if ((RANDOM % 2)); then
        damage+=(--dropout "$disk:$segment:$byte:40")
      else
        damage+=(--click "$disk:$segment:$byte:1")
      fi
    done
    speed=$(awk -v r=$((RANDOM % 60)) 'BEGIN { printf "%.2f", 0.97 + r / 1000 }')
    amplitude=$(awk -v r=$((RANDOM % 50)) 'BEGIN { printf "%.2f", 0.3 + r / 100 }')
    invert=()
    ((RANDOM % 2)) && invert=(--invert)
    name="s${set}t$t.wav"
    "$bin/tapesynth" -o "$name" --noise 0.03 --seed "$((set * 10 + t))" --speed "$speed" \
      --amplitude "$amplitude" "${invert[@]}" "${damage[@]}" d*.d64 >/dev/null
    names+=("$PWD/$name")
    rm -rf one && mkdir one
    (cd one && "$bin/brindlex" -A -I "../$name" </dev/null >/dev/null 2>&1) || true
    n=$(exact one)
    alone+=("$n")
    ((n > best)) && best=$n
  done
  rm -rf merged && mkdir merged
  mem_merged=$(peak merged -M -I "${names[@]}" || true)
  merged=$(exact merged)
  rm -rf one && mkdir one
  mem_one=$(peak one -A -I "${names[0]}" || true)
  total_best=$((total_best + best))
  total_merged=$((total_merged + merged))
  rows+="
| $set | ${alone[*]} | $best of $disks | $merged of $disks | $((mem_merged / 1024)) | $((mem_one / 1024)) |"
done

section="$sets sets of $takes plays of a tape of $disks text disks, each play with two dropouts
(40 ms) or clicks at random segments, hiss 0.03, its own speed (0.97 to 1.03),
level and polarity. Disks given exactly by -A from each play alone, by the
best play, and by -M from all the plays of the set.

$rows

In all: the best single take gives $total_best disks, -M gives $total_merged, of $((sets * disks)).
-M takes a disk from the first take that proves it; a disk every take fails is
put together from the segments the takes read cleanly and, where none did,
from their readings combined bit by bit, and kept only when its CRC proves it."
echo "$section"
"$top/bench/results_section.sh" "Takes merged" <<<"$section"
