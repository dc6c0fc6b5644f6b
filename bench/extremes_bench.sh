#!/usr/bin/env bash
# kelvo on extreme sources, each at a quarter, half and all of its size: the
# time must grow linearly with the size, and every run must end with a
# message or a correct output (its exit code and summary line are shown).
#
#   bench/extremes_bench.sh [kelvo binary] [corpus directory]
#
# The sources, generated into a scratch directory:
#   source      NIST programs of the corpus, one after the other (each closed by
#               END PROGRAM), as many as 5 MB holds
#   paragraphs  100,000 paragraphs of one MOVE each
#   parens      a COMPUTE in 10,000 nested parentheses (past the nesting limit)
#   ifs         10,000 nested IF statements (past the nesting limit)
#   recovery    10,000 nested in-line PERFORMs (past the nesting limit) whose
#               END-PERFORM 3,000 has a word in area A: error recovery pops
#               the 7,000 PERFORMs still open
#   line        a DISPLAY of 10,000 characters on one free-format line
#   name        a data name of 1,000 characters
# Each run prints from the templates; "source" and "paragraphs" also with
# -gen-src. Times are wall clock, the median of three runs.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
kelvo="${1:-$here/../build/kelvo/kelvo}"
corpus="${2:-$here/../../shared/corpus/nist85}"
[ -x "$kelvo" ] || { echo "no kelvo binary at $kelvo (build first)" >&2; exit 2; }

scratch="$(mktemp -d /tmp/kelvo_extremes_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

head8() { printf '       IDENTIFICATION DIVISION.\n       PROGRAM-ID. X.\n       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  X PIC S9(18).\n       PROCEDURE DIVISION.\n       P1.\n'; }

# The source of a case at a size (bytes for "source", else the count).
generate() {
  local kind=$1 n=$2
  case $kind in
    source)
      [ -d "$corpus/programs" ] || return 1
      # Whole programs while they fit, each closed by END PROGRAM with the name
      # that follows PROGRAM-ID. in columns 8-72 (unless it has one).
      local size=0 p bytes
      for p in "$corpus"/programs/*.cbl; do
        bytes=$(wc -c <"$p")
        [ $((size + bytes + 80)) -gt "$n" ] && break
        size=$((size + bytes + 80))
        cat "$p"
        grep -q 'END PROGRAM' "$p" && continue
        awk '{ text = substr($0, 8, 65) }
             found == 1 && match(text, /[A-Za-z0-9][A-Za-z0-9-]*/) { id = substr(text, RSTART, RLENGTH); found = 2 }
             !found && (at = index(text, "PROGRAM-ID.")) { found = 1; text = substr(text, at + 11)
                 if (match(text, /[A-Za-z0-9][A-Za-z0-9-]*/)) { id = substr(text, RSTART, RLENGTH); found = 2 } }
             END { printf "       END PROGRAM %s.\n", id }' "$p"
      done ;;
    paragraphs)
      head8
      awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "       PARA-%d.\n           MOVE %d TO X.\n", i, i % 10 }' ;;
    parens)
      head8
      echo "           COMPUTE X ="
      awk -v n="$n" 'BEGIN { s = ""; for (i = 0; i < n; i++) s = s "("; s = s "1"; for (i = 0; i < n; i++) s = s ")";
                             s = s "."; for (i = 1; i <= length(s); i += 60) print "           " substr(s, i, 60) }' ;;
    ifs)
      head8
      awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) print "           IF X = 1"; print "           DISPLAY X";
                             for (i = 0; i < n; i++) print "           END-IF"; print "           ." }' ;;
    recovery)
      head8
      awk -v n="$n" 'BEGIN { k = int(n * 3 / 10); for (i = 0; i < n; i++) print "           PERFORM UNTIL X = 1";
                             print "           CONTINUE";
                             for (i = 0; i < n; i++) print (i == k ? "       0000 END-PERFORM" : "           END-PERFORM");
                             print "           ." }' ;;
    line)
      printf 'IDENTIFICATION DIVISION.\nPROGRAM-ID. L.\nPROCEDURE DIVISION.\n'
      awk -v n="$n" 'BEGIN { s = "    DISPLAY"; while (length(s) < n - 5) s = s " '"'"'X'"'"'"; print s "." }' ;;
    name)
      awk -v n="$n" 'BEGIN { s = "N"; while (length(s) < n) s = s "A";
        printf "IDENTIFICATION DIVISION.\nPROGRAM-ID. N.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n01 %s PIC X.\n", s;
        printf "PROCEDURE DIVISION.\n    MOVE SPACE TO %s.\n    STOP RUN.\n", s }' ;;
  esac
}

format_of() { case $1 in line | name) echo free ;; *) echo fixed ;; esac; }

median() { printf '%s\n' "$@" | sort -n | sed -n 2p; }

run_case() {
  local kind=$1 full=$2 unit=$3 extra=${4:-}
  local format
  format=$(format_of "$kind")
  local first=""
  for part in 4 2 1; do
    local n=$((full / part)) file="$scratch/$kind-$part.cbl"
    generate "$kind" "$n" >"$file" || { echo "$kind: no corpus at $corpus"; return; }
    local times=() code summary
    for _ in 1 2 3; do
      local start end
      start=$(date +%s%N)
      set +e
      "$kelvo" -line-format="$format" -gen-line-format="$format" -copylib-dir="$corpus/copybooks" $extra \
        -gen-file="$scratch/out.cbl" "$file" >"$scratch/log" 2>&1
      code=$?
      set -e
      end=$(date +%s%N)
      times+=("$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')")
    done
    summary=$(grep -E '^(Errors:|ERROR:|Terminal)' "$scratch/log" | tail -1)
    local t
    t=$(median "${times[@]}")
    [ -z "$first" ] && first=$t
    printf '%-10s %-9s %9d %-10s %7.3f s  x%-5s exit %d  %s\n' "$kind" "${extra:--templates}" "$n" "$unit" "$t" \
      "$(awk -v a="$t" -v b="$first" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')" "$code" "$summary"
  done
}

echo "case       print         size unit         time  growth  result (a quarter, a half, the whole size)"
run_case source 5242880 bytes
run_case source 5242880 bytes -gen-src
run_case paragraphs 100000 paragraphs
run_case paragraphs 100000 paragraphs -gen-src
run_case parens 10000 levels
run_case ifs 10000 levels
run_case recovery 10000 levels
run_case line 10000 characters
run_case name 1000 characters
