// Round trips through the parser and the source printer with no
// transformation in between ("gen-src", copybooks into files of their own
// under "gen-copy-dir"): every program whose parse has no message comes out
// byte for byte as it went in, and so does every copybook file written. On a
// fixture whose copybooks nest three deep, on a generated 10,000-line program,
// on the NIST COBOL-85 corpus (read in place), on the programs of nist85-more
// that the corpus tests read (with the messages their parse gives) and on the
// template round trip's fixtures of the communication, report and screen
// sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "qmk/expr_walk.h"
#include "qmk/process.h"
#include "tests/print/srcprint_run.h"
#include "tests/support/nist85_more.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = KELVO_SRCPRINT_DATA_DIR;
const std::string kCorpus = std::string(KELVO_CORPUS_DIR) + "/nist85";

class RoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path.empty());
    dir_ = scratch_.path;
  }

  // Parses and prints the file; the differences of the round trip, or the
  // parse messages when the parse is not clean (then nothing is compared).
  std::vector<std::string> Check(const std::string& path, const std::string& copylibDir, bool* clean = nullptr) {
    return CheckWith(path, {"-lang=ansi85", "-line-format=fixed", "-copylib-dir=" + copylibDir}, "", clean);
  }
  // The same with the parser options given; the parse counts as clean when
  // it gives the messages expected (with the file's name taken off).
  std::vector<std::string> CheckWith(const std::string& path, std::vector<std::string> options,
                                     const std::string& expected, bool* clean = nullptr) {
    QmkSrcPrintRun run;
    std::string errors;
    const std::string out = (dir_ / ("copy" + std::to_string(++runs_))).string();
    options.push_back("-gen-src");
    options.push_back("-gen-copy-dir=" + out);
    EXPECT_EQ(run.SetOptions(options, &errors), 0) << errors;
    run.Run(path.c_str());
    std::string messages;
    for (const std::string& m : run.parse.printed) messages += (messages.empty() ? "" : "\n") + m;
    const bool ok = WithoutFileName(messages, path) == expected && run.parse.tree;
    if (clean) *clean = ok;
    if (!ok) return run.parse.printed;
    return run.Differences(path.c_str());
  }
  std::string Write(const char* name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  QmkScratchDir scratch_;
  fs::path dir_;
  int runs_ = 0;
};

std::string Lines(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += t + "\n";
  return s;
}

TEST_F(RoundTrip, CopybooksNestedThreeDeep) {
  // NEST copies NEST1 in mid-program, NEST1 copies NEST2, NEST2 copies NEST3;
  // they hold a debugging line, a comma before a keyword, a continued
  // literal, comments, sequence numbers and columns 73-80 on every line.
  bool clean = false;
  EXPECT_EQ(Lines(Check(kData + "/NEST.cbl", kData, &clean)), "");
  EXPECT_TRUE(clean);
  // Each copybook file was written.
  for (const char* name : {"NEST1", "NEST2", "NEST3"}) EXPECT_TRUE(fs::exists(dir_ / "copy1" / name)) << name;
}

TEST_F(RoundTrip, DataEntriesAndCopybooksNestedThreeDeep) {
  // NESTDATA: clauses written out of their slot order, a comma before a
  // keyword, WORKING-STORAGE copybooks nesting three deep (NESTD1 to NESTD3,
  // with a continued literal and a debugging line), and NEST1 copied in the
  // procedure division.
  bool clean = false;
  EXPECT_EQ(Lines(Check(kData + "/NESTDATA.cbl", kData, &clean)), "");
  EXPECT_TRUE(clean);
  for (const char* name : {"NESTD1", "NESTD2", "NESTD3", "NEST1", "NEST2", "NEST3"})
    EXPECT_TRUE(fs::exists(dir_ / "copy1" / name)) << name;
}

