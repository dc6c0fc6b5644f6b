// Line mutations of COBOL sources (see line_mutator.h).
#include "tools/line_mutator.h"

#include <algorithm>
#include <cctype>

// Edits program text line by line: MutateLines splits the text, lets ApplyLineMutation change the
// same vector once per round, and joins the result, so each round works on what the earlier ones
// left. Choices come from one generator passed by reference, which makes the number and order of
// draws part of the result: an added or moved draw changes the output for existing seeds.
const char* LineMutationName(LineMutation kind) {
  switch (kind) {
    case LineMutation::Drop: return "drop";
    case LineMutation::Double: return "double";
    case LineMutation::Swap: return "swap";
    case LineMutation::Cut: return "cut";
    case LineMutation::MissingCopybook: return "missing copybook";
  }
  return "?";
}

uint64_t LineMutationRandom::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The multiplier is odd, so multiplication modulo 2^64 maps different indexes to different states,
// and no two programs of a run share a seed. Index 0 starts from runSeed itself.
uint64_t LineMutationSeed(uint64_t runSeed, uint64_t index) {
  LineMutationRandom r(runSeed ^ (index * 0xD1B54A32D192ED03ull));
  return r.Next();
}

std::vector<std::string> SplitLines(const std::string& text, bool* lastEnded) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // "a\nb" gives two lines and false, "a\n" one line and true. Empty text counts as ended, and
  // JoinLines still returns it empty because it has no line to end.
  if (lastEnded) *lastEnded = text.empty() || text.back() == '\n';
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, bool lastEnded) {
  std::string text;
  for (size_t i = 0; i < lines.size(); i++) {
    text += lines[i];
    if (i + 1 < lines.size() || lastEnded) text += '\n';
  }
  return text;
}

namespace {

bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// Where the name after a COPY of the line starts and how long it is; false
// when the line has none (a comment line, or the name on the next line).
bool CopyName(const std::string& line, size_t* start, size_t* length) {
  // Index 6 is column 7, the indicator area of fixed-format COBOL, where * or / marks a comment
  // line.
  if (line.size() > 6 && (line[6] == '*' || line[6] == '/')) return false;
  std::string upper(line);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  for (size_t at = upper.find("COPY"); at != std::string::npos; at = upper.find("COPY", at + 1)) {
    // A hyphen counts as part of a word, so the COPY in MY-COPY is passed over and the search goes
    // on.
    if (at > 0 && WordChar(upper[at - 1])) continue;
    size_t name = at + 4;
    if (name >= upper.size() || upper[name] != ' ') continue;
    while (name < upper.size() && upper[name] == ' ') name++;
    // A literal name: the characters between the quotes.
    if (name < upper.size() && (upper[name] == '"' || upper[name] == '\'')) name++;
    size_t end = name;
    while (end < upper.size() && WordChar(upper[end])) end++;
    if (end == name) continue;
    *start = name;
    *length = end - name;
    return true;
  }
  return false;
}

}  // namespace

std::string ApplyLineMutation(std::vector<std::string>& lines, LineMutation kind, LineMutationRandom& random) {
  if (lines.empty()) return "";
  const size_t n = lines.size();
  const size_t i = random.Below(n);
  const std::string at = std::to_string(i + 1);
  switch (kind) {
    case LineMutation::Drop:
      lines.erase(lines.begin() + static_cast<long>(i));
      return "drop " + at;
    case LineMutation::Double:
      lines.insert(lines.begin() + static_cast<long>(i), lines[i]);
      return "double " + at;
    case LineMutation::Swap: {
      // Half the time a line near by (within a statement or an entry),
      // else any line of the text.
      size_t j;
      if (random.Below(2) == 0) {
        // The window is cut off at both ends of the text: with n = 20 and i = 3 it runs from 0 to
        // 11, twelve choices. It includes i, so a swap may leave the text as it was and still be
        // reported.
        const size_t low = i >= 8 ? i - 8 : 0, high = std::min(n - 1, i + 8);
        j = low + random.Below(high - low + 1);
      } else {
        j = random.Below(n);
      }
      std::swap(lines[i], lines[j]);
      return "swap " + at + " " + std::to_string(j + 1);
    }
    case LineMutation::Cut: {
      // The + 1 allows the full length, which cuts nothing; column 0 empties the line but keeps it
      // in the count.
      const size_t column = random.Below(lines[i].size() + 1);
      lines[i].resize(column);
      return "cut " + at + " at " + std::to_string(column);
    }
    case LineMutation::MissingCopybook: {
      std::vector<size_t> copies;
      size_t start = 0, length = 0;
      for (size_t k = 0; k < n; k++)
        if (CopyName(lines[k], &start, &length)) copies.push_back(k);
      if (copies.empty()) return "";
      const size_t k = copies[random.Below(copies.size())];
      // The scan left start and length at the last match, so they are found again for the chosen
      // line.
      CopyName(lines[k], &start, &length);
      lines[k].replace(start, length, std::string(length, 'Z'));
      return "missing copybook " + std::to_string(k + 1);
    }
  }
  return "";
}

std::string MutateLines(const std::string& text, LineMutationRandom& random, int count, std::string* description) {
  bool lastEnded = true;
  std::vector<std::string> lines = SplitLines(text, &lastEnded);
  std::string done;
  for (int m = 0; m < count; m++) {
    auto kind = static_cast<LineMutation>(random.Below(5));
    std::string what = ApplyLineMutation(lines, kind, random);
    // Below(4) relies on MissingCopybook being last in the enum, which keeps it out of the second
    // draw.
    if (what.empty() && kind == LineMutation::MissingCopybook)
      what = ApplyLineMutation(lines, static_cast<LineMutation>(random.Below(4)), random);
    if (what.empty()) continue;
    if (!done.empty()) done += "; ";
    done += what;
  }
  if (description) *description = done;
  return JoinLines(lines, lastEnded);
}
