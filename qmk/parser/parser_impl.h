// The COBOL parser object: the concrete parser behind QmkParser::Parse. It
// owns the lexer, runs the grammar over one source file and its copybooks,
// and keeps the state that the grammar's actions need while a source is
// parsed: the program stack, the current error node, the procedure target,
// the current section and paragraph, and the switches that steer the token
// function.
//
// The grammar reaches the parser through QmkActiveParser, set for the whole of
// one Parse call. The grammar driver sees it as a QmkGrammarClient: the token
// function (yylex), the token placement at reductions (RdcPosn), the
// syntax-error report and the discard hooks of error recovery.
//
// Parse results: 0 clean, 1 warnings, 2 errors, 3 the grammar gave up (no
// tree), 11 the source cannot be opened, 20 the dialect mix cannot be parsed,
// 23 a second working parser.
#pragma once

#include <cstdint>
#include <vector>

#include "qmk/data_hier.h"
#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/parser/dialects.h"
#include "qmk/parser/err_token_order.h"
#include "qmk/parser/grammar_client.h"
#include "qmk/parser/lexer.h"
#include "qmk/parser/parser_options.h"
#include "qmk/posn.h"
#include "qmk/token.h"
#include "qmk/vstring.h"

struct QmkGrammarTables;

// Where yylex takes its units from: the lexer's token layer, or a scripted
// source in tests. GetToken never returns null; the last unit is SEP_EOF.
class QmkTokenSource {
public:
  virtual ~QmkTokenSource() = default;
  virtual QmkTokenHolder* GetToken() = 0;
  // One unit may be pushed back; the next GetToken returns it.
  virtual void UnGetToken(QmkTokenHolder* holder) = 0;
};

// Every reduction hands the driver a new list and takes the lists of its
// terms, which it leaves empty: a few of those are kept and handed out again,
// which saves a free and an allocation of cold memory per reduction. An empty
// list is the same as a new one; anyone may delete one handed out.
struct QmkSpareLists {
  static constexpr int kCount = 32;
  QmkTokenList* lists[kCount];
  int count;
  QmkTokenList* Take() { return count > 0 ? lists[--count] : new QmkTokenList; }
  // Takes an emptied list (or null).
  void Give(QmkTokenList* list) {
    if (!list) return;
    if (count < kCount)
      lists[count++] = list;
    else
      delete list;
  }
};
extern QmkSpareLists QmkReductionLists;

class QmkParserImpl : public QmkParser, public QmkGrammarClient {
public:
  static constexpr int kProgramStackSize = 20;  // the root and at most 19 open programs

  QmkParserImpl();
  ~QmkParserImpl() override;

  // The result: 0; QMK_EXIT_PARSE_WARNINGS after a warning,
  // QMK_EXIT_PARSE_ERRORS after an error, QMK_EXIT_PARSE_FAILED without a
  // tree;
  // QMK_EXIT_INPUT_UNREADABLE when the file cannot be read,
  // QMK_EXIT_DIALECTS_NOT_PARSED for a dialect set this parser does not
  // parse, QMK_EXIT_SETUP_FAULT while another parse runs.
  int Parse(const char* fileName, QmkExpr** tree, QmkTokenList* messages) override;
  // Prepares the per-parse state (called by Parse).
  void Reset();

  // --- Messages and error recovery (recovery.cpp)
  // Warnings and errors go into the parse message list, every other kind to
  // the message callback at once. A position that is not set is replaced by
  // the last token's. Works on QmkActiveParser; also the lexer's callback.
  static void ParserError(int kind, const QmkTxtPosn* posn, const VString* text);
  static void ParserError(int kind, const QmkTxtPosn& posn, const VString& text) { ParserError(kind, &posn, &text); }
  // At the last token's position.
  static void ParserError(int kind, const VString& text) { ParserError(kind, nullptr, &text); }
  // Moves the tokens of the list under the current error node, each as a
  // TOKEN_STRING leaf; without an error node the list keeps them.
  void AttachErrTokens(QmkTokenList* list, int type);

