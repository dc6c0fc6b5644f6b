// Reading converted programs again as Fujitsu COBOL with the parse test tool
// (parsedump -lang=fsc -line-format=fixed): its messages, file by file, and
// the test that tells the messages of the three words that the Fujitsu word
// table lacks from all others.
//
// Converted code uses RETURNING (CALL ... RETURNING), ADDRESS (SET ADDRESS OF)
// and SWITCH-0 to SWITCH-7, which the fsc word table does not reserve; a
// program holding them reads with messages. Such a message is accepted only
// when it stands on a line that holds one of these words, or names as not
// defined a name written on such a line (a mnemonic or condition name of a
// SWITCH-n entry that the parse could not take). A switch name that the
// conversion leaves as written, with a warning (SWITCH "G"), counts as such a
// word too: Fujitsu COBOL has no such switch.
#pragma once

#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo_test {

// The options of the parse.
inline std::vector<std::string> FscReparseOptions() {
  // No tree dump: the focus names no operation.
  return {"-lang=fsc", "-line-format=fixed", "-focus=NO_TREE"};
}

// The message lines of a parsedump run over several files, one list per file
// in the order given (a file's messages come before its "result" line).
inline std::vector<std::vector<std::string>> ParseDumpMessages(const std::string& out) {
  std::vector<std::vector<std::string>> files(1);
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("result ", 0) == 0) {
      files.emplace_back();
    } else if (line != "-") {
      files.back().push_back(line);
    }
  }
  files.pop_back();
  return files;
}

// The lines of a text.
inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether the line holds one of the words the fsc table lacks.
inline bool HoldsFscGapWord(const std::string& line) {
  static const std::regex words(
      "(^|[^A-Z0-9-])((RETURNING|ADDRESS +OF|SWITCH-[0-7])($|[^A-Z0-9-])|SWITCH +[\"'])");
  return std::regex_search(line, words);
}

// Empty when the message (as parsedump prints it: "file:line:column: ...")
// comes from the words the fsc table lacks in the program text; otherwise the
// reason it does not.
inline std::string FscGapProblem(const std::string& program, const std::string& message) {
  static const std::regex located("^[^:]*:([0-9]+):[0-9]+: (.*)$");
  static const std::regex undefined("Object named '([^']*)' is not defined.*");
  std::smatch m;
  if (!std::regex_match(message, m, located)) return "no position: " + message;
  const std::vector<std::string> lines = TextLines(program);
  const size_t line = std::stoul(m[1].str());
  if (line >= 1 && line <= lines.size() && HoldsFscGapWord(lines[line - 1])) return "";
  const std::string text = m[2].str();
  std::smatch u;
  if (std::regex_search(text, u, undefined)) {
    const std::regex name("(^|[^A-Z0-9-])" + u[1].str() + "($|[^A-Z0-9-])");
    for (const std::string& l : lines)
      if (HoldsFscGapWord(l) && std::regex_search(l, name)) return "";
  }
  return "not from RETURNING, ADDRESS OF or SWITCH-n: " + message;
}

}  // namespace kelvo_test
