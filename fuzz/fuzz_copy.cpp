// COPY and REPLACE: the bytes are a program in the fixed format that may copy
// the copybooks of a small set written at start-up (nested, with a REPLACING
// tag, empty, cut off at the end of the file, an EXEC SQL INCLUDE target). It
// is parsed and printed by the source printer with the copybooks in files of
// their own and from the templates with them inline; a program that parses
// without a message comes out of the source printer as it was read, each
// copybook file as its copybook.
#include "fuzz/fuzz_support.h"
#include "tests/print/srcprint_run.h"

namespace {

struct Copybook {
  const char* name;
  const char* text;
};

const Copybook kCopybooks[] = {
    {"CB1.cpy", "       01  CB1-REC.\n           05  CB1-A  PIC X(4).\n           05  CB1-B  PIC 9(4) VALUE 12.\n"},
    {"CB2.cpy", "           MOVE CB1-A TO CB1-A\n           ADD 1 TO CB1-B.\n"},
    {"CB3.cpy", "       COPY CB1.\n       01  CB3-X  PIC X.\n"},
    {"CB4.cpy", "           DISPLAY :TAG: 'X'\n           MOVE :TAG: TO :TAG:.\n"},
    {"CB5.cpy", ""},
    {"CB6.cpy", "           MOVE 'AB"},
    {"SQLCA.cpy", "       01  SQLCA.\n           05  SQLCODE  PIC S9(9) COMP.\n"},
    {"CB7.cpy", "      * a comment line\n       COPY CB2.\n"},
};

std::string gBooks;
std::string gOut;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gBooks = FuzzScratchDir() + "/books";
  gOut = FuzzScratchDir() + "/out";
  for (const Copybook& c : kCopybooks) FuzzWriteFile(std::string("books/") + c.name, c.text);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzWriteFile("program.cbl", data, size);
  std::vector<std::string> options = FuzzParseOptions("fixed", gBooks);
  options.insert(options.end(), {"-gen-src", "-gen-copy-dir=" + gOut});
  QmkSrcPrintRun source;
  std::string errors;
  if (source.SetOptions(options, &errors)) FuzzFail("options: " + errors);
  const int result = source.Run(file.c_str());
  if (result == 0 && source.parse.printed.empty() && FuzzCopiesExactly(data, size))
    for (const std::string& d : source.Differences(file.c_str())) FuzzFail("source print: " + d);

  QmkSrcPrintRun templates;
  if (templates.SetOptions(FuzzParseOptions("fixed", gBooks), &errors)) FuzzFail("options: " + errors);
  templates.Run(file.c_str());
  return 0;
}
