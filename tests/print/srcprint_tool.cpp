// srcprint_tool: parses COBOL files and prints them back with the printer
// options given (no transformation), as the converter would write them.
// Test-only.
//
//   srcprint_tool [parser and printer options] [-o=FILE] [-compare] FILE...
//
// The output goes to FILE (-o, one input file only) or to the standard
// output; messages of the parse and the print go to the standard error.
// -compare writes nothing but checks the round trip instead: the output
// must equal the input byte for byte and every copybook file written under
// -gen-copy-dir its original; each difference is reported.
// Exit code: the highest parse result, 4 for a failed print or a round trip
// that does not hold, or the option error.
#include <fstream>
#include <iostream>

#include "tests/print/srcprint_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> words;
  std::vector<std::string> files;
  std::string outFile;
  bool compare = false;
  for (int i = 1; i < argc; i++) {
    const std::string w = argv[i];
    if (w.rfind("-o=", 0) == 0)
      outFile = w.substr(3);
    else if (w == "-compare")
      compare = true;
    else if (!w.empty() && w[0] == '-')
      words.push_back(w);
    else
      files.push_back(w);
  }
  if (files.empty() || (!outFile.empty() && files.size() > 1)) {
    std::cerr << "srcprint_tool: give one or more input files (-o= takes one)\n";
    return 21;
  }
  int rc = 0;
  for (const std::string& file : files) {
    QmkSrcPrintRun run;
    std::string errors;
    if (int r = run.SetOptions(words, &errors)) {
      std::cerr << errors;
      return r;
    }
    const int result = run.Run(file.c_str());
    for (const std::string& m : run.parse.printed) std::cerr << m << '\n';
    for (const std::string& m : run.printMessages) std::cerr << m << '\n';
    if (result > rc) rc = result;
    if (run.printResult != 0) {
      std::cerr << file << ": print result " << run.printResult << '\n';
      rc = 4;
      continue;
    }
    if (compare) {
      const std::vector<std::string> diffs = run.Differences(file.c_str());
      for (const std::string& d : diffs) std::cerr << file << ": " << d << '\n';
      if (!diffs.empty()) rc = 4;
    } else if (!outFile.empty()) {
      std::ofstream out(outFile, std::ios::binary);
      out << run.output;
    } else {
      std::cout << run.output;
    }
  }
  return rc;
}
