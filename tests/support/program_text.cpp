/*
 * Brings COBOL text into forms that can be compared without regard to parts of its layout. One
 * function filters and normalises a template print line by line, the other cuts preprocessed text
 * into words. They share no state, and both split their input with getline, so a missing final
 * line end changes neither result.
 */
#include "tests/support/program_text.h"

#include <sstream>

std::string QmkProgramText(const std::string& templatePrint) {
  std::string out;
  std::istringstream lines(templatePrint);
  for (std::string line; std::getline(lines, line);) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (line.find("* === Enter copylib ") != std::string::npos || line.find("* === Exit copylib ") != std::string::npos)
      continue;
    // The fixed formats know a debugging line by its upper-case "D" only.
    if (line[first] == 'd') line[first] = 'D';
    // Blanks before the star stay and those behind it go: "  *   NOTE" becomes "  *NOTE".
    if (line[first] == '*') {
      const size_t text = line.find_first_not_of(' ', first + 1);
      line = line.substr(0, first + 1) + (text == std::string::npos ? "" : line.substr(text));
    }
    out += line + "\n";
  }
  return out;
}

std::vector<std::string> QmkProgramWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == '#') continue;
    for (size_t i = 0; i < line.size();) {
      const char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        i++;
        continue;
      }
      size_t j = i + 1;
      if (c == '"' || c == '\'') {
        for (; j < line.size(); j++) {
          if (line[j] != c) continue;
          // A doubled quote does not close the literal: in "a""b" the scan steps over both middle
          // quotes and ends behind the last one.
          if (j + 1 < line.size() && line[j + 1] == c) {
            j++;
            continue;
          }
          j++;
          break;
        }
      } else {
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') j++;
      }
      // A period, comma or semicolon that ends a word is a separator of its own.
      size_t end = j;
      while (end > i + 1 && (line[end - 1] == '.' || line[end - 1] == ',' || line[end - 1] == ';')) end--;
      // At least one character stays in the word, so "A.," gives three words and a lone period
      // gives one.
      words.push_back(line.substr(i, end - i));
      for (size_t k = end; k < j; k++) words.push_back(line.substr(k, 1));
      i = j;
    }
  }
  return words;
}
