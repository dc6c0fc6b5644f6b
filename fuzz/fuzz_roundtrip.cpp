// The print round trip: a program in the fixed format that parses without a
// message is printed from the templates and parsed again, which must give no
// message and the same tree; printed by the source printer it must come out
// as it was read.
#include "fuzz/fuzz_support.h"
#include "tests/print/roundtrip.h"
#include "tests/print/srcprint_run.h"

namespace {

std::string Words(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += w + " ";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzWriteFile("program.cbl", data, size);
  const RoundTripResult r = RoundTrip(file, Words(FuzzParseOptions("fixed")), FuzzScratchDir() + "/printed", "");
  if (r.firstResult != 0 || !r.firstMessages.empty()) return 0;
  if (r.printResult != 0) FuzzFail("template print failed (" + std::to_string(r.printResult) + "): " + r.printMessages);
  if (r.secondResult != 0 || !r.secondMessages.empty())
    FuzzFail("the printed program does not parse cleanly:\n" + r.secondMessages);
  if (!r.difference.empty()) FuzzFail("the printed program parses to another tree: " + r.difference);

  if (!FuzzCopiesExactly(data, size)) return 0;
  QmkSrcPrintRun run;
  std::vector<std::string> options = FuzzParseOptions("fixed");
  options.push_back("-gen-src");
  std::string errors;
  if (run.SetOptions(options, &errors)) FuzzFail("options: " + errors);
  run.Run(file.c_str());
  for (const std::string& d : run.Differences(file.c_str())) FuzzFail("source print: " + d);
  return 0;
}