TEST_F(RoundTrip, EachSourceFileIsReadOnce) {
  // The main file and its copybooks, each opened once by the print.
  QmkSrcPrintRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-lang=ansi85", "-line-format=fixed", "-copylib-dir=" + kData, "-gen-src",
                            "-gen-copy-dir=" + (dir_ / "out").string()},
                           &errors),
            0)
      << errors;
  ASSERT_EQ(run.Parse((kData + "/NEST.cbl").c_str()), 0);
  // The copybook innermost (NEST3, in NEST2) followed by text printed from
  // its template: the line that holds its COPY statement is ended with the
  // columns 73-80 of NEST2, read by NEST2's own reader.
  ASSERT_TRUE(QmkRegenerateAfterFirstCopybook(run.parse.tree));
  std::ostringstream trace;
  std::ostream* savedStream = QmkTraceStream;
  const int savedFlags = QmkSrcPrintTraceFlags;
  QmkTraceStream = &trace;
  QmkSrcPrintTraceFlags = 1;
  const int rc = run.Print();
  QmkTraceStream = savedStream;
  QmkSrcPrintTraceFlags = savedFlags;
  EXPECT_EQ(rc, 0);
  std::map<std::string, int> opens;
  std::istringstream lines(trace.str());
  const std::string open = "$SetPosn: OPEN FILE ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(open, 0) == 0) opens[fs::path(line.substr(open.size())).filename().string()]++;
  EXPECT_EQ(opens, (std::map<std::string, int>{{"NEST.cbl", 1}, {"NEST1", 1}, {"NEST2", 1}, {"NEST3", 1}}));
  EXPECT_EQ(QmkReadWholeFile((dir_ / "out" / "NEST2").string()), QmkReadWholeFile(kData + "/NEST2"));
}

TEST_F(RoundTrip, GeneratedProgramOf10000Lines) {
  Write("GENCOPY", QmkGeneratedCopybook());
  const std::string program = QmkGeneratedProgram(10000, "GENCOPY");
  EXPECT_GE(std::count(program.begin(), program.end(), '\n'), 10000);
  size_t copies = 0;
  for (size_t at = program.find("COPY GENCOPY."); at != std::string::npos; at = program.find("COPY GENCOPY.", at + 1))
    copies++;
  EXPECT_GE(copies, 10u);
  bool clean = false;
  EXPECT_EQ(Lines(Check(Write("GENPROG.cbl", program), dir_.string(), &clean)), "");
  EXPECT_TRUE(clean);
  EXPECT_EQ(QmkReadWholeFile((dir_ / "copy1" / "GENCOPY").string()), QmkGeneratedCopybook());
}

// The corpus programs, sorted; none when the corpus is absent.
std::vector<std::string> CorpusPrograms() {
  std::vector<std::string> programs;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kCorpus + "/programs", ec)) programs.push_back(e.path().string());
  std::sort(programs.begin(), programs.end());
  return programs;
}

// Differences of the corpus round trip that are accepted, each with the rule
// that explains it: {program file name, rule}. Expected to stay empty.
struct AllowedDifference {
  const char* program;
  const char* rule;
};
const std::vector<AllowedDifference> kAllowedDifferences = {};

TEST_F(RoundTrip, Nist85ProgramsThatParseWithoutMessages) {
  const std::vector<std::string> programs = CorpusPrograms();
  if (programs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  int compared = 0;
  for (const std::string& path : programs) {
    bool clean = false;
    const std::vector<std::string> diffs = Check(path, kCorpus + "/copybooks", &clean);
    if (!clean) continue;
    compared++;
    const std::string name = fs::path(path).filename().string();
    const bool allowed = std::any_of(kAllowedDifferences.begin(), kAllowedDifferences.end(),
                                     [&](const AllowedDifference& a) { return name == a.program; });
    if (!allowed) {
      EXPECT_EQ(Lines(diffs), "") << name;
    }
  }
  // The programs compared grow with the grammar.
  EXPECT_GT(compared, 0);
  RecordProperty("compared", compared);
}

// Read as kelvo reads them (ICobol, where many give syntax errors), every
// program of both folders comes back byte for byte too: the text the parse
// refused is copied where it stood.
TEST_F(RoundTrip, NistProgramsReadWithErrorsComeBackByteForByte) {
  int compared = 0, withErrors = 0;
  for (const char* folder : {"/nist85", "/nist85-more"}) {
    const std::string set = std::string(KELVO_CORPUS_DIR) + folder;
    std::vector<std::string> programs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(set + "/programs", ec)) programs.push_back(e.path().string());
    std::sort(programs.begin(), programs.end());
    for (const std::string& path : programs) {
      QmkSrcPrintRun run;
      std::string errors;
      const std::string out = (dir_ / ("copy" + std::to_string(++runs_))).string();
      ASSERT_EQ(run.SetOptions({"-line-format=fixed", "-copylib-dir=" + set + "/copybooks", "-gen-src",
                                "-gen-copy-dir=" + out},
                               &errors),
                0)
          << errors;
      run.Run(path.c_str());
      if (!run.parse.tree) continue;
      compared++;
      if (!run.parse.printed.empty()) withErrors++;
      EXPECT_EQ(Lines(run.Differences(path.c_str())), "") << path;
    }
  }
  if (compared == 0) GTEST_SKIP() << "corpus not found at " << KELVO_CORPUS_DIR;
  EXPECT_GT(withErrors, 0);
  RecordProperty("compared", compared);
}

