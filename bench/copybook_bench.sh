#!/usr/bin/env bash
# What writing the copybooks into files of their own (-gen-copy-dir) costs
# over writing them inline: batches of 800 and 8,000 ICobol programs, each
# copying five copybooks of its own and five that every program shares, and
# one program of 10,000 copybooks, each converted with the default options
# into an empty output directory without and with -gen-copy-dir. For each run
# the median of seven (the output removed before each, outside the time) of
# the wall-clock time and of the CPU time (user and system, to the
# millisecond), the CPU time per program of the batches, and the ratio of the
# CPU times with and without the copybook directory. Every check of a
# copybook file (against the run's input and source files, the main output
# and the copybook files written) is a look-up, so the script exits 1 when a
# ratio passes 2.5 (checks that scanned the run's files made it about 100 at
# 800 programs), or when a program of the large batch costs more than 1.5
# times one of the small batch with -gen-copy-dir.
#
#   bench/copybook_bench.sh [kelvo binary] [small batch] [large batch] [copybooks]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
kelvo="${1:-$here/../build/kelvo/kelvo}"
small="${2:-800}"
large="${3:-8000}"
books="${4:-10000}"
[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 2; }
kelvo="$(cd "$(dirname "$kelvo")" && pwd)/$(basename "$kelvo")"

scratch="$(mktemp -d /tmp/kelvo_copybook_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

# A batch of N programs P0000.cbl ... in DIR, with their copybooks.
batch() {
  mkdir -p "$2"
  (cd "$2" && awk -v n="$1" 'BEGIN {
    for (s = 0; s < 5; s++) { f = sprintf("S%d.cpy", s); printf "01  S%d PIC 9.\n", s > f; close(f) }
    for (i = 0; i < n; i++) {
      for (c = 0; c < 5; c++) { f = sprintf("C%05d%d.cpy", i, c); printf "01  C%d PIC 9.\n", c > f; close(f) }
      f = sprintf("P%05d.cbl", i)
      print "IDENTIFICATION DIVISION." > f
      printf "PROGRAM-ID. P%d.\n", i > f
      print "DATA DIVISION." > f
      print "WORKING-STORAGE SECTION." > f
      for (s = 0; s < 5; s++) printf "COPY S%d.\n", s > f
      for (c = 0; c < 5; c++) printf "COPY C%05d%d.\n", i, c > f
      print "PROCEDURE DIVISION." > f
      print "MAIN-PARA." > f
      print "    STOP RUN." > f
      close(f)
    }
  }')
}

# One program BIG.cbl in DIR that copies N copybooks of its own.
one_program() {
  mkdir -p "$2"
  (cd "$2" && awk -v n="$1" 'BEGIN {
    f = "BIG.cbl"
    print "IDENTIFICATION DIVISION." > f
    print "PROGRAM-ID. BIG." > f
    print "DATA DIVISION." > f
    print "WORKING-STORAGE SECTION." > f
    for (i = 0; i < n; i++) {
      b = sprintf("B%05d.cpy", i); printf "01  B%05d PIC 9.\n", i > b; close(b)
      printf "COPY B%05d.\n", i > f
    }
    print "PROCEDURE DIVISION." > f
    print "MAIN-PARA." > f
    print "    STOP RUN." > f
    close(f)
  }')
}

median() { printf '%s\n' "$@" | sort -g | sed -n 4p; }

# measure DIR INPUT [OPTION...]: "wall cpu" medians of seven runs.
measure() {
  local dir="$1" input="$2" walls=() cpus=()
  shift 2
  for _ in 1 2 3 4 5 6 7; do
    rm -rf "$dir/out"
    local rc=0
    (cd "$dir" && /usr/bin/time -f '%e %U %S' -o "$scratch/time" "$kelvo" -silent -gen-main-dir=out "$@" "$input" \
      >"$scratch/log" 2>&1) || rc=$?
    # A run that failed would be timed as one that did nothing.
    if [ "$rc" != 0 ]; then
      echo "kelvo ended with $rc in $dir:" >&2
      cat "$scratch/log" >&2
      exit 2
    fi
    read -r wall user sys < <(tail -n 1 "$scratch/time")
    walls+=("$wall")
    cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')")
  done
  echo "$(median "${walls[@]}") $(median "${cpus[@]}")"
}

status=0
printf '%-30s %8s %8s %12s %7s\n' "run" "wall s" "cpu s" "cpu ms/prog" "ratio"
# report LABEL PROGRAMS "WALL CPU" "WALL CPU": the two rows; the CPU time per
# program with -gen-copy-dir in last_per.
last_per=0
report() {
  local w0 c0 w1 c1 ratio per0
  read -r w0 c0 <<<"$3"
  read -r w1 c1 <<<"$4"
  ratio=$(awk -v a="$c1" -v b="$c0" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  per0=$(awk -v c="$c0" -v n="$2" 'BEGIN { printf "%.3f", c * 1000 / n }')
  last_per=$(awk -v c="$c1" -v n="$2" 'BEGIN { printf "%.3f", c * 1000 / n }')
  printf '%-30s %8s %8s %12s\n' "$1" "$w0" "$c0" "$per0"
  printf '%-30s %8s %8s %12s %7s\n' "$1, -gen-copy-dir" "$w1" "$c1" "$last_per" "$ratio"
  if awk -v r="$ratio" 'BEGIN { exit !(r > 2.5) }'; then status=1; fi
}

per=()
for n in "$small" "$large"; do
  batch "$n" "$scratch/b$n"
  without=$(measure "$scratch/b$n" 'P*.cbl')
  with=$(measure "$scratch/b$n" 'P*.cbl' -gen-copy-dir=out/cpy)
  report "$n programs" "$n" "$without" "$with"
  per+=("$last_per")
  rm -rf "$scratch/b$n"
done
growth=$(awk -v a="${per[1]}" -v b="${per[0]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "CPU time per program with -gen-copy-dir, $large over $small programs: $growth"
if awk -v g="$growth" 'BEGIN { exit !(g > 1.5) }'; then status=1; fi

one_program "$books" "$scratch/one"
without=$(measure "$scratch/one" BIG.cbl)
with=$(measure "$scratch/one" BIG.cbl -gen-copy-dir=out/cpy)
report "1 program, $books copybooks" 1 "$without" "$with"
exit "$status"
