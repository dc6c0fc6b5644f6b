// The parser object and the parse driver: construction, the per-parse reset,
// and Parse, which runs the lexer and the grammar over one source file and
// then finishes the tree (end-of-file tokens, origin marks, slot positions
// for the source printer, lengths and offsets, null arguments) and derives
// the result level from the messages.
#include "qmk/parser/parser_impl.h"
#include "qmk/refused_text.h"

#include <ostream>

#include "qmk/exit_codes.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/parser/clause_collector.h"
#include "qmk/parser/driver_loop.h"
#include "qmk/parser/layout.h"
#include "qmk/parser/slot_posn.h"
#include "qmk/process.h"

QmkParserImpl* QmkActiveParser = nullptr;
const int QmkCanParseSql = 1;
const int QmkCanParseCics = 1;
int QmkCurrentPassingMode = EX_PT_BY_REFERENCE;

void QmkDefaultReductionHook(QmkExpr** /*node*/) {}

int QmkParserCanParseDialects(const QmkDialects* dialects) {
  return QmkHasDialect(*dialects, QMK_DIALECT_WANG) || QmkHasDialect(*dialects, QMK_DIALECT_DML) ? 0 : 1;
}

QmkExpr* QmkLexerFindName(const VString* name) {
  return QmkActiveParser && name ? QmkActiveParser->FindNameInProg(*name) : nullptr;
}

QmkExpr* QmkLexerSourceRoot() { return QmkActiveParser ? QmkActiveParser->sourceRoot : nullptr; }

void QmkMarkOriginFromSrc(QmkExpr* node) {
  if (node->OriginState() == 0) node->SetOriginState(1);
}

int SetFromSrcWalker(QmkExpr* node, QmkExpr* /*root*/, void* /*context*/) {
  QmkMarkOriginFromSrc(node);
  for (int i = 0; i < node->ArgCount(); i++) {
    QmkArgSlot* slot = node->SlotInRange(i);
    if (slot && slot->State() == 0) slot->SetState(1);
  }
  return QMK_WALK_CONTINUE;
}

QmkParserImpl::QmkParserImpl()
    : lexer(static_cast<QmkLexerMessageFn>(&QmkParserImpl::ParserError), QmkAddTokenStrings, QmkAddCommentLine,
            QmkLexerFindName, QmkLexerSourceRoot),
      reductionHook(QmkDefaultReductionHook),
      grammarTables(&QmkCobolTables) {
  Reset();
}

QmkParserImpl::~QmkParserImpl() {
  ClearParseState();
  ClearDataEntryState();
  pendingComments.Clear();
}

void QmkParserImpl::ClearParseState() {
  delete pendingExecTokens;
  pendingExecTokens = nullptr;
  delete pendingComment;
  pendingComment = nullptr;
  delete pendingHolder;
  pendingHolder = nullptr;
  delete leadingMarkers;
  leadingMarkers = nullptr;
}

void QmkParserImpl::Reset() {
  lastTokenPosn = QmkTxtPosn();
  messageList = nullptr;
  sourceRoot = nullptr;
  currentSymTab = nullptr;
  errNode = nullptr;
  errNodeTaken = false;
  errTokenOrder.Clear();
  errTokenSink = nullptr;
  eofTokens = nullptr;
  nameLookup = 1;
  inDebuggingTargets = inDeclaratives = inProcedureDivision = grammarFlag4 = 0;
  QmkParserSkipPosn = 0;
  lastTokenKind = 0;
  oldCopySkipping = 0;
  programDepth = 0;
  currencySign = '$';
  // Left over only by a parse that stopped early; the parser owns them.
  ClearParseState();
  ClearDataEntryState();
  pendingComments.Clear();
  // Every source starts with empty clause collectors.
  QmkClearClauseCollectors();
  procContainer = nullptr;
  procContainerSlot = 0;
  ResetProcState();
  // What a source may change starts from the options again for each file.
  QmkCurrentPassingMode = EX_PT_BY_REFERENCE;
  parseCicsEib = cicsEib;
}

void QmkParserImpl::Progress(const char* text) const {
  if (!progressCallback) return;
  const VString t(text);
  progressCallback(nullptr, &t);
}

int QmkParserImpl::ResultLevel() {
  int result = 0;
  QmkTokenList kept;
  while (QmkToken* m = messageList->PopFront()) {
    if (m->kind == MSG_WARN && result < QMK_EXIT_PARSE_WARNINGS)
      result = QMK_EXIT_PARSE_WARNINGS;
    else if (m->kind == MSG_ERR && result < QMK_EXIT_PARSE_ERRORS)
      result = QMK_EXIT_PARSE_ERRORS;
    if ((m->kind == MSG_WARN || m->kind == MSG_INFO) && !warnings)
      delete m;
    else
      kept.Append(m);
  }
  messageList->AppendList(kept);
  return result;
}

