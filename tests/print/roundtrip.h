// Round trip through the print templates: a COBOL file is parsed, printed
// with the default printer options (templates, fixed format), and the printed
// text parsed again; the two trees must agree in operations, leaf images and
// structure. Positions, comments, layout and computed slots are not
// compared; with copybooks inline, neither are the copybook boundary nodes.
#pragma once

#include <string>
#include <vector>

struct RoundTripResult {
  int firstResult = 0;         // result of the first parse
  std::string firstMessages;   // its messages, one per line
  int copybooks = 0;           // inlined copybooks of the first tree
  int printResult = 0;         // result of the print
  std::string printMessages;   // messages of the print
  std::string printedFile;     // the printed main file
  std::vector<std::string> printedFiles;  // it and every copybook file written
  int secondResult = 0;
  std::string secondMessages;
  std::string difference;      // "" when the trees agree, else the first difference
};

// Parses file with the parser options in options (words as on the command
// line), prints it into outDir (copybooks inline, or with copyDir set in
// files of their own under copyDir, read back from there) and parses the
// printed file again. The second parse uses the same options; with copyDir
// its copybook directory is copyDir.
RoundTripResult RoundTrip(const std::string& file, const std::string& options, const std::string& outDir,
                          const std::string& copyDir);
