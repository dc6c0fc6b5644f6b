// The parser: the bytes are a program in the fixed format, parsed as kelvo
// parses it, with its messages formatted as kelvo prints them. Nothing may
// crash or reach undefined behaviour, and a message is never empty.
#include "fuzz/fuzz_support.h"
#include "tests/parser/parsedump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzWriteFile("program.cbl", data, size);
  QmkParseRun run;
  std::string errors;
  if (run.SetOptions(FuzzParseOptions("fixed"), &errors)) FuzzFail("options: " + errors);
  run.Parse(file.c_str(), false);
  for (const std::string& message : run.printed)
    if (message.empty()) FuzzFail("an empty message");
  return 0;
}
