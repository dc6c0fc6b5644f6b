// kelvo_small_stack: the kelvo command whose files are converted on a stack
// of the size that the environment variable KELVO_TEST_STACK gives (bytes),
// for the test of a fault on that stack; kelvo's own holds the deepest tree
// the parser builds.
#include <cstdlib>

#include "kelvo/kelvo_main.h"
#include "qmk/parser/parser_impl.h"

namespace {
QmkParserImpl theParser;
}  // namespace

QmkTool QmkTheTool(theParser);

int main(int argc, char** argv) {
  if (const char* bytes = std::getenv("KELVO_TEST_STACK")) QmkTheTool.stackBytes = std::strtoull(bytes, nullptr, 10);
  QmkTheTool.canParseSql = QmkCanParseSql;
  QmkTheTool.canParseCics = QmkCanParseCics;
  QmkTheTool.canParseDialects = QmkParserCanParseDialects;
  KelvoMain(QmkTheTool, argc, argv);
}
