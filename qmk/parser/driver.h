// The grammar driver: a table-driven LALR(1) parser with error recovery, token
// placement at every reduction, and backtracking trial parsing at the points
// where the grammar keeps more than one action for a state and lookahead.
//
// The tables come from a grammar run through the grammar toolchain
// (qmk_add_grammar in qmk/parser/driver.cmake): Bison builds the LALR(1)
// automaton and our skeleton writes it out as one QmkGrammarTables object with
// the rule actions. A conflict keeps its alternatives in order: the action in
// the packed table first (the shift, or the lowest-numbered rule), then the
// further rules of its 0-terminated conflict list.
//
// Grammar actions. An action sees $$ and $n as QmkGrammarValue entries and @$
// and @n as QmkTokenList* entries of the working configuration, and the
// reduction in progress as yyact (a QmkGrammarAction). A rule without an
// action yields a null value. Markers written in an action set flags of its
// rule that the toolchain reads:
//   QMK_VALIDATING     reducing the rule during a trial confirms the trial
//   QMK_TRIAL_ACTION   the action runs during trials too (it must then build
//                      nothing; it may confirm with QMK_CONFIRM_TRIAL())
//   QMK_LEXER_SWITCH   the action switches the lexer or the name lookup: the
//                      rule must be the default reduction of a state with no
//                      other action, so that the switch holds for the next token
// An action that switches the name lookup when the lookahead may have been read
// already (an error rule: the recovery keeps the token it failed at) calls
// QMK_READ_LOOKAHEAD_AGAIN(): the driver then has the client read that token
// again under the new setting (QmkGrammarClient::ReadLookaheadAgain).
// No action runs during a trial unless marked; outside trials every action
// runs, and after it RdcPosn distributes the reduction's tokens unless the
// action cleared yyact.distribute. Values reduced during a trial are null;
// when every alternative of a trial fails, parsing goes on (with error
// recovery) from the furthest point a trial reached, so the stack entries of
// what that trial had reduced hold null there: actions must take null operands
// (as QmkListExpr does). The tokens such entries lost have gone to the discard
// hooks.
//
// Trials. At a conflict the driver saves its configuration and tries the
// first alternative without actions, reading ahead through the lookahead
// queue. A trial is confirmed when a validating rule is reduced or the input
// is accepted: the driver then goes back to the outermost conflict and parses
// the same tokens again with actions, taking the confirmed alternatives. A
// syntax error in a trial (outside error recovery) backtracks to the next
// alternative; when none is left, the error is reported at the furthest point
// any alternative reached.
#pragma once

#include <cstdint>

#include "qmk/parser/grammar_client.h"
#include "qmk/parser/grammar_value.h"
#include "qmk/parser/parser_state.h"

class QmkTokenList;

// Rule flags (from the markers above).
enum : uint8_t {
  QMK_RULE_VALIDATING = 1,
  QMK_RULE_TRIAL_ACTION = 2,
  QMK_RULE_LEXER_SWITCH = 4,
};

#define QMK_VALIDATING ((void)0)
#define QMK_TRIAL_ACTION ((void)0)
#define QMK_LEXER_SWITCH ((void)0)
#define QMK_CONFIRM_TRIAL() (yyact.confirm = true)
#define QMK_READ_LOOKAHEAD_AGAIN() (yyact.readLookaheadAgain = true)

// The reduction in progress, as an action sees it.
struct QmkGrammarAction {
  QmkParserState* ps;  // the working configuration: $$ = ps->redValue, $n = ps->valueTop[n - length]
  int length;          // number of right-hand symbols
  bool distribute;     // the per-reduction position switch: RdcPosn runs after the action
  bool confirm;        // set by QMK_CONFIRM_TRIAL() in a trial action
  bool inTrial;        // a trial is in progress
  int trialDepth;      // number of saved configurations (0 outside trials)
  bool readLookaheadAgain;  // set by QMK_READ_LOOKAHEAD_AGAIN()
};

// The tables of one grammar. Symbols are Bison's internal numbers (token kinds
// are mapped through translate); rules are numbered from 1.
struct QmkGrammarTables {
  int acceptState;  // the state after the end of input has been shifted
  int startSymbol;  // the start category
  int last;         // highest index of table, check and conflp
  int ntokens;      // number of terminal symbols (the first nonterminal's number)
  int nstates;
  int nrules;
  int maxToken;  // highest token kind that translate maps
  int pactNinf;  // pact value of a state whose only action is its default reduction
  int tableNinf;  // table value of an explicit error
  const int16_t* translate;
  const int32_t* pact;
  const int16_t* defact;
  const int32_t* pgoto;
  const int16_t* defgoto;
  const int16_t* table;
  const int16_t* check;
  const int16_t* conflp;
  const int16_t* confl;
  const int16_t* r1;
  const int16_t* r2;
  const uint8_t* ruleFlags;
  void (*actions)(int rule, QmkGrammarAction& yyact);
};

// Parses the client's token stream with the grammar: 0 when the input was
// accepted (also after syntax errors followed by recovery), 1 when the parse
// was aborted. One parse at a time.
int QmkGrammarParse(const QmkGrammarTables& tables, QmkGrammarClient& client);

// The value and position of the start category, set when the final state is
// entered. The caller clears both before the parse and owns them after it
// (the position list is to be deleted). Cleared again by the driver when error
// recovery or an abort discards that stack entry.
extern QmkGrammarValue QmkGrammarFinalValue;
extern QmkTokenList* QmkGrammarFinalPosn;

// True while a trial parse is in progress.
bool QmkGrammarInTrial();

// Test-only: called on every confirmation with the replay path just built
// (outermost saved configuration first, linked through saved), so that a test
// can corrupt it. Null in normal use.
extern void (*QmkGrammarConfirmTestHook)(QmkParserState* replayPath);