// The words of a string.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream is(text);
  std::vector<std::string> words;
  for (std::string w; is >> w;) words.push_back(w);
  return words;
}

TEST_F(RoundTrip, Nist85MorePrograms) {
  // The programs of nist85-more that the corpus tests read, each with the
  // messages its parse gives.
  const std::string corpus = KELVO_CORPUS_DIR;
  const std::string dir = NistMoreDir(corpus);
  if (!fs::exists(dir)) GTEST_SKIP() << "corpus not found at " << dir;
  for (const NistMoreProgram& p : NistMorePrograms()) {
    bool clean = false;
    const std::string path = dir + "/programs/" + p.file;
    EXPECT_EQ(Lines(CheckWith(path, Words(NistMoreOptions(corpus)), p.messages, &clean)), "") << p.file;
    EXPECT_TRUE(clean) << p.file;
  }
}

TEST_F(RoundTrip, CommunicationReportAndScreenFixtures) {
  // The fixtures of the template round trip for the communication, report
  // and SCREEN sections, in kelvo's dialect.
  for (const char* name : {"communication.cbl", "report.cbl", "screen_section.cbl"}) {
    bool clean = false;
    const std::string path = std::string(KELVO_ROUNDTRIP_DATA) + "/" + name;
    const std::string copy = "-copylib-dir=" + std::string(KELVO_ROUNDTRIP_DATA) + "/copy";
    EXPECT_EQ(Lines(CheckWith(path, {"-line-format=fixed", copy}, "", &clean)), "") << name;
    EXPECT_TRUE(clean) << name;
  }
}

TEST_F(RoundTrip, CopyAndReplaceMarkersFixture) {
  // COPY and REPLACE where the tree has no slot of their own for them: behind
  // the PROGRAM-ID paragraph, in front of the configuration section's
  // header, as a paragraph's whole body, among the I-O-CONTROL clauses.
  bool clean = false;
  const std::string data = std::string(KELVO_ROUNDTRIP_DATA) + "/../markers";
  const std::string path = data + "/copy_markers.cbl";
  const std::string copy = "-copylib-dir=" + data + "/copy";
  EXPECT_EQ(Lines(CheckWith(path, {"-lang=ansi85", "-line-format=fixed", copy}, "", &clean)), "");
  EXPECT_TRUE(clean);
}

TEST_F(RoundTrip, ReplaceFixtures) {
  // REPLACE phrases whose text the tree does not hold as written: a to-text
  // that holds a sentence's period, an empty to-text, literals continued over
  // lines, pseudo-text of equal signs.
  const std::string data = std::string(KELVO_ROUNDTRIP_DATA) + "/../replace";
  for (const char* name : {"replace-period.cbl", "replace-empty.cbl", "replace-continued.cbl", "replace-equals.cbl"}) {
    bool clean = false;
    EXPECT_EQ(Lines(CheckWith(data + "/" + name, {"-lang=ansi85", "-line-format=fixed"}, "", &clean)), "") << name;
    EXPECT_TRUE(clean) << name;
  }
}

