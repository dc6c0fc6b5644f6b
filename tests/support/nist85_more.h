// The programs of the corpus folder nist85-more that the corpus tests read
// (parse, print from the templates and parse again, print from the source),
// each with the messages its parse gives with the folder's options. One list
// for all of them: widening it widens every such test.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

struct NistMoreProgram {
  const char* file;      // under programs/
  const char* messages;  // "line:col: Kind: text" lines, positions in the program itself
};

// Every program of the folder (none when the corpus is absent), in name
// order. All parse without a message but those listed here: words that the
// ANSI-85 table does not reserve (FILE-ID, CONSOLE, C01) and SM207A's
// libraries, whose environment variables are not set.
inline const std::vector<NistMoreProgram>& NistMorePrograms() {
  static const std::vector<NistMoreProgram> programs = [] {
    // Each copybook not found is followed by the line that says where it was
    // looked for: the folder's copybooks.
    static const std::string searched = "'ALTLB' was looked for in the directory '" + std::string(KELVO_CORPUS_DIR) +
                                        "/nist85-more/copybooks' (-copylib-dir) with the suffix '.cpy' "
                                        "(-copylib-sfx) and with none, each also tried in lower case";
    static const std::string sm207a =
        "321:12: Warning: Environment variable 'ALTLIB1' is not defined, so library name is ignored\n"
        "320:17: Warning: Cannot find/open file 'ALTLB' in directories on Copylib path\n"
        "320:17: " + searched + "\n"
        "340:12: Warning: Environment variable 'ALTLIB2' is not defined, so library name is ignored\n"
        "339:17: Warning: Cannot find/open file 'ALTLB' in directories on Copylib path\n"
        "339:17: " + searched;
    static const NistMoreProgram withMessages[] = {
        {"IX302M.cbl", "40:12: ERROR: Object named 'FILE-ID' is not defined (1 error per name)"},
        {"NC204M.cbl",
         "41:12: ERROR: syntax error. at token: user-word CONSOLE\n"
         "513:35: ERROR: Object named 'DISPLAY-OUTPUT-DEVICE' is not defined (1 error per name)\n"
         "829:36: ERROR: Object named 'ACCEPT-INPUT-DEVICE' is not defined (1 error per name)"},
        {"NC220M.cbl",
         "36:12: ERROR: syntax error. at token: user-word CONSOLE\n"
         "392:31: ERROR: Object named 'DISPLAY-OUTPUT-DEVICE' is not defined (1 error per name)"},
        {"RW301M.cbl", "33:12: ERROR: Object named 'FILE-ID' is not defined (1 error per name)"},
        {"SM207A.cbl", sm207a.c_str()},
        {"SQ207M.cbl",
         "36:12: ERROR: syntax error. at token: user-word C01\n"
         "374:21: ERROR: Object named 'MNEMONIC-NAME' is not defined (1 error per name)"},
        {"SQ302M.cbl", "38:12: ERROR: Object named 'FILE-ID' is not defined (1 error per name)"},
    };
    static std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::string(KELVO_CORPUS_DIR) + "/nist85-more/programs", ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<NistMoreProgram> out;
    for (const std::string& name : names) {
      const char* messages = "";
      for (const NistMoreProgram& p : withMessages)
        if (name == p.file) messages = p.messages;
      out.push_back({name.c_str(), messages});
    }
    return out;
  }();
  return programs;
}

// Programs that parse cleanly but whose template print does not yet read
// back as the print tests require; each such test leaves them out: text past
// the right margin (NC220M, SM201A) and C01 printed where cobc takes no
// mnemonic (SQ207M). The source printer writes every program back.
inline bool NistMoreTemplatePrintGap(const std::string& file) {
  return file == "NC220M.cbl" || file == "SM201A.cbl" || file == "SQ207M.cbl";
}

// The folder and the parser options its programs are read with.
inline std::string NistMoreDir(const std::string& corpus) { return corpus + "/nist85-more"; }
inline std::string NistMoreOptions(const std::string& corpus) {
  return "-lang=ansi85 -line-format=fixed -copylib-dir=" + NistMoreDir(corpus) + "/copybooks";
}

// A message text with the directory named by the line behind a copybook not
// found written as COPYBOOKS: a round trip reads the copybooks it wrote from a
// directory of its own.
inline std::string WithoutCopybookDirectory(std::string text) {
  const std::string searched = "' was looked for in the directory '";
  const size_t at = text.find(searched);
  if (at == std::string::npos) return text;
  const size_t from = at + searched.size();
  const size_t to = text.find('\'', from);
  if (to != std::string::npos) text.replace(from, to - from, "COPYBOOKS");
  return text;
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