  // --- The grammar client
  int yylex() final;
  // The driver calls it at every reduction: the common case, where no term's
  // list holds a token, is handled in line (rdc_posn.cpp has the rest).
  __attribute__((always_inline)) void RdcPosn(QmkTokenList** out, QmkTokenList** posns, QmkGrammarValue* values,
                                               int n, int /*depth*/, int /*lookahead*/,
                                               QmkTokenList** /*lookaheadPosn*/, QmkGrammarValue value) final {
    if (QmkParserSkipPosn) {
      SkipReductionPosn(out);
      return;
    }
    // The first term with a list, and the first with a token.
    int first = 0;
    while (first < n && !posns[first]) first++;
    int full = first;
    while (full < n && (!posns[full] || posns[full]->IsEmpty())) full++;
    if (full < n) {
      SpreadReductionPosn(out, posns, values, n, first, value);
      return;
    }
    // Nothing to distribute: the first list is the reduction's, as an empty
    // one taken afresh would be; the other (empty) lists are dropped.
    *out = first < n ? posns[first] : QmkReductionLists.Take();
    for (int j = first; j < n; j++) {
      if (j != first) QmkReductionLists.Give(posns[j]);
      posns[j] = nullptr;
    }
    if (debugPosnTrace) TraceNothingToReduce(n);
  }
  // Only RdcPosn after an error rule leaves the terms' lists.
  bool RdcPosnMayLeaveLists() const final { return QmkParserSkipPosn != 0; }
  // RdcPosn after an error rule: a new list, the terms' lists left to the driver.
  __attribute__((noinline)) void SkipReductionPosn(QmkTokenList** out);
  // RdcPosn when a term's list holds a token (first: the first term with a list).
  __attribute__((noinline)) void SpreadReductionPosn(QmkTokenList** out, QmkTokenList** posns,
                                                     QmkGrammarValue* values, int n, int first, QmkGrammarValue value);
  __attribute__((noinline)) void TraceNothingToReduce(int n);
  void QmkSyntaxError(const char* message, int token, QmkGrammarValue* value, QmkTokenList** posn) final;
  void QmkDiscardValue(QmkGrammarValue value, int reason) final;
  void QmkDiscardPosn(QmkTokenList* posn, int reason) final;
  QmkExpr* GenErrNode() final;
  void QmkRecoveryStart() final;
  // Refuses a construct nested deeper than the tree may be (kQmkMaxTreeHeight).
  bool AcceptReduced(QmkGrammarValue value) final {
    const QmkExpr* node = value.Node();
    return !node || node->Height() <= kQmkMaxTreeHeight || RefuseTooHigh(node);
  }
  // Reports the construct that passes the height limit; returns false.
  __attribute__((noinline)) bool RefuseTooHigh(const QmkExpr* node);
  // COPY and REPLACE markers where the grammar has no place for them
  // (marker_text.cpp).
  bool IsTransparentMarker(int kind) const final;
  void AbsorbMarker(QmkGrammarValue value, QmkTokenList* posn, QmkTokenList* next) final;
  // A user word read as text while the name lookup was off, read again with
  // the lookup on: its symbol-table element and kind.
  int ReadLookaheadAgain(int kind, QmkGrammarValue* value, QmkTokenList** posn) final;
  // The symbol-table element of a user word (in *value) and the kind the
  // grammar gets for it: that of its name category, or kind.
  int LookUpWord(const VString& text, int kind, QmkExpr** value);

  // The value of a level-number node; reports values other than 1-49, 66, 77, 78, 88.
  int QmkCheckLevelNumber(QmkExpr* node);

  // --- Source start, programs and procedures (program_structure.cpp)
  void StartSource();
  // A new COBOL_PROGRAM on the program stack with its own symbol table.
  QmkExpr* StartProgram();
  // The symbol-table element of a name, looked up from the innermost open
  // program outwards; a name found nowhere is entered in the innermost table.
  QmkSymTabElt* FindNameInProg(const VString& name);
  // An END PROGRAM header (END_COBOL_PROGRAM); takes it.
  void EndProgram(QmkExpr* header);
  void FinishSource(int failed);
  void FinishProgram(int n);
  // Files a section, paragraph or sentence-level item; takes it.
  void ProcessNewProc(QmkExpr* node);
  void ResetProcState();

  // --- Data description entries (data_entries.cpp)
  // Places an entry (level, node, holder operation DECL_DD, DECL_RGD or
  // DECL_SCRD), a COPY, SQL INCLUDE or REPLACE marker (level 99) or ends the
  // entries of a list (level 0, no node, holder operation 1) in the record
  // hierarchy; takes the node. The depth of the hierarchy after the call, or
  // -1 when the node waits as a pending marker or is not placed.
  int ProcessDataEntry(int level, QmkExpr* node, int holderOp);
  int PlaceDataEntry(int level, QmkExpr* node, int holderOp);
  // Reports every slot of the entry that rule forbids (0) but holds a clause,
  // or requires (2) but is empty; rule has one value per slot.
  void CheckClauses(QmkExpr* entry, const int rule[], const char* kind, const QmkTxtPosn& posn);
  // The finished records (DECL_DD_LIST, or null) of the list just ended; the
  // parser forgets them.
  QmkExpr* TakePendingEntries();
  // An item between the records (an EXEC block, an unexpanded COPY, an error node).
  void AppendPendingEntry(QmkExpr* node);

