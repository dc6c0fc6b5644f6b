#!/usr/bin/env bash
# How the conversion's per-program records grow with the program: programs of
# 10,000 and 20,000 guarded screen DISPLAYs (each DISPLAY of one item of a
# level-01 screen group whose other item shows a subscripted table element:
# the guard saves and resets the subscript around it) and of 10,000 and
# 20,000 PERFORM ... UNTIL ranges over a signed item (each range gets an
# intermediate section of the sign conversion). Each is converted with the
# default options, three runs; the median user CPU times (to the millisecond),
# the peak memory, and the growth from the small program to the large one. It
# exits 1 when a large program takes more than 2.5 times its small one.
#
#   bench/records_bench.sh [kelvo binary] [small] [large]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
kelvo="${1:-$here/../build/kelvo/kelvo}"
small="${2:-10000}"
large="${3:-20000}"
[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 2; }

scratch="$(mktemp -d /tmp/kelvo_records_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

# n DISPLAYs of S-SHOWN; its sibling shows W-T (I1).
screens() {
  awk -v n="$1" 'BEGIN {
    print "       IDENTIFICATION DIVISION."
    print "       PROGRAM-ID. SCREENS."
    print "       DATA DIVISION."
    print "       WORKING-STORAGE SECTION."
    print "       01  W-TAB."
    print "           05  W-T PIC X(2) OCCURS 9."
    print "       01  I1 PIC 9 VALUE 1."
    print "       01  W-NAME PIC X(5)."
    print "       SCREEN SECTION."
    print "       01  SCR."
    print "           05  S-SHOWN LINE 1 COLUMN 1 PIC X(5) FROM W-NAME."
    print "           05  S-1 LINE 2 COLUMN 1 PIC X(2) FROM W-T (I1)."
    print "       PROCEDURE DIVISION."
    print "       MAIN-PARA."
    for (i = 1; i <= n; i++) print "           DISPLAY S-SHOWN."
    print "           STOP RUN."
  }'
}

# n paragraphs that add to a signed item, each performed until it is large.
ranges() {
  awk -v n="$1" 'BEGIN {
    print "       IDENTIFICATION DIVISION."
    print "       PROGRAM-ID. RANGES."
    print "       DATA DIVISION."
    print "       WORKING-STORAGE SECTION."
    print "       01  AMT PIC S9(3)."
    print "       PROCEDURE DIVISION."
    print "       MAIN-PARA."
    for (i = 1; i <= n; i++) printf "           PERFORM P%d UNTIL AMT > 5.\n", i
    print "           STOP RUN."
    for (i = 1; i <= n; i++) {
      printf "       P%d.\n", i
      print  "           ADD 1 TO AMT."
    }
  }'
}

median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

# "user-seconds peak-kilobytes" of the median run of three; a run that does
# not end with exit 0 and its summary line ends the benchmark.
measure() {
  local file=$1 users=() peak=0
  for _ in 1 2 3; do
    u=$( { TIMEFORMAT='%3U'; time /usr/bin/time -f "%M" -o "$scratch/time" "$kelvo" -line-format=fixed \
      -gen-file="$scratch/out.fsc" "$file" >"$scratch/log" 2>&1 || true; } 2>&1)
    if ! grep -q '^Errors: 0, ' "$scratch/log"; then
      echo "$file did not convert:" >&2
      tail -5 "$scratch/log" >&2
      exit 2
    fi
    read -r m <"$scratch/time"
    users+=("$u")
    [ "$m" -gt "$peak" ] && peak=$m
  done
  echo "$(median "${users[@]}") $peak"
}

status=0
printf '%-26s %9s %10s %9s %8s\n' "program" "entries" "user s" "peak KB" "growth"
for kind in screens ranges; do
  first=""
  for size in "$small" "$large"; do
    "$kind" "$size" >"$scratch/$kind$size.cbl"
    read -r u m <<<"$(measure "$scratch/$kind$size.cbl")"
    [ -z "$first" ] && first=$u
    growth=$(awk -v a="$u" -v b="$first" 'BEGIN { print (b > 0 ? a / b : 0) }')
    label=$([ "$kind" = screens ] && echo "guarded screen DISPLAYs" || echo "PERFORM ranges, signed")
    printf '%-26s %9d %10.3f %9d %8.2f\n' "$label" "$size" "$u" "$m" "$growth"
    if [ "$size" = "$large" ] && awk -v g="$growth" 'BEGIN { exit !(g > 2.5) }'; then
      echo "  $label: $large entries take more than 2.5 times $small" >&2
      status=1
    fi
  done
done
exit $status
