// Line mutations of COBOL sources: a line dropped, doubled, swapped with
// another, cut short, or a COPY statement that names a copybook nobody has.
// They turn a program that converts into the broken and half-edited programs
// that users feed the converter, and that once stopped the run with internal
// checks. The same choices come from the same seed on every machine: the
// random numbers are the library's own, not those of a standard
// distribution. Used by the convert fuzz target (as its custom mutator), by
// kelvo_mutate (which writes mutated corpus programs for tools/mutation_run.py)
// and by the mutation tests of the suite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class LineMutation { Drop, Double, Swap, Cut, MissingCopybook };

// The name a mutation has in the descriptions ("drop", "double", ...).
const char* LineMutationName(LineMutation kind);

// A small generator with a fixed sequence for a seed (splitmix64).
class LineMutationRandom {
public:
  explicit LineMutationRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A number in [0, n); 0 when n is 0.
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }

private:
  uint64_t state_;
};

// The text as lines without their line feeds; whether the last one had one.
std::vector<std::string> SplitLines(const std::string& text, bool* lastEnded);
std::string JoinLines(const std::vector<std::string>& lines, bool lastEnded);

// Applies one mutation of the kind to the lines, at places the generator
// chooses. Returns what it did ("drop 120", "swap 14 230", "cut 57 at 31",
// "missing copybook 88"), empty when the lines give it no place (no lines,
// or no COPY statement for the missing copybook; then nothing changed).
// The missing copybook writes the name after a COPY as Zs, as long as the
// name was, so that the columns of the line stay where they were.
std::string ApplyLineMutation(std::vector<std::string>& lines, LineMutation kind, LineMutationRandom& random);

// Applies count mutations of kinds the generator chooses to the text; the
// descriptions, joined by "; ", go to description when it is given. A
// missing copybook where the text has no COPY statement becomes another
// kind. Line numbers in the descriptions are those of the text as it
// stands when each mutation is made, from 1.
std::string MutateLines(const std::string& text, LineMutationRandom& random, int count,
                        std::string* description = nullptr);

// The seed of the index-th program of a run from the run's seed, so that
// each program of a run can be made again on its own.
uint64_t LineMutationSeed(uint64_t runSeed, uint64_t index);
