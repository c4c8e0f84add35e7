#!/usr/bin/env bash
# Remakes the info screen's stored picture and sound in decoder/info/assets/:
# the open hand of assets/hand.svg rendered 200 pixels high on black in the
# middle of a 320x200 picture, and "Brindlex Copy" spoken by espeak-ng with a
# rising three-note chime after it, 40341 samples at 11111 Hz. Needs
# rsvg-convert (librsvg2-bin), ImageMagick, espeak-ng and sox; the build does
# not, it embeds the stored files.
# Usage: remake.sh INFO_ASSETS_PROGRAM
set -euo pipefail
tool=$(realpath "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/decoder/info/assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

rsvg-convert -w 200 -h 200 -b black "$top/assets/hand.svg" -o hand.png
convert hand.png -background black -gravity center -extent 320x200 -colorspace Gray -depth 8 \
  gray:hand.grey
"$tool" picture hand.grey "$out/hand.pic"

rate=11111
espeak-ng -v en -s 130 -p 40 -w speech.wav "Brindlex Copy"
sox speech.wav -r $rate -c 1 speech_r.wav gain -n -3 reverb 20 pad 0.1 0.15
for note in C5:0.35 E5:0.35 G5:1.2; do
  sox -n -r $rate -c 1 "note_${note%%:*}.wav" synth "${note##*:}" pluck "${note%%:*}" gain -9
done
sox speech_r.wav note_C5.wav note_E5.wav note_G5.wav voice.wav
sox voice.wav -t raw -r $rate -e unsigned -b 8 -c 1 voice.u8 trim 0 40341s fade t 0 -0 0.3
"$tool" voice voice.u8 "$out/brindlex.voc"
ls -l "$out"