int QmkParserImpl::Parse(const char* fileName, QmkExpr** tree, QmkTokenList* messages) {
  if (QmkActiveParser) {
    QmkMessageHook(MSG_TERMINAL, QmkTxtPosn(), "Cannot have more than one working instance of QmkParserImpl object");
    return QMK_EXIT_SETUP_FAULT;
  }
  QmkActiveParser = this;
  Reset();
  *tree = nullptr;
  messageList = messages;
  int result = 0;
  const uint64_t refusedMarks = QmkRefusedTextMarks;
  refusedText = 0;
  QmkClearSeparators();

  if (!QmkParserCanParseDialects(&dialects)) {
    ParserError(MSG_SEVERE,
                VFormat("Parser cannot parse this mix of dialects: %s", QmkDialectNamesList(dialects).c_str()));
    QmkActiveParser = nullptr;
    return QMK_EXIT_DIALECTS_NOT_PARSED;
  }
  if (QmkCanParseSql && parseSql) lexer.sqlEnabled = 1;
  if (QmkCanParseCics && parseCics) lexer.cicsEnabled = 1;
  lexer.TakeOptions(*this);
  lexer.Reset();
  // A scripted token source (tests) stands for the input file.
  if (!tokenSource) {
    if (int r = lexer.SetInput(fileName)) {
      QmkActiveParser = nullptr;
      return r;
    }
  }

  if (debugTokenScanOnly) {
    for (;;) {
      QmkTokenHolder* h = NextUnit();
      const bool end = h->token->kind == SEP_EOF;
      delete h;
      if (end) break;
    }
  } else {
    QmkGrammarFinalValue = QmkGrammarValue();
    QmkGrammarFinalPosn = nullptr;
    StartSource();
    QmkDeletionWatch = &errNode;
    const int r = QmkGrammarParseWith(*grammarTables, *this);
    // An error node that no error rule placed (the parse gave up first) is
    // deleted; one that was placed belongs to its parent, which may be an
    // entry of a collector cleared below, so it is forgotten first.
    if (errNode && !errNode->Parent()) delete errNode;
    errNode = nullptr;
    QmkDeletionWatch = nullptr;
    // Entries left half-built by a parse that stopped early refer to names of
    // this tree: they go before the tree does.
    QmkClearClauseCollectors();
    ClearDataEntryState();
    errTokenSink = nullptr;
    lexer.CloseInput();
    delete QmkGrammarFinalPosn;
    QmkGrammarFinalPosn = nullptr;
    QmkGrammarFinalValue = QmkGrammarValue();
    delete pendingHolder;
    pendingHolder = nullptr;

    // A file of more source files than positions can tell apart gets no
    // tree, like one whose parse failed.
    if (r != 0 || lexer.sourceFilesRefused) {
      FinishSource(1);
      delete sourceRoot;
      sourceRoot = nullptr;
      delete eofTokens;
      eofTokens = nullptr;
      result = QMK_EXIT_PARSE_FAILED;
    } else {
      FinishSource(0);
      *tree = sourceRoot;
      sourceRoot = nullptr;
      QmkExpr* end = new QmkExprOper(END_COBOL_FILE);
      if (eofTokens) end->OwnTokens().AppendList(*eofTokens);
      (*tree)->SetArg(FILE_EOF, end, -1, 0);
      delete eofTokens;
      eofTokens = nullptr;

      // The walk's trace lines and the null-argument reports of its reads
      // need the walk of its own; otherwise both passes go in one.
      if (QmkWalkerTrace || QmkNullNodeMode) {
        QmkWalk(*tree, nullptr, "SetFromSrcWalker", SetFromSrcWalker, nullptr, nullptr);
        Progress("Preparing SourcePrint");
        SetSlotPosn(*tree);
      } else {
        Progress("Preparing SourcePrint");
        SetSlotPosnFromSrc(*tree);
      }
      Progress("*");
      if (lengthsOffsets) {
        Progress("Computing Lengths & Offsets");
        const QmkStorageModel model{storageMode, numSignTrailSep, pointerSize, procPointerSize,
                                    indexSize,   unfoldFlexArrays};
        QmkComputeLengthsAndOffsets(*tree, messageList, 1, 1, 1, &model);
        Progress("*");
      }
      if (nullArgs) QmkFillNullArgs(*tree);
      // The constructs that hold refused text stay as written. Only words
      // flagged refused and error nodes make such a construct, so a parse
      // that marked neither has none to flag (the walk still runs when walks
      // are traced, so that the trace shows it).
      refusedText = QmkRefusedTextMarks != refusedMarks;
      if (refusedText || QmkWalkerTrace) QmkMarkRefusedConstructs(*tree);
      result = ResultLevel();
    }
  }

  if (debugTreeDump) {
    *QmkTraceStream << "***Program Tree after parsing***\n";
    if (*tree)
      (*tree)->Print(*QmkTraceStream);
    else
      *QmkTraceStream << "(NULL)";
    *QmkTraceStream << "\n\n";
  }
  QmkFreeSpareReductionLists();
  statTokens = lexer.tokensRead;
  statLines = lexer.linesRead;
  statCodeLines = lexer.codeLinesRead;
  statCopybooksNotFound = lexer.copybooksNotFound;
  statCopyReplacements = lexer.copyReplacements;
  watchTextFound = lexer.watchTextFound;
  QmkActiveParser = nullptr;
  return result;
}
