// The lexer: the bytes are a source file, read in each line format through
// the token layer (COPY, REPLACE and the preprocessor included). Nothing may
// crash or reach undefined behaviour; what the lexer says is not checked.
#include "fuzz/fuzz_support.h"
#include "tests/parser/parsedump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzWriteFile("source.cbl", data, size);
  for (const char* format : {"fixed", "free", "fsc-free", "var"}) {
    QmkParseRun run;
    std::string errors;
    if (run.SetOptions(FuzzParseOptions(format), &errors)) FuzzFail("options: " + errors);
    run.parser.debugTokenScanOnly = 1;
    run.Parse(file.c_str(), false);
  }
  return 0;
}
