/* A small statement grammar without conflicts: the driver's parsing, token
   placement, error recovery and stack handling are tested on it. */
%code top {
#include "tests/parser/grammar_test_support.h"
}
%%
program: statements RW_END_PROGRAM SEP_DOT { $$ = Make("program", {$1}); }
  ;
statements: %empty { $$ = Make("stmts", {}); }
  | statements statement { $$ = Append($1, $2); }
  ;
statement: RW_MOVE operand RW_TO operand SEP_DOT { $$ = Make("move", {$2, $4}); }
  | RW_DISPLAY operands SEP_DOT { $$ = Make("display", {$2}); }
  | RW_PERFORM nest SEP_DOT { $$ = Make("perform", {$2}); }
  | RW_STOP stop_marker SEP_DOT { $$ = Make("stop", {}); }
  | relop SEP_DOT
  | error SEP_DOT { $$ = ErrorRule(); }
  /* The lookahead that the recovery holds is read again after this rule. */
  | RW_EXIT error { QMK_READ_LOOKAHEAD_AGAIN(); $$ = ErrorRule(); }
  ;
/* Right recursion with an empty end: the stack grows with the operands and
   the empty rule is reduced on the deepest stack. */
operands: %empty { $$ = Make("ops", {}); }
  | operand operands { $$ = Prepend($2, $1); }
  ;
nest: operand { $$ = $1; }
  | SEP_LEFT_PAR nest SEP_RIGHT_PAR { $$ = Make("par", {$2}); }
  ;
operand: TK_USER_DEFD_WORD { $$ = $1; }
  | TK_INT_NUM_LIT { $$ = $1; }
  ;
relop: OP_EQ { $$ = QmkGrammarValue::Number(7); }
  ;
/* A marker: the default reduction of the state after STOP, so its action
   runs before the next token is read. */
stop_marker: %empty { QMK_LEXER_SWITCH; LogAction("switch"); }
  ;
