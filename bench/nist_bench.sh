#!/usr/bin/env bash
# Speed of kelvo against GnuCOBOL's syntax check on the NIST COBOL-85 corpus.
#
#   bench/nist_bench.sh [kelvo binary] [corpus directory]
#
# Converts every program of the corpus with one kelvo run (fixed line format,
# the corpus's copybook directory, output into a scratch directory), then runs
# "cobc -fsyntax-only" once over the same files; the two alternate three times.
# Prints the median wall-clock time of each, kelvo's lines per second (lines
# of the program files over kelvo's median time) and kelvo's peak memory.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
kelvo="${1:-$here/../build/kelvo/kelvo}"
corpus="${2:-$here/../../shared/corpus/nist85}"
rounds=3

[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }
[ -d "$corpus/programs" ] || { echo "no corpus at $corpus" >&2; exit 2; }
command -v cobc >/dev/null || { echo "cobc is not installed" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 2; }

scratch="$(mktemp -d /tmp/kelvo_bench_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

programs=("$corpus"/programs/*.cbl)
lines=$(cat "${programs[@]}" | wc -l)

# One timed run: "seconds peak-kilobytes" (wall clock in milliseconds'
# resolution, peak resident memory from /usr/bin/time).
timed() {
  local out="$1"
  shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$scratch/time" "$@" >"$out" 2>&1 || true
  end=$(date +%s%N)
  echo "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }') $(tail -n 1 "$scratch/time")"
}

kelvo_times=()
cobc_times=()
peak=0
for round in $(seq "$rounds"); do
  rm -rf "$scratch/out"
  read -r secs kb < <(timed "$scratch/kelvo.log" "$kelvo" -silent -line-format=fixed \
    -copylib-dir="$corpus/copybooks" -gen-main-dir="$scratch/out" "${programs[@]}")
  kelvo_times+=("$secs")
  [ "$kb" -gt "$peak" ] && peak="$kb"
  read -r secs kb < <(timed "$scratch/cobc.log" cobc -fsyntax-only -I "$corpus/copybooks" "${programs[@]}")
  cobc_times+=("$secs")
  echo "round $round: kelvo ${kelvo_times[-1]} s, cobc -fsyntax-only $secs s"
done

median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
km=$(median "${kelvo_times[@]}")
cm=$(median "${cobc_times[@]}")
written=0
[ -d "$scratch/out" ] && written=$(find "$scratch/out" -type f | wc -l)

echo "files:               ${#programs[@]} programs, $lines lines ($written written by kelvo)"
echo "kelvo median:        $km s"
echo "cobc median:         $cm s"
awk -v l="$lines" -v t="$km" 'BEGIN { if (t > 0) printf "kelvo lines/second:  %.0f\n", l / t; else print "kelvo lines/second:  (too fast to time)" }'
echo "kelvo peak memory:   $peak KB"
