#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them side by side, one core each, for
# a bounded time. A crash, a sanitizer report, a broken check, a leak or an
# input that takes longer than the timeout stops its target: the input that
# shows it is kept under the work directory and the script fails (exit status
# 1). Every such input becomes a reproducer (fuzz/reproducers), which the
# suite replays, before it is mended.
#
#   tools/fuzz.sh [seconds per target] [target...]
#
# Defaults: 15 seconds, the five targets lexer, parser, roundtrip, copy and convert
# (fuzz/). Seeds: the NIST programs of the shared corpus read in place, the
# robustness tests' programs, fuzz/seeds and fuzz/reproducers; a dictionary of the COBOL words of
# qmk/tokens.list. Environment: KELVO_FUZZ_BUILD (the build directory,
# default build-fuzz), KELVO_FUZZ_WORK (the corpora the runs grow, kept from
# run to run, the logs and the inputs of failures; default
# KELVO_FUZZ_BUILD/work), KELVO_CORPUS (default ../shared/corpus).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-15}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(lexer parser roundtrip copy convert)
build=${KELVO_FUZZ_BUILD:-build-fuzz}
work=${KELVO_FUZZ_WORK:-$build/work}
corpus=${KELVO_CORPUS:-../shared/corpus}

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_FUZZ=ON \
  -DKELVO_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

mkdir -p "$work"
# The reserved words of the token list, the punctuation of COBOL source and
# the layout characters the lexer reads as blanks or drops (form feed, tab,
# carriage return, the 0x1A end-of-file mark).
dict="$work/cobol.dict"
awk '/^\[/ { section = $1 }
     section == "[reserved-words]" && NF && $1 !~ /^[#[]/ { print "\"" $1 "\"" }' qmk/tokens.list | sort -u >"$dict"
printf '"%s"\n' '==' '.' '(' ')' ':' ',' ';' "'" '\"' '      *' '      -' '      D' '       ' 'EXEC SQL' >>"$dict"
printf '"%s"\n' '\x0c' '   \x0c' '\x0c\x0a' '\x09' '\x0d' '\x1a' >>"$dict"

seeds=()
for dir in "$corpus/nist85/programs" "$corpus/nist85-more/programs" tests/kelvo/data/robustness fuzz/seeds/copy \
  fuzz/reproducers; do
  [ -d "$dir" ] && seeds+=("$dir")
done

touch "$work/started"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/corpus-$t" "$work/failures-$t"
  (
    # Frames of the sanitizer builds are several times those of the release
    # build, whose deepest trees fit an 8 MB stack.
    ulimit -s 65536
    exec "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=8192 -timeout=30 -rss_limit_mb=4096 -close_fd_mask=1 \
      -print_final_stats=1 -dict="$dict" -artifact_prefix="$work/failures-$t/" "$work/corpus-$t" "${seeds[@]}"
  ) >"$work/fuzz-$t.log" 2>&1 &
  pids+=($!)
done

# What a failed target printed of its failure: the report from its first
# line (a check, a sanitizer or libFuzzer itself), the top of its stack, and
# the failing input in base64, so that a log which holds only this script's
# output still tells what failed and on which input.
failure_report() {
  local log=$1
  awk '/\*\*\* fuzz check failed|==[0-9]+== ?ERROR|ERROR: libFuzzer|ALARM: working on|runtime error:|SUMMARY: / { on = 1 }
       on && (/^ +#[0-9]+ / ? frames++ < 12 : 1) && !/^0x[0-9a-f]+,/ && !/^#[0-9]+\t/ { print "  " $0; if (++n >= 60) exit }
       # A process killed from outside prints no report: its last lines instead.
       { last[NR % 10] = $0 }
       END { if (!on) for (i = NR - 9; i <= NR; i++) if (i > 0) print "  " last[i % 10] }' "$log"
}

status=0
summary=()
for i in "${!pids[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  if [ $rc -eq 0 ]; then result=clean; else
    result="FAILED (see $work/fuzz-$t.log and $work/failures-$t)"; status=1
    echo "fuzz_$t failed (exit status $rc):"
    for f in $(find "$work/failures-$t" -type f -newer "$work/started" 2>/dev/null); do
      echo "  input $(basename "$f") ($(wc -c <"$f") bytes), gzip and base64:"
      gzip -9c "$f" | base64 -w 200 | sed 's/^/    /'
    done
    failure_report "$work/fuzz-$t.log"
  fi
  last=$(grep -E '^#[0-9]+' "$work/fuzz-$t.log" | tail -1 || true)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/fuzz-$t.log" | tail -1)
  summary+=("fuzz_$t: $result; ${rate:-?} executions/s; ${last:-no progress line}")
done
printf '%s\n' "${summary[@]}"
exit $status
