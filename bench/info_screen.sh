#!/usr/bin/env bash
# The info screen's cost: brindlex -info runs for 10 s in a pseudo-terminal
# (80x50, and 100x30 where it draws in half blocks), with SDL's dummy audio
# driver so that the sound is played too; then Escape. Measured: the CPU
# time it used and the bytes it wrote to the terminal per second while the
# picture moved (after the 2.7-second blinking request). The peer, in the
# same run and terminal: top refreshing ten times a second. Writes its
# figures into bench/RESULTS.md.
set -euo pipefail
source "$(dirname "$0")/workdir.sh"

seconds=10
settle=3
# "cpu_percent kilobytes_per_second" of one run.
run() {
  local columns=$1 rows=$2 keys=$3
  shift 3
  read -r cpu before after status < <("$bin/pty_run" "$columns" "$rows" "$settle" "$seconds" "$keys" "$@")
  [ "$status" = 0 ] || { echo "bench: $* ended with status $status" >&2; exit 1; }
  awk -v c="$cpu" -v a="$after" -v s="$seconds" -v w="$settle" \
    'BEGIN { printf "%.1f %.0f\n", 100 * c / s, a / (s - w) / 1000 }'
}

export SDL_AUDIODRIVER=dummy
read -r info_cpu info_kbs < <(run 80 50 $'\e' "$bin/brindlex" -info)
read -r half_cpu half_kbs < <(run 100 30 $'\e' "$bin/brindlex" -info)
read -r top_cpu top_kbs < <(run 80 50 q top -d 0.1)

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }

section=$(cat <<TXT
Measured $(date -u +%Y-%m-%d) on $cpu, $(nproc) cores available, Linux $(uname -r).
Each program ran $seconds s in a pseudo-terminal; the bytes are those written after the first
$settle s (the info screen's blinking request), the CPU time is that of the whole run.

| program | window | CPU (of one core) | written to the terminal |
|---|---|---|---|
| \`brindlex -info\` | 80x50 | $info_cpu % | $info_kbs kB/s |
| \`brindlex -info\` | 100x30 (half blocks) | $half_cpu % | $half_kbs kB/s |
| \`top -d 0.1\` | 80x50 | $top_cpu % | $top_kbs kB/s |

- At 80x50 the info screen takes **$info_cpu %** of one core (the goal: at most 10 %) and writes
  **$info_kbs kB/s** (the goal: at most 1000), $(ratio "$info_cpu" "$top_cpu") times top's CPU and
  $(ratio "$info_kbs" "$top_kbs") times its bytes.
- It runs 600 frames a second into the text screen; the terminal gets at most about 60 pictures
  a second, each only the cells that changed, in runs of one colour.
TXT
)
echo "$section"
"$top/bench/results_section.sh" "Info screen" <<<"$section"
