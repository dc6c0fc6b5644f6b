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
# The program: WORKING-STORAGE items in pairs, a signed counter (which the sign
# conversion rewrites, with the generated items and calls around every use) and
# a text; for each pair a paragraph that adds to the counter, tests it, moves a
# literal or SPACES to the text, displays it and moves the counter to the next
# pair's, and a comment line: twelve lines per pair.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
kelvo="${1:-$here/../build/kelvo/kelvo}"
small="${2:-20000}"
large="${3:-200000}"
[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 2; }

scratch="$(mktemp -d /tmp/kelvo_scale_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

generate() {
  awk -v n="$1" 'BEGIN {
    u = int((n - 8) / 12)
    print "       IDENTIFICATION DIVISION."
    print "       PROGRAM-ID. SCALE."
    print "       DATA DIVISION."
    print "       WORKING-STORAGE SECTION."
    for (i = 1; i <= u; i++) {
      printf "       01  CNT-%d PIC S9(5) VALUE 0.\n", i
      printf "       01  TXT-%d PIC X(10) VALUE SPACES.\n", i
    }
    print "       PROCEDURE DIVISION."
    print "       MAIN-PARA."
    printf "           PERFORM PARA-1 THRU PARA-%d.\n", u
    print "           STOP RUN."
    for (i = 1; i <= u; i++) {
      printf "       PARA-%d.\n", i
      printf "           ADD 1 TO CNT-%d.\n", i
      printf "           IF CNT-%d > 5\n", i
      printf "               MOVE \"ITEM %d\" TO TXT-%d\n", i % 1000, i
      print  "           ELSE"
      printf "               MOVE SPACES TO TXT-%d\n", i
      print  "           END-IF."
      printf "           DISPLAY TXT-%d.\n", i
      printf "           MOVE CNT-%d TO CNT-%d.\n", i, (i % u) + 1
      printf "      * unit %d\n", i
    }
  }'
}

off=($( ("$kelvo" -pf 2>/dev/null || true) | awk '/^-cvt/ { print "-no-" substr($0, 2) } /^-no-cvt/ { print }') -no-initialize-tally-item)

median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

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

for size in "$small" "$large"; do generate "$size" >"$scratch/p$size.cbl"; done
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
