# What the bench scripts share, sourced by them: the generated program of the
# size runs (scale_bench.sh, instr_bench.sh), the switches of the runs with
# every conversion off, and the medians of timed runs and of their paired
# ratios.

# The generated program of LINES lines (to within a pair's twelve):
#
#   scale_program LINES >FILE
#
# WORKING-STORAGE items in pairs, a signed counter (which the sign conversion
# rewrites, with the generated items and calls around every use) and a text;
# for each pair a paragraph that adds to the counter, tests it, moves a
# literal or SPACES to the text, displays it and moves the counter to the next
# pair's, and a comment line: twelve lines per pair.
scale_program() {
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

# The switches that turn every conversion off: every -cvt switch that
# "KELVO -pf" lists turned off, and -no-initialize-tally-item; one a line.
conversions_off() {
  ("$1" -pf 2>/dev/null || true) | awk '/^-cvt/ { print "-no-" substr($0, 2) } /^-no-cvt/ { print }'
  echo -no-initialize-tally-item
}

# The median of the numbers given (of an even count, the mean of the middle
# two), to the thousandth.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) printf "%.3f", v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median of the rounds' ratios of two runs' times (lists of one time per
# round), to the hundredth: each ratio is taken between runs of one round,
# which ran next to each other and so in the same state of the machine.
paired() {
  local -a a b r=()
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  for i in "${!a[@]}"; do
    r+=("$(awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { if (y > 0) printf "%.4f", x / y }')")
  done
  median "${r[@]}" | awk '{ printf "%.2f", $1 }'
}
