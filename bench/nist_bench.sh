#!/usr/bin/env bash
# Speed of kelvo against GnuCOBOL's syntax check on the NIST COBOL-85 corpus.
#
#   bench/nist_bench.sh [kelvo binary] [corpus directory]
#
# Converts every program of the corpus with one kelvo run (fixed line format,
# the corpus's copybook directory, output into a scratch directory) with the
# default options (the whole conversion), then with every conversion switched
# off (parse and print only: every -cvt switch that "kelvo -pf" lists turned
# off, and -no-initialize-tally-item), then runs "cobc -fsyntax-only" once
# over the same files; the three alternate twelve times, the two kelvo runs
# taking turns at going first (single runs are now and then much slower on a
# shared machine; the median of twelve passes over them). Prints for each the
# median wall-clock and user CPU times, lines per second (lines of the
# program files over the median wall-clock time) and the peak memory, and the
# cost of the conversion over parse and print alone (the median of the
# rounds' ratios of user times), and kelvo against cobc: per round the times
# of cobc over those of the default kelvo run of that round, the median of
# the rounds' ratios.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
kelvo="${1:-$here/../build/kelvo/kelvo}"
corpus="${2:-$here/../../shared/corpus/nist85}"
rounds=12

[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }
[ -d "$corpus/programs" ] || { echo "no corpus at $corpus" >&2; exit 2; }
command -v cobc >/dev/null || { echo "cobc is not installed" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 2; }

scratch="$(mktemp -d /tmp/kelvo_bench_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

programs=("$corpus"/programs/*.cbl)
lines=$(cat "${programs[@]}" | wc -l)

# One timed run: "seconds user-seconds peak-kilobytes" (wall clock and user
# CPU time of the run in milliseconds from bash's time, peak resident memory
# from /usr/bin/time).
timed() {
  local out="$1"
  shift
  local times
  times=$( { TIMEFORMAT='%3R %3U'; time /usr/bin/time -f "%M" -o "$scratch/time" "$@" >"$out" 2>&1 || true; } 2>&1)
  echo "$times $(tail -n 1 "$scratch/time")"
}

mapfile -t off < <(conversions_off "$kelvo")

declare -A wall user peak
names=(full off cobc)
for n in "${names[@]}"; do
  wall[$n]=""
  user[$n]=""
  peak[$n]=0
done
record() {
  wall[$1]+=" $2"
  user[$1]+=" $3"
  [ "$4" -gt "${peak[$1]}" ] && peak[$1]="$4"
  return 0
}
run_full() {
  record full $(timed "$scratch/full.log" "$kelvo" -silent -line-format=fixed \
    -copylib-dir="$corpus/copybooks" -gen-main-dir="$scratch/full" "${programs[@]}")
}
run_off() {
  record off $(timed "$scratch/off.log" "$kelvo" -silent -line-format=fixed "${off[@]}" \
    -copylib-dir="$corpus/copybooks" -gen-main-dir="$scratch/off" "${programs[@]}")
}
for round in $(seq "$rounds"); do
  rm -rf "$scratch/full" "$scratch/off"
  # The first run of a round is now and then slowed by what ran before it:
  # the two kelvo runs take turns at going first.
  if [ $((round % 2)) = 1 ]; then
    run_full
    run_off
  else
    run_off
    run_full
  fi
  record cobc $(timed "$scratch/cobc.log" cobc -fsyntax-only -I "$corpus/copybooks" "${programs[@]}")
  echo "round $round: kelvo ${wall[full]##* } s, all conversions off ${wall[off]##* } s, cobc -fsyntax-only ${wall[cobc]##* } s"
done

written=0
[ -d "$scratch/full" ] && written=$(find "$scratch/full" -type f | wc -l)
echo "files: ${#programs[@]} programs, $lines lines ($written written by kelvo)"
printf '%-28s %9s %9s %12s %10s\n' "run" "wall s" "user s" "lines/s" "peak KB"
declare -A label=([full]="kelvo, default options" [off]="kelvo, conversions off" [cobc]="cobc -fsyntax-only")
for n in "${names[@]}"; do
  w=$(median ${wall[$n]})
  u=$(median ${user[$n]})
  printf '%-28s %9s %9s %12s %10s\n' "${label[$n]}" "$w" "$u" \
    "$(awk -v l="$lines" -v t="$w" 'BEGIN { if (t > 0) printf "%.0f", l / t; else print "-" }')" "${peak[$n]}"
done
# The cost of the conversion: the user time of the default run over that of
# the run with the conversions off.
echo "conversion cost (user time, default over off, median of the rounds): $(paired "${user[full]}" "${user[off]}")"
awk -v a="$(median ${user[full]})" -v b="$(median ${user[off]})" \
  'BEGIN { if (b > 0) printf "(median user times, default over off: %.2f)\n", a / b }'
# kelvo against cobc: each round's cobc run over its default kelvo run.
echo "cobc -fsyntax-only over kelvo with the default options, median of the rounds' ratios:" \
  "wall $(paired "${wall[cobc]}" "${wall[full]}"), user $(paired "${user[cobc]}" "${user[full]}")"
