// The grammar driver: LALR(1) parsing over the toolchain's tables, error
// recovery, and trial parsing at conflict points (the loop is in
// driver_loop.h), for clients known only by the client interface.

#include "qmk/parser/driver.h"

#include "qmk/parser/driver_loop.h"

QmkGrammarValue QmkGrammarFinalValue;
QmkTokenList* QmkGrammarFinalPosn = nullptr;
void (*QmkGrammarConfirmTestHook)(QmkParserState* replayPath) = nullptr;

bool QmkGrammarInTrial() { return yyCurrentState && yyCurrentState->saved; }

int QmkGrammarParse(const QmkGrammarTables& tables, QmkGrammarClient& client) {
  return QmkGrammarParseWith(tables, client);
}
