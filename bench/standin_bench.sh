#!/usr/bin/env bash
# How the alphanumeric stand-ins of one item grow with its uses: generated
# ICobol programs that move SPACES to one numeric item (each use rewritten to
# name its stand-in FSC-<name>-X) and compare a binary table element with
# SPACES (each use naming the table's stand-in), with the small and the large
# number of uses of each; converted with the default options, the median user
# CPU time of five runs (to the millisecond) and the growth from the small
# program to the large one. The stand-ins are linear in the uses when the
# growth stays at most 2.5 for twice the uses (the script exits 1 otherwise).
#
#   bench/standin_bench.sh [kelvo binary] [small uses] [large uses]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
kelvo="${1:-$here/../build/kelvo/kelvo}"
small="${2:-16000}"
large="${3:-32000}"
[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }

scratch="$(mktemp -d /tmp/kelvo_standin_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

# kind "item": MOVE SPACES TO N; kind "table": IF T (I) = SPACES.
generate() {
  awk -v n="$1" -v kind="$2" 'BEGIN {
    print "       IDENTIFICATION DIVISION."
    print "       PROGRAM-ID. STANDIN."
    print "       DATA DIVISION."
    print "       WORKING-STORAGE SECTION."
    print "       01  N PIC 9(4)."
    print "       01  TAB."
    print "           05  T PIC 9(4) COMP OCCURS 10."
    print "       01  I PIC 99 VALUE 1."
    print "       PROCEDURE DIVISION."
    print "       P1."
    for (i = 0; i < n; i++)
      if (kind == "item") print "           MOVE SPACES TO N."
      else print "           IF T (I) = SPACES ADD 1 TO I."
    print "           STOP RUN."
  }'
}

median() { printf '%s\n' "$@" | sort -g | sed -n 3p; }

measure() {
  local users=()
  for _ in 1 2 3 4 5; do
    users+=("$( { TIMEFORMAT='%3U'; time "$kelvo" -silent -line-format=fixed -gen-file="$scratch/out.fsc" "$1" \
      >"$scratch/log" 2>&1 || true; } 2>&1)")
  done
  median "${users[@]}"
}

status=0
printf '%-8s %9s %10s %8s\n' "uses of" "uses" "user s" "growth"
for kind in item table; do
  first=""
  for n in "$small" "$large"; do
    generate "$n" "$kind" >"$scratch/$kind$n.cbl"
    u=$(measure "$scratch/$kind$n.cbl")
    grep -q 'FSC-' "$scratch/out.fsc" || { echo "no stand-in in the output of $kind $n" >&2; exit 2; }
    [ -z "$first" ] && first=$u
    growth=$(awk -v a="$u" -v b="$first" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
    printf '%-8s %9d %10.3f %8s\n' "$kind" "$n" "$u" "$growth"
  done
  if awk -v g="$growth" 'BEGIN { exit !(g > 2.5) }'; then
    echo "$kind: the large program takes more than 2.5 times the small one" >&2
    status=1
  fi
done
exit $status
