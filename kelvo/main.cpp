// The kelvo command: the tool object with the COBOL parser.
#include "kelvo/kelvo_main.h"
#include "qmk/parser/parser_impl.h"

namespace {
QmkParserImpl theParser;
}  // namespace

QmkTool QmkTheTool(theParser);

int main(int argc, char** argv) {
  QmkTheTool.canParseSql = QmkCanParseSql;
  QmkTheTool.canParseCics = QmkCanParseCics;
  QmkTheTool.canParseDialects = QmkParserCanParseDialects;
  KelvoMain(QmkTheTool, argc, argv);
}