TEST_F(RoundTrip, FormFeedsAtTheEndsOfLinesStay) {
  // A form feed (a page break) that the lexer reads as a blank, behind the
  // last word of a line: before the identification area, at the end of a
  // short line, after blanks, after a separator comma, on a line of blanks.
  // Each comes out where it was, not as a blank or not at all.
  const std::string id(72, ' ');
  auto idArea = [&](const std::string& text, const char* tag) { return text + id.substr(text.size()) + tag; };
  const std::string head = "       IDENTIFICATION DIVISION.\n";
  const std::string tail = "       DATA DIVISION.\n       PROCEDURE DIVISION.\n           STOP RUN.\n";
  const std::vector<std::string> cases = {
      head + idArea("       PROGRAM-ID. P1.   \f", "AB000200") + "\n" + tail,
      head + "       PROGRAM-ID. P1.\f\n" + tail,
      head + "       PROGRAM-ID. P1.   \f  \n" + tail,
      "       IDENTIFICATION DIVISION.\f\n       PROGRAM-ID. P1.\n   \f   \n" + tail,
      head + "       PROGRAM-ID. P1.\n       DATA DIVISION.\n       PROCEDURE DIVISION.\n           DISPLAY \"A\",\f\n" +
          "               \"B\".\f\n" + idArea("           STOP RUN.\f", "AB000800") + "\n",
  };
  for (size_t i = 0; i < cases.size(); i++) {
    bool clean = false;
    const std::string path = Write(("FF" + std::to_string(i) + ".cbl").c_str(), cases[i]);
    EXPECT_EQ(Lines(CheckWith(path, {"-line-format=fixed"}, "", &clean)), "") << "case " << i;
    EXPECT_TRUE(clean) << "case " << i;
  }
}

// Text that the lexer or the grammar reads otherwise than most: each
// program comes out byte for byte, with the messages its parse gives.
TEST_F(RoundTrip, TextReadOtherwiseComesBackByteForByte) {
  const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. P1.\n";
  const std::string tail = "       PROCEDURE DIVISION.\n           STOP RUN.\n";
  const std::string environment = "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n";
  const std::string data = "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  A PIC 9(3)V99 VALUE 1,5.\n";
  struct Case {
    const char* name;
    const char* format;
    std::string text;
    std::string messages;
  } cases[] = {
      // DECIMAL-POINT IS COMMA in front of other clauses, and behind them:
      // the clauses in the order written, the paragraph's period in its place.
      {"decimal-point-first", "fixed",
       head + environment + "           DECIMAL-POINT IS COMMA\n           CURRENCY SIGN IS \"R\".\n" + data + tail, ""},
      {"decimal-point-between", "fixed",
       head + environment + "           PRINTER IS IMPRESSORA DECIMAL-POINT IS COMMA\n" +
           "           CLASS DIGITO IS \"0\" THRU \"9\".\n" + data + tail,
       ""},
      {"decimal-point-last", "fixed",
       head + environment + "           CURRENCY SIGN IS \"R\"\n           DECIMAL-POINT IS COMMA.\n" + data + tail, ""},
      // A "$" in the indicator column of a line the parse refuses: the line
      // as written, "$" included.
      {"dollar-directive", "fixed",
       head + "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n      $SET NOTRUNC\n" +
           "       01  A PIC 9.\n" + tail,
       "5:8: Warning: Unrecognized character '$' in indicator area.\n"
       "5:8: ERROR: syntax error. at token: keyword SET"},
      // The word EXEC ending an EXEC block of a subsystem that is not parsed.
      {"exec-exec", "fixed", head + "       PROCEDURE DIVISION.\n           EXEC EXEC  END-EXEC\n           STOP   RUN.\n",
       "3:8: Warning: DATA DIVISION header is missing"},
      {"exec-word-in-body", "fixed",
       head + "       PROCEDURE DIVISION.\n           EXEC HTML  <P>  EXEC\n             END-EXEC\n" +
           "           STOP RUN.\n",
       "3:8: Warning: DATA DIVISION header is missing"},
      // Blanks at the end of the last line, and a Ctrl-Z there that a line
      // feed follows.
      {"free-last-line-blanks", "free",
       "IDENTIFICATION DIVISION.\nPROGRAM-ID. P1.\nDATA DIVISION.\nPROCEDURE DIVISION.\n    STOP RUN.   \n", ""},
      {"var-last-line-blanks", "var", head + "       DATA DIVISION.\n" + tail.substr(0, tail.size() - 1) + "   \n", ""},
      {"last-line-ctrl-z", "fixed", head + "       DATA DIVISION.\n" + tail.substr(0, tail.size() - 1) + "  \x1a\n", ""},
  };
  for (const Case& c : cases) {
    bool clean = false;
    const std::string path = Write((std::string(c.name) + ".cbl").c_str(), c.text);
    EXPECT_EQ(Lines(CheckWith(path,
                              {"-lang=icobol", std::string("-line-format=") + c.format,
                               std::string("-gen-line-format=") + c.format},
                              c.messages, &clean)),
              "")
        << c.name;
    EXPECT_TRUE(clean) << c.name;
  }
}

