// kelvo_every_walk: the kelvo command with every transformation walked over
// every tree, also the trees that hold none of the operations it can match.
// The fixture and corpus tests compare its runs with kelvo's: a difference
// shows a transformation whose listed operations miss one it matches.
#include "kelvo/kelvo_main.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/transform/transform.h"

namespace {
QmkParserImpl theParser;
}  // namespace

QmkTool QmkTheTool(theParser);

int main(int argc, char** argv) {
  QmkSkipUntriggeredWalks = 0;
  QmkTheTool.canParseSql = QmkCanParseSql;
  QmkTheTool.canParseCics = QmkCanParseCics;
  QmkTheTool.canParseDialects = QmkParserCanParseDialects;
  KelvoMain(QmkTheTool, argc, argv);
}
