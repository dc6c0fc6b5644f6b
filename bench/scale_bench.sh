#!/usr/bin/env bash
# How kelvo's time grows with the size of one program: a generated ICobol
# program of 20,000 lines and one of 200,000 lines, each converted with the
# default options and with every conversion switched off (as nist_bench.sh
# switches them off); the median user CPU time of three runs (to the
# millisecond), the peak memory, and the growth from the small program to the
# large one (10 for a linear cost).
#
#   bench/scale_bench.sh [kelvo binary] [small lines] [large lines]
#
# The program is scale_program's (common.sh).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
kelvo="${1:-$here/../build/kelvo/kelvo}"
small="${2:-20000}"
large="${3:-200000}"
[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 2; }

scratch="$(mktemp -d /tmp/kelvo_scale_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

mapfile -t off < <(conversions_off "$kelvo")

# "user-seconds peak-kilobytes" of the median run of three.
measure() {
  local file=$1
  shift
  local users=() peak=0
  for _ in 1 2 3; do
    # bash's time gives the user CPU time in milliseconds, /usr/bin/time the peak memory.
    u=$( { TIMEFORMAT='%3U'; time /usr/bin/time -f "%M" -o "$scratch/time" "$kelvo" -silent -line-format=fixed "$@" \
      -gen-file="$scratch/out.cbl" "$file" >"$scratch/log" 2>&1 || true; } 2>&1)
    read -r m <"$scratch/time"
    users+=("$u")
    [ "$m" -gt "$peak" ] && peak=$m
  done
  echo "$(median "${users[@]}") $peak"
}

for size in "$small" "$large"; do scale_program "$size" >"$scratch/p$size.cbl"; done
printf '%-24s %9s %10s %9s %10s %8s\n' "run" "lines" "user s" "peak KB" "lines/s" "growth"
for mode in full off; do
  first=""
  for size in "$small" "$large"; do
    lines=$(wc -l <"$scratch/p$size.cbl")
    if [ "$mode" = full ]; then
      read -r u m <<<"$(measure "$scratch/p$size.cbl")"
      label="kelvo, default options"
    else
      read -r u m <<<"$(measure "$scratch/p$size.cbl" "${off[@]}")"
      label="kelvo, conversions off"
    fi
    [ -z "$first" ] && first=$u
    printf '%-24s %9d %10.3f %9d %10.0f %8.1f\n' "$label" "$lines" "$u" "$m" \
      "$(awk -v l="$lines" -v u="$u" 'BEGIN { print (u > 0 ? l / u : 0) }')" \
      "$(awk -v a="$u" -v b="$first" 'BEGIN { print (b > 0 ? a / b : 0) }')"
  done
done
