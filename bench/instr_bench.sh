#!/usr/bin/env bash
# Instructions, last-level cache misses and memory per source line of kelvo
# against GnuCOBOL's syntax check, counted rather than timed: on the NIST
# COBOL-85 corpus (one process over all its programs) and on the generated
# programs of scale_bench.sh of 20,000 and 200,000 lines.
#
#   bench/instr_bench.sh [kelvo binary] [corpus directory]
#
# Per program three runs: "cobc -fsyntax-only", kelvo with every conversion
# switched off (as nist_bench.sh switches them off) and kelvo with the default
# options (-silent -line-format=fixed, the corpus's copybook directory, output
# into a scratch directory). Each runs once under callgrind (one process, no
# child traced; the kelvo runs with --cache-sim=yes, whose instruction count
# is the same) and once under /usr/bin/time -v. Prints the instructions with
# their ratio to cobc's, the last-level cache misses of each kelvo run
# (instruction and data reads and data writes that miss the simulated last
# level), and the peak memory per source line: (peak RSS - the peak RSS of
# "kelvo -v") x 1024 / source lines, RSS in KiB. The callgrind runs of one
# program run side by side (three at a time); the counts do not depend on
# the load. cobc runs with an empty TMPDIR of its own (its count moves with
# what TMPDIR names).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
kelvo="${1:-$here/../build/kelvo/kelvo}"
corpus="${2:-$here/../../shared/corpus/nist85}"

[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }
[ -d "$corpus/programs" ] || { echo "no corpus at $corpus" >&2; exit 2; }
command -v cobc >/dev/null || { echo "cobc is not installed" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 2; }

scratch="$(mktemp -d /tmp/kelvo_instr_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

mapfile -t off < <(conversions_off "$kelvo")
cobc_tmp="$scratch/cobc-tmp"
mkdir "$cobc_tmp"

# The peak resident memory in KiB of one run.
peak_kib() {
  /usr/bin/time -v -o "$scratch/time" "$@" >/dev/null 2>&1 || true
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$scratch/time"
}
base_kib=$(peak_kib "$kelvo" -v)

# The totals of a callgrind output file: "instructions LL-misses" (the misses
# "-" where the cache was not simulated).
totals() {
  awk '/^events:/ { for (i = 2; i <= NF; i++) ev[i - 1] = $i }
       /^(summary|totals):/ { for (i = 2; i <= NF; i++) v[ev[i - 1]] = $i }
       END { if ("ILmr" in v) printf "%.0f %.0f\n", v["Ir"], v["ILmr"] + v["DLmr"] + v["DLmw"]
             else printf "%.0f -\n", v["Ir"] }' "$1"
}

# One program: NAME LINES and the arguments that follow kelvo's options
# (the output, the copybook directory, the sources; @OUT@ stands for a
# scratch directory of the run's own), then "--" and cobc's.
program() {
  local name=$1 lines=$2
  shift 2
  local args=() cobc_args=()
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  shift
  cobc_args=("$@")
  mkdir -p "$scratch/default" "$scratch/off"
  local kelvo_default=("$kelvo" -silent -line-format=fixed "${args[@]//@OUT@/$scratch/default}")
  local kelvo_off=("$kelvo" -silent -line-format=fixed "${off[@]}" "${args[@]//@OUT@/$scratch/off}")
  local cobc_run=(cobc -fsyntax-only "${cobc_args[@]}")

  # (without vgdb, whose pipes valgrind would make in cobc's TMPDIR)
  TMPDIR="$cobc_tmp" valgrind --vgdb=no --tool=callgrind --callgrind-out-file="$scratch/cobc.cg" "${cobc_run[@]}" \
    >/dev/null 2>&1 &
  valgrind --tool=callgrind --cache-sim=yes --callgrind-out-file="$scratch/off.cg" \
    "${kelvo_off[@]}" >/dev/null 2>&1 &
  valgrind --tool=callgrind --cache-sim=yes --callgrind-out-file="$scratch/default.cg" \
    "${kelvo_default[@]}" >/dev/null 2>&1 &
  wait

  echo "$name: $lines lines"
  printf '%-28s %14s %7s %14s %12s\n' "run" "instructions" "ratio" "LL misses" "bytes/line"
  local cobc_ir
  read -r cobc_ir _ <<<"$(totals "$scratch/cobc.cg")"
  local row ir ll kib
  for row in cobc off default; do
    read -r ir ll <<<"$(totals "$scratch/$row.cg")"
    case $row in
      cobc) label="cobc -fsyntax-only"; kib=$(TMPDIR="$cobc_tmp" peak_kib "${cobc_run[@]}") ;;
      off) label="kelvo, conversions off"; kib=$(peak_kib "${kelvo_off[@]}") ;;
      default) label="kelvo, default options"; kib=$(peak_kib "${kelvo_default[@]}") ;;
    esac
    awk -v l="$label" -v ir="$ir" -v c="$cobc_ir" -v ll="$ll" -v kib="$kib" -v base="$base_kib" \
        -v lines="$lines" 'BEGIN {
      printf "%-28s %12.3f G %7.2f %14s %12.0f\n", l, ir / 1e9, ir / c,
        (ll == "-" ? "-" : sprintf("%.2f M", ll / 1e6)), (kib - base) * 1024 / lines }'
  done
  echo
}

programs=("$corpus"/programs/*.cbl)
program "$(basename "$corpus")" "$(cat "${programs[@]}" | wc -l)" \
  -copylib-dir="$corpus/copybooks" -gen-main-dir=@OUT@ "${programs[@]}" \
  -- -I "$corpus/copybooks" "${programs[@]}"
for size in 20000 200000; do
  scale_program "$size" >"$scratch/p$size.cbl"
  program "generated" "$(wc -l <"$scratch/p$size.cbl")" -gen-file=@OUT@/out.cbl "$scratch/p$size.cbl" \
    -- "$scratch/p$size.cbl"
done
echo "base: the peak RSS of kelvo -v, $base_kib KiB"
