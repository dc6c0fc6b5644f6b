#!/usr/bin/env bash
# What writing the copybooks into files of their own (-gen-copy-dir) costs
# over writing them inline: batches of 800 and 8,000 ICobol programs, each
# copying five copybooks of its own and five that every program shares, one
# program of 10,000 copybooks, and an estate of 2,000 programs of about 200
# lines sharing 200 copybooks (each program copying ten of them), each
# converted with the default options into an empty output directory without
# and with -gen-copy-dir.
#
# Timed: seven rounds, a round running the two one after the other (taking
# turns at going first; the output removed before each run, outside the
# time); the medians of the wall-clock, CPU (user and system) and user times
# (to the millisecond), and the median of the rounds' ratios of user times,
# with over without the copybook directory. Counted: one run of each under
# callgrind (the two side by side), the instructions, per program for the
# batches, and their ratio with over without the copybook directory.
#
# Every check of a copybook file (against the run's input and source files,
# the main output and the copybook files written) is a look-up, so the
# script exits 1 when an instruction ratio passes 2.5 (checks that scanned
# the run's files made the user time about 30 times as long at 800
# programs), or when a program of the large batch takes more than 1.5 times
# the instructions of one of the small batch with -gen-copy-dir; and, as the
# copybook files of an estate add only the comparison of each copy with the
# file the run holds for it and the writing of the files, when the estate's
# ratio passes 1.03 (a whole-tree walk for each program took it to 1.12). The bounds
# are on instructions, which do not depend on the machine's load: the times
# include the file system's work of creating the copybook files (10,000 for
# the one program), whose system time swells on a loaded machine, and that
# work slows the user time too (the 10,000 files take the user time of the
# one program to about twice its time without them, for a fifth more
# instructions).
#
#   bench/copybook_bench.sh [kelvo binary] [small batch] [large batch] [copybooks]
#                           [estate programs] [estate copybooks]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
. "$here/common.sh"
kelvo="${1:-$here/../build/kelvo/kelvo}"
small="${2:-800}"
large="${3:-8000}"
books="${4:-10000}"
estate_programs="${5:-2000}"
estate_books="${6:-200}"
[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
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

# An estate of N programs P0000.cbl ... in DIR sharing M copybooks
# S000.cpy ..., each program copying ten of them (a record of five items)
# and using each in a paragraph of its own (moves, a loop, a computation,
# conditions, a display).
estate() {
  mkdir -p "$3"
  (cd "$3" && awk -v n="$1" -v m="$2" '
  BEGIN {
    for (s = 0; s < m; s++) {
      f = sprintf("S%03d.cpy", s)
      printf "       01  S%03d-REC.\n", s > f
      printf "           05  S%03d-NAME        PIC X(20).\n", s > f
      printf "           05  S%03d-CODE        PIC X(4).\n", s > f
      printf "           05  S%03d-COUNT       PIC 9(5).\n", s > f
      printf "           05  S%03d-AMOUNT      PIC 9(7)V99.\n", s > f
      printf "           05  S%03d-FLAG        PIC X.\n", s > f
      printf "               88  S%03d-ON      VALUE \"Y\".\n", s > f
      close(f)
    }
    for (i = 0; i < n; i++) {
      f = sprintf("P%04d.cbl", i)
      print "       IDENTIFICATION DIVISION." > f
      printf "       PROGRAM-ID. P%04d.\n", i > f
      print "       DATA DIVISION." > f
      print "       WORKING-STORAGE SECTION." > f
      for (k = 0; k < 10; k++) { c[k] = (i * 7 + k * 13) % m; printf "       COPY S%03d.\n", c[k] > f }
      print "       01  WS-TOTAL              PIC 9(9)V99 VALUE ZERO." > f
      print "       01  WS-I                  PIC 9(4) VALUE ZERO." > f
      print "       PROCEDURE DIVISION." > f
      print "       MAIN-PARA." > f
      for (k = 0; k < 10; k++) printf "           PERFORM PARA-%d.\n", k > f
      print "           DISPLAY \"TOTAL \" WS-TOTAL." > f
      print "           STOP RUN." > f
      for (k = 0; k < 10; k++) {
        s = sprintf("S%03d", c[k]); t = sprintf("S%03d", c[(k + 1) % 10])
        printf "       PARA-%d.\n", k > f
        printf "           MOVE \"NAME %d\" TO %s-NAME.\n", k, s > f
        printf "           MOVE \"C%03d\" TO %s-CODE.\n", k, s > f
        printf "           MOVE ZERO TO %s-COUNT.\n", s > f
        printf "           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 5\n" > f
        printf "               ADD 1 TO %s-COUNT\n", s > f
        printf "               ADD %s-COUNT TO WS-TOTAL\n", s > f
        printf "           END-PERFORM.\n" > f
        printf "           COMPUTE %s-AMOUNT = %s-COUNT * 1.5.\n", s, s > f
        printf "           IF %s-AMOUNT > 100\n", s > f
        printf "               MOVE \"Y\" TO %s-FLAG\n", s > f
        printf "           ELSE\n" > f
        printf "               MOVE \"N\" TO %s-FLAG\n", s > f
        printf "           END-IF.\n" > f
        printf "           IF %s-ON\n", s > f
        printf "               MOVE %s-NAME TO %s-NAME\n", s, t > f
        printf "               DISPLAY %s-NAME \" \" %s-AMOUNT\n", s, s > f
        printf "           END-IF.\n" > f
      }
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

# run DIR INPUT [OPTION...]: "wall user sys" of one run into an empty output,
# in seconds to the millisecond (bash's time).
run() {
  local dir="$1" input="$2" rc=0 times
  shift 2
  rm -rf "$dir/out"
  times=$( { TIMEFORMAT='%3R %3U %3S'; time (cd "$dir" && "$kelvo" -silent -gen-main-dir=out "$@" "$input" \
    >"$scratch/log" 2>&1); } 2>&1) || rc=$?
  # A run that failed would be timed as one that did nothing.
  if [ "$rc" != 0 ]; then
    echo "kelvo ended with $rc in $dir:" >&2
    cat "$scratch/log" >&2
    exit 2
  fi
  echo "$times"
}

# count DIR INPUT: the instructions of the run without and of the run with
# -gen-copy-dir, "without with", each from one run under callgrind into an
# empty output of its own, the two side by side.
count() {
  local dir="$1" input="$2" kind
  local -A pid=()
  for kind in without with; do
    rm -rf "$dir/cg-$kind"
    local copy=()
    [ "$kind" = with ] && copy=(-gen-copy-dir="cg-$kind/cpy")
    (cd "$dir" && exec valgrind --tool=callgrind --callgrind-out-file="$scratch/$kind.cg" "$kelvo" -silent \
      -gen-main-dir="cg-$kind" "${copy[@]}" "$input" >"$scratch/cg-$kind.log" 2>&1) &
    pid[$kind]=$!
  done
  for kind in without with; do
    # valgrind ends with the exit code of the run.
    local rc=0
    wait "${pid[$kind]}" || rc=$?
    if [ "$rc" != 0 ]; then
      echo "kelvo under callgrind ended with $rc in $dir ($kind -gen-copy-dir):" >&2
      cat "$scratch/cg-$kind.log" >&2
      exit 2
    fi
    rm -rf "$dir/cg-$kind"
  done
  echo "$(awk '/^totals:/ { print $2 }' "$scratch/without.cg") $(awk '/^totals:/ { print $2 }' "$scratch/with.cg")"
}

status=0
printf '%-42s %7s %7s %7s %6s %9s %7s %6s\n' "run" "wall s" "cpu s" "user s" "ratio" "instr G" "M/prog" "ratio"
# report LABEL PROGRAMS DIR INPUT BOUND: the two rows of the runs without
# and with -gen-copy-dir, status 1 when the ratio of their instructions
# passes BOUND; the instructions per program with it in last_per.
last_per=0
report() {
  local label="$1" programs="$2" dir="$3" input="$4" bound="$5" round kind
  local -A wall=() cpu=() user=() instr=()
  for round in 1 2 3 4 5 6 7; do
    # The first run of a round is now and then slowed by what ran before it.
    local order=(without with)
    [ $((round % 2)) = 0 ] && order=(with without)
    for kind in "${order[@]}"; do
      local times w u s
      if [ "$kind" = with ]; then
        times=$(run "$dir" "$input" -gen-copy-dir=out/cpy)
      else
        times=$(run "$dir" "$input")
      fi
      read -r w u s <<<"$times"
      wall[$kind]+=" $w"
      user[$kind]+=" $u"
      cpu[$kind]+=" $(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')"
    done
  done
  local counts
  counts=$(count "$dir" "$input")
  read -r instr[without] instr[with] <<<"$counts"
  local user_ratio instr_ratio
  user_ratio=$(paired "${user[with]}" "${user[without]}")
  instr_ratio=$(awk -v a="${instr[with]}" -v b="${instr[without]}" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')
  last_per=$(awk -v c="${instr[with]}" -v n="$programs" 'BEGIN { printf "%.3f", c / n / 1e6 }')
  for kind in without with; do
    local with=$([ "$kind" = with ] && echo 1 || true)
    printf '%-42s %7s %7s %7s %6s %9.3f %7.2f %6s\n' "$label${with:+, -gen-copy-dir}" \
      "$(median ${wall[$kind]})" "$(median ${cpu[$kind]})" "$(median ${user[$kind]})" "${with:+$user_ratio}" \
      "$(awk -v c="${instr[$kind]}" 'BEGIN { print c / 1e9 }')" \
      "$(awk -v c="${instr[$kind]}" -v n="$programs" 'BEGIN { print c / n / 1e6 }')" "${with:+$instr_ratio}"
  done
  if awk -v r="$instr_ratio" -v b="$bound" 'BEGIN { exit !(r > b) }'; then
    echo "  $label: -gen-copy-dir takes more than $bound times the instructions of the run without it" >&2
    status=1
  fi
}

per=()
for n in "$small" "$large"; do
  batch "$n" "$scratch/b$n"
  report "$n programs" "$n" "$scratch/b$n" 'P*.cbl' 2.5
  per+=("$last_per")
  rm -rf "$scratch/b$n"
done
growth=$(awk -v a="${per[1]}" -v b="${per[0]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "instructions per program with -gen-copy-dir, $large over $small programs: $growth"
if awk -v g="$growth" 'BEGIN { exit !(g > 1.5) }'; then
  echo "  a program of the large batch takes more than 1.5 times the instructions of one of the small batch" >&2
  status=1
fi

one_program "$books" "$scratch/one"
report "1 program, $books copybooks" 1 "$scratch/one" BIG.cbl 2.5
rm -rf "$scratch/one"

estate "$estate_programs" "$estate_books" "$scratch/estate"
report "estate, $estate_programs programs, $estate_books copybooks" "$estate_programs" "$scratch/estate" 'P*.cbl' 1.03
echo "(ratios: with over without -gen-copy-dir; of user times the median of the rounds' ratios)"
exit "$status"