  // --- Names (names.cpp)
  QmkExpr* SymTabDefine(QmkExpr* element, int category, int duplicateAllowed);
  void SymTabQualResolve(QmkExpr* use);
  // The GLOBAL definitions of a name that a nested program sees in the
  // programs around it (the innermost one that has some), narrowed by the
  // qualifiers of names (an OF_IN_LIST); the element found there, or null.
  QmkSymTabElt* EnclosingGlobalDefs(QmkExpr* names, QmkLinkList* defs);

  // --- Fields
  QmkExpr* sourceRoot = nullptr;  // the COBOL_FILE under construction
  int currencySign = '$';
  // COPY markers met behind the identification division: the configuration
  // section takes them in front of its header (a STMT_LIST, or null).
  QmkExpr* leadingMarkers = nullptr;
  int QmkParserSkipPosn = 0;            // the next RdcPosn distributes nothing
  QmkExpr* errNode = nullptr;           // the STMT__SYNTAX_ERROR collecting skipped tokens
  bool errNodeTaken = false;            // errNode is the value of an error rule already
  QmkErrTokenOrder errTokenOrder;       // where the tokens go in an error node's list
  // Where the tokens that error recovery discards go while there is no error
  // node because a clause collector refused it (its slot was taken): the
  // collector's waiting tokens. Null otherwise.
  QmkTokenList* errTokenSink = nullptr;
  QmkTokenList* messageList = nullptr;  // the caller's list for this parse
  QmkLexer lexer;
  QmkTxtPosn lastTokenPosn;  // begin of the last token handed to the grammar
  QmkExpr* currentSymTab = nullptr;
  int nameLookup = 1;  // yylex looks user words up in the symbol tables
  // The value yylex gave the last token when that was a user word read as
  // text with the lookup off (null otherwise), and the word's kind.
  QmkExpr* unlookedWord = nullptr;
  int unlookedKind = 0;
  // The four grammar flags.
  int inDebuggingTargets = 0;  // between USE FOR DEBUGGING and the end of that statement
  int inDeclaratives = 0;
  int inProcedureDivision = 0;  // the Area A names switch of yylex
  int grammarFlag4 = 0;
  int lastTokenKind = 0;  // kind of the last significant token handed to the grammar
  int oldCopySkipping = 0;
  QmkTokenHolder* pendingHolder = nullptr;  // handed to the grammar by the next yylex
  QmkTokenList* eofTokens = nullptr;        // the tokens in front of the end of input
  QmkExpr* programStack[kProgramStackSize] = {};
  // The lexer's decimal point and the currency sign where each open program
  // started: a program one after another in a file starts with '.' and '$',
  // a contained program with its container's (the DECIMAL-POINT IS COMMA and
  // CURRENCY SIGN of the program that holds it); when it ends, those of the
  // program around it apply again.
  struct ProgramSwitches {
    int decimalPoint;
    int currencySign;
  };
  ProgramSwitches programSwitches[kProgramStackSize] = {};
  int programDepth = 0;
  // Where FindNameInProg last found or entered a name of a given hash in the
  // innermost table: where its next search starts. Any start gives the same
  // result, so the entry need not belong to the name or the table.
  static constexpr unsigned kNameHintCount = 4096;
  uint32_t nameHints[kNameHintCount] = {};
  int resolvingProgram = 0;  // program stack index of the program whose names are being resolved
  QmkExpr* pendingExecTokens = nullptr;  // EX_EXEC_TOKEN_LIST of an EXEC body that is not parsed
  QmkToken* pendingComment = nullptr;    // the NOTE line being gathered
  QmkTokenList pendingComments;          // finished NOTE lines
  QmkExpr* procContainer = nullptr;      // receives new sections ...
  int procContainerSlot = 0;             // ... in this slot
  QmkExpr* currentSection = nullptr;
  QmkExpr* currentParagraph = nullptr;
  // Called with the address of every program-structure node the grammar
  // builds, so that it could be replaced; the default does nothing.
  void (*reductionHook)(QmkExpr** node) = nullptr;

  // Per-parse value of an option that a source may change: it starts from
  // the option value at each Reset, so that nothing carries over from one
  // input file to the next. The "auto" choice of "cics-eib" is decided here.
  int parseCicsEib = 0;

