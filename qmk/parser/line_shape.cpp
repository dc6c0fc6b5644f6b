#include "qmk/parser/line_shape.h"

#include <fstream>
#include <string>

#include "qmk/process.h"

namespace {

constexpr int kLinesLooked = 10;
// Fewer lines than this say nothing of a shape.
constexpr int kLinesNeeded = 3;

// The line's first seven columns, tabs expanded.
std::string FirstColumns(const std::string& line) {
  std::string columns;
  for (size_t i = 0; i < line.size() && columns.size() < 7; i++) {
    if (line[i] != '\t') {
      columns += line[i];
      continue;
    }
    do columns += ' ';
    while (columns.size() % 8 != 0);
  }
  return columns;
}

bool Indicator(char c) { return c == ' ' || c == '*' || c == '/' || c == '-' || c == 'D' || c == 'd'; }

// Columns 1-6 digits or blanks, column 7 an indicator.
bool FixedShape(const std::string& columns) {
  for (size_t i = 0; i < 6 && i < columns.size(); i++)
    if (columns[i] != ' ' && (columns[i] < '0' || columns[i] > '9')) return false;
  return columns.size() < 7 || Indicator(columns[6]);
}

// Text where the indicator would stand, or a short line of text: a sequence
// area of letters with a blank indicator is neither shape.
bool FreeShape(const std::string& columns) {
  if (columns.size() >= 7) return !Indicator(columns[6]);
  for (char c : columns)
    if (c != ' ' && (c < '0' || c > '9')) return true;
  return false;
}

}  // namespace

QmkLineShape QmkGuessLineShape(std::istream& in) {
  std::string line;
  int looked = 0, fixed = 0, free = 0;
  for (bool first = true; looked < kLinesLooked && std::getline(in, line); first = false) {
    if (first) line.erase(0, QmkByteOrderMarkLength(line));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty()) continue;
    looked++;
    const std::string columns = FirstColumns(line);
    if (FixedShape(columns)) fixed++;
    if (FreeShape(columns)) free++;
  }
  if (looked < kLinesNeeded) return QmkLineShape::Unknown;
  if (2 * fixed > looked) return QmkLineShape::Fixed;
  if (2 * free > looked) return QmkLineShape::Free;
  return QmkLineShape::Unknown;
}

QmkLineShape QmkGuessLineShape(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return QmkLineShape::Unknown;
  return QmkGuessLineShape(in);
}