// What the round trip changes on purpose (the README's list): carriage
// returns, a byte-order mark, a NUL byte (written as the blank the lexer
// reads), the Ctrl-Z bytes that end the file, the missing line feed of the
// last line. Every other byte comes back as it went in.
TEST_F(RoundTrip, BytesChangedOnPurpose) {
  const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. P1.\n       DATA DIVISION.\n";
  const std::string body = "       PROCEDURE DIVISION.\n           DISPLAY \"A B\".\n           STOP RUN.";
  auto crlf = [](std::string text) {
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
    return text;
  };
  struct Case {
    const char* name;
    std::string input;
    std::string output;
    std::string messages;
  } cases[] = {
      {"cr-lf", crlf(head + body + "\n"), head + body + "\n", ""},
      {"cr-in-a-line", head + "      *  a\rb\n" + body + "\n", head + "      *  ab\n" + body + "\n", ""},
      {"byte-order-mark", "\xef\xbb\xbf" + head + body + "\n", head + body + "\n", ""},
      {"nul", head + "       PROCEDURE DIVISION.\n           DISPLAY \"A" + std::string(1, '\0') + "B\".\n           STOP RUN.\n",
       head + body + "\n", "5:1: Warning: Line has 1 NULL (0x00) characters, we replace them with spaces"},
      {"ctrl-z-ending-the-file", head + body + "\n\x1a\x1a", head + body + "\n", ""},
      {"ctrl-z-ending-the-last-line", head + body + "\x1a", head + body + "\n", ""},
      {"no-last-line-feed", head + body, head + body + "\n", ""},
  };
  for (const Case& c : cases) {
    const std::string path = Write((std::string(c.name) + ".cbl").c_str(), c.input);
    QmkSrcPrintRun run;
    std::string errors;
    ASSERT_EQ(run.SetOptions({"-line-format=fixed", "-gen-src"}, &errors), 0) << errors;
    run.Run(path.c_str());
    std::string messages;
    for (const std::string& m : run.parse.printed) messages += (messages.empty() ? "" : "\n") + m;
    EXPECT_EQ(WithoutFileName(messages, path), c.messages) << c.name;
    EXPECT_EQ(run.printResult, 0) << c.name;
    EXPECT_EQ(QmkFirstDifference(c.output, run.output), "") << c.name;
  }
}

TEST_F(RoundTrip, SeparatorLinesAfterACommentLineStay) {
  // A line that holds only a separator comma or semicolon, right after a
  // comment line: it keeps its sequence number and its separators.
  const std::vector<std::string> body = {
      "       IDENTIFICATION DIVISION.", "       PROGRAM-ID. P1.", "       DATA DIVISION.",
      "       WORKING-STORAGE SECTION.", "       01  A PIC X.", "      * a comment line", "SEPARATORS",
      "       01  B PIC X.", "       PROCEDURE DIVISION.", "           MOVE A TO B", "      * another one",
      "SEPARATORS", "           STOP RUN."};
  for (const std::string separators : {";", ",", "; ;", "   ,   "}) {
    std::string text;
    for (size_t i = 0; i < body.size(); i++) {
      std::string line = body[i] == "SEPARATORS" ? std::string(40, ' ') + separators : body[i];
      char number[7];
      std::snprintf(number, sizeof number, "%06zu", (i + 1) * 100);
      line = number + line.substr(6);
      text += line + std::string(72 - line.size(), ' ') + "AB" + std::string(number) + "\n";
    }
    bool clean = false;
    const std::string path = Write("SEPS.cbl", text);
    EXPECT_EQ(Lines(CheckWith(path, {"-line-format=fixed"}, "", &clean)), "") << "'" << separators << "'";
    EXPECT_TRUE(clean) << "'" << separators << "'";
  }
}

TEST_F(RoundTrip, SortKeyPhrasesWithoutKeyNames) {
  // ON ASCENDING or DESCENDING with no name after it, which the grammar
  // takes: the phrase comes out as written, with no message of the print.
  bool clean = false;
  const std::string path = std::string(KELVO_ROUNDTRIP_DATA) + "/sort_keys.cbl";
  EXPECT_EQ(Lines(CheckWith(path, {"-line-format=fixed"}, "", &clean)), "");
  EXPECT_TRUE(clean);
}