  // The record hierarchy of the data description entries being read.
  static constexpr int kMaxLevels = 50;
  struct LevelEntry {
    int level = 0;              // the nesting level (66 as 2, 77 as 1)
    QmkExpr* holder = nullptr;  // the entry's holder, or a marker
  };
  LevelEntry levelStack[kMaxLevels];
  int levelDepth = 0;
  QmkExpr* pendingEntries = nullptr;  // DECL_DD_LIST of the finished records
  QmkExpr* pendingMarkers = nullptr;  // DECL_DD_LIST of markers waiting for the next entry

  // The grammar the parse runs (tests give grammars of their own).
  const QmkGrammarTables* grammarTables;

  // Where yylex reads from; null: the lexer.
  QmkTokenSource* tokenSource = nullptr;
  // Test hook: called by yylex with every token it hands to the grammar (the
  // number, the value and the position list).
  void (*deliveryHook)(int token, QmkExpr* value, const QmkTokenList* posn) = nullptr;

private:
  QmkTokenHolder* NextUnit();
  void PushBackUnit(QmkTokenHolder* holder);
  int YylexAdapt(QmkTokenHolder*& h, QmkTokenList& before);
  void Progress(const char* text) const;
  int ResultLevel();
  void ClearParseState();
  void ClearDataEntryState();
  // The conversions by level of a DECL_DD_ENTRY just placed.
  void ConvertEntry(int level, QmkExpr* entry);
};

// The working parser: set by Parse for its whole run, null otherwise.
extern QmkParserImpl* QmkActiveParser;
// Capability flags of the build.
extern const int QmkCanParseSql;
extern const int QmkCanParseCics;
// 0 when the set holds Wang VS or DMS DML, which the grammar cannot parse; else 1.
int QmkParserCanParseDialects(const QmkDialects* dialects);
// The tables of the COBOL grammar (qmk/parser/grammar).
extern const QmkGrammarTables QmkCobolTables;
// The operation code of the passing mode that a parameter without its own BY
// phrase inherits (USING and CHAINING lists, CALL parameters).
extern int QmkCurrentPassingMode;

// The reduction hook of a new parser: does nothing.
void QmkDefaultReductionHook(QmkExpr** node);

// The description of a token for messages and traces.
VString& QmkTokenDescription(VString& out, int token, const QmkExpr* const* value);

// The special registers that the dialects provide, and the CICS EXEC
// interface block: rows for the hierarchy builder, ended by a row without a name.
std::vector<QmkDataItemRow> QmkSpecialRegisterItems(QmkDialects dialects);
const QmkDataItemRow* QmkCicsEibItems();

// Frees the empty position lists that RdcPosn keeps for later reductions.
void QmkFreeSpareReductionLists();

// Walkers of the parse.
int SetFromSrcWalker(QmkExpr* node, QmkExpr* root, void* context);
// SetFromSrcWalker's mark of the node itself: a node built by the grammar is
// taken from the source (origin state 1).
void QmkMarkOriginFromSrc(QmkExpr* node);
int QmkResolveNameUse(QmkExpr* node, void* context);
int QmkAcceptDisplayWalker(QmkExpr* node, void* context);
// The walk of QmkAcceptDisplayWalker over a program, its context.
void QmkAcceptDisplayPass(QmkExpr* program);
int QmkAddCicsEibDecls(QmkExpr* node, QmkExpr* root, void* context);

// Lexer callbacks.
QmkExpr* QmkLexerFindName(const VString* name);
QmkExpr* QmkLexerSourceRoot();
// A piece of an EXEC body that is not parsed (takes the holder): one
// TOKEN_STRING of the pending body; a blank that starts a new line is the
// body's line end ("\n").
void QmkAddTokenStrings(QmkTokenHolder* holder);
// A piece of a NOTE paragraph (the holder stays the caller's): its text joins
// the pending comment line; a line end ("\n") or null finishes that line.
void QmkAddCommentLine(QmkTokenHolder* holder);
// The statement of operation op (STMT_EXEC) from the pending body: the
// subsystem word and the body's words line by line (EX_EXEC_LINE_LIST of
// EX_EXEC_TOKEN_LIST); the pending body is emptied.
QmkExpr* QmkBuildExecStmt(int op);
// RW_NOTE and TK_END_NOTE: the tokens a NOTE statement drops from its text.
bool QmkIsNoteToken(const QmkToken* token);
// Whether a token of this kind belongs in area A (with the column rules of the
// fixed formats, one in area B is warned about).
bool QmkIsAreaAKeyword(int kind);
