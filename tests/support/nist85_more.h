// The programs of the corpus folder nist85-more that the corpus tests read
// (parse, print from the templates and parse again, print from the source),
// each with the messages its parse gives with the folder's options. One list
// for all of them: widening it widens every such test.
#pragma once

#include <string>
#include <vector>

struct NistMoreProgram {
  const char* file;      // under programs/
  const char* messages;  // "line:col: Kind: text" lines, positions in the program itself
};

inline const std::vector<NistMoreProgram>& NistMorePrograms() {
  static const std::vector<NistMoreProgram> programs = {
      {"CM103M.cbl", ""},
      {"CM105M.cbl", ""},
      {"CM202M.cbl", ""},
      {"CM303M.cbl", ""},
      {"RW104A.cbl", ""},
      // FILE-ID in VALUE OF is no reserved word of ANSI-85.
      {"RW301M.cbl", "33:12: ERROR: Object named 'FILE-ID' is not defined (1 error per name)"},
  };
  return programs;
}

// The folder and the parser options its programs are read with.
inline std::string NistMoreDir(const std::string& corpus) { return corpus + "/nist85-more"; }
inline std::string NistMoreOptions(const std::string& corpus) {
  return "-lang=ansi85 -line-format=fixed -copylib-dir=" + NistMoreDir(corpus) + "/copybooks";
}

// Messages as printed ("path:line:col: ..." lines) with the path of the
// program taken off, so that they read as in the list above.
inline std::string WithoutFileName(const std::string& messages, const std::string& path) {
  std::string out;
  const std::string prefix = path + ":";
  for (size_t at = 0; at < messages.size();) {
    size_t end = messages.find('\n', at);
    if (end == std::string::npos) end = messages.size();
    std::string line = messages.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) line = line.substr(prefix.size());
    out += (out.empty() ? "" : "\n") + line;
    at = end + 1;
  }
  return out;
}