TEST_F(RoundTrip, CopyAnywhereFixture) {
  // COPY and REPLACE where the grammar has no place of its own for them:
  // copybooks holding half a statement, the rest of one, a subscript, an
  // operand of a condition or an expression, a clause of a SELECT entry, the
  // count of an OCCURS, the parameter of the procedure division's USING.
  bool clean = false;
  const std::string data = std::string(KELVO_ROUNDTRIP_DATA) + "/../markers";
  const std::string copy = "-copylib-dir=" + data + "/copy";
  EXPECT_EQ(Lines(CheckWith(data + "/copyany-markers.cbl", {"-lang=ansi85", "-line-format=fixed", copy}, "", &clean)),
            "");
  EXPECT_TRUE(clean);
  // With the copybooks inline: the statements are left out and each
  // copybook's text comes once, in a program that reads again as cleanly.
  QmkSrcPrintRun expanded;
  std::string errors;
  ASSERT_EQ(expanded.SetOptions({"-lang=ansi85", "-line-format=fixed", copy, "-gen-src"}, &errors), 0) << errors;
  expanded.Run((data + "/copyany-markers.cbl").c_str());
  EXPECT_EQ(expanded.parse.printed.size(), 0u);
  EXPECT_EQ(expanded.printMessages.size(), 0u);
  EXPECT_EQ(expanded.output.find("COPY "), std::string::npos) << expanded.output;
  for (const char* text : {"MOVE WS-A\n", "THE REST OF A MOVE STATEMENT", "\"HELLO\"", "ASSIGN TO \"CAFILE\""}) {
    const size_t at = expanded.output.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(expanded.output.find(text, at + 1), std::string::npos) << text;
  }
  EXPECT_EQ(Lines(CheckWith(Write("EXPANDED.cbl", expanded.output), {"-lang=ansi85", "-line-format=fixed"}, "", &clean)),
            "");
  EXPECT_TRUE(clean);
}

TEST_F(RoundTrip, CicsFixtures) {
  // The CICS commands with EXEC SQL beside them, and commands, options and
  // other text that do not parse, kept as written.
  const std::string data = KELVO_ROUNDTRIP_DATA;
  const struct {
    std::string path;
    const char* messages;
  } fixtures[] = {
      {data + "/cics_forms.cbl", ""},
      {data + "/messages/cics_unknown.cbl", "11:22: ERROR: syntax error. at token: user-word INQUIRE"},
      // Refused options, a reference modification in an option, blocks of
      // another subsystem, text that error recovery skipped.
      {data + "/messages/cics_refused.cbl",
       "13:51: ERROR: Option CS_CL_INTO can not be used in CICS statement CS_STMT_WRITEQ_TS. Option ignored.\n"
       "14:40: ERROR: Option CS_CL_INTO can not be used in CICS statement CS_STMT_SEND_TEXT. Option ignored.\n"
       "18:24: ERROR: Clause Transid is set more than once. Ignoring second instance.\n"
       "21:35: ERROR: syntax error. at token: user-word ROLLBACK"},
      {data + "/cics_refmod_national.cbl", ""},
      {data + "/exec_other_subsystem.cbl", ""},
      {data + "/messages/error_layout.cbl",
       "16:28: ERROR: syntax error. at token: user-word INQUIRE\n22:34: ERROR: syntax error. at token: ("},
  };
  for (const auto& f : fixtures) {
    bool clean = false;
    EXPECT_EQ(Lines(CheckWith(f.path, {"-line-format=fixed"}, f.messages, &clean)), "") << f.path;
    EXPECT_TRUE(clean) << f.path;
  }
}

// The program's text up to its PROCEDURE DIVISION header, with one paragraph
// of STOP RUN behind it (the identification area of the first line on both
// lines); empty when there is no such header ending its line with a period.
std::string DeclarationsOnly(const std::string& text) {
  std::string out;
  std::string id;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (start == 0 && line.size() > 72) id = line.substr(72);
    out += line + "\n";
    start = end + 1;
    const std::string area = line.size() > 7 ? line.substr(7, 65) : "";
    const bool comment = line.size() > 6 && (line[6] == '*' || line[6] == '/');
    if (!comment && area.find("PROCEDURE DIVISION") != std::string::npos) {
      const size_t last = area.find_last_not_of(' ');
      if (area[last] != '.') return "";
      std::string para = "999900 END-OF-DECLARATIONS.";
      std::string stop = "999910     STOP RUN.";
      para.resize(72, ' ');
      stop.resize(72, ' ');
      return out + para + id + "\n" + stop + id + "\n";
    }
  }
  return "";
}

TEST_F(RoundTrip, Nist85DeclarationsThatParseWithoutMessages) {
  // Every program cut after its PROCEDURE DIVISION header: the
  // identification, environment and data divisions with their copybooks.
  const std::vector<std::string> programs = CorpusPrograms();
  if (programs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  int compared = 0;
  for (const std::string& path : programs) {
    const std::string name = fs::path(path).filename().string();
    const std::string text = DeclarationsOnly(QmkReadWholeFile(path));
    if (text.empty()) continue;
    bool clean = false;
    const std::vector<std::string> diffs = Check(Write(name.c_str(), text), kCorpus + "/copybooks", &clean);
    if (!clean) continue;
    compared++;
    EXPECT_EQ(Lines(diffs), "") << name;
  }
  EXPECT_GT(compared, 0);
  RecordProperty("compared", compared);
}

// Marks every third statement-level node (statements, entries, headers) as
// changed: the node alone, or with its whole subtree.
int ResetEveryThirdStatement(QmkExpr* node, void* context) {
  int* seen = static_cast<int*>(context);
  if (QmkOperIsStatementLevel(node->Oper()) && ++*seen % 3 == 0) node->SetOriginState(0);
  return QMK_WALK_CONTINUE;
}
int ResetEveryThirdStatementSubtree(QmkExpr* node, void* context) {
  int* seen = static_cast<int*>(context);
  if (!QmkOperIsStatementLevel(node->Oper()) || ++*seen % 3 != 0) return QMK_WALK_CONTINUE;
  ResetFromSrcWalker(node);
  return QMK_WALK_SKIP;
}

// Programs whose mixed print does not parse again, each with the rule that
// explains it: {program file name, rule}.
const std::vector<AllowedDifference> kAllowedReparseFailures = {};

TEST_F(RoundTrip, Nist85ProgramsWithEveryThirdStatementChanged) {
  // Changed nodes printed from their templates among copied ones (their
  // slots and children still from the source, or built anew with them):
  // every print succeeds without an error (text pushed beyond the right
  // margin is a warning), and what it writes parses again without a message.
  const std::vector<std::string> programs = CorpusPrograms();
  if (programs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  struct Mode {
    const char* name;
    int (*reset)(QmkExpr*, void*);
    const std::vector<AllowedDifference>* allowed;
  };
  const std::vector<AllowedDifference> none;
  const Mode modes[] = {{"node", ResetEveryThirdStatement, &kAllowedReparseFailures},
                        {"subtree", ResetEveryThirdStatementSubtree, &none}};
  for (const Mode& mode : modes) {
    int printed = 0;
    for (const std::string& path : programs) {
      QmkSrcPrintRun run;
      std::string errors;
      ASSERT_EQ(run.SetOptions({"-lang=ansi85", "-line-format=fixed", "-copylib-dir=" + kCorpus + "/copybooks", "-gen-src"},
                               &errors),
                0)
          << errors;
      run.Parse(path.c_str());
      if (!run.parse.printed.empty() || !run.parse.tree) continue;
      int seen = 0;
      WalkTheTree(run.parse.tree, &seen, mode.reset);
      const std::string name = fs::path(path).filename().string();
      EXPECT_EQ(run.Print(), 0) << mode.name << " " << name;
      for (const std::string& m : run.printMessages)
        EXPECT_NE(m.find("Warning: Out line "), std::string::npos) << mode.name << " " << name << ": " << m;
      printed++;
      const bool allowed = std::any_of(mode.allowed->begin(), mode.allowed->end(),
                                       [&](const AllowedDifference& a) { return name == a.program; });
      if (allowed) continue;
      QmkSrcPrintRun again;
      ASSERT_EQ(again.SetOptions({"-lang=ansi85", "-line-format=fixed"}, &errors), 0) << errors;
      again.Parse(Write(name.c_str(), run.output).c_str());
      EXPECT_EQ(Lines(again.parse.printed), "") << mode.name << " " << name;
    }
    EXPECT_GT(printed, 0) << mode.name;
  }
}

}  // namespace
