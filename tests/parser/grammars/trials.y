/* A grammar with the kinds of conflict points the COBOL grammar has: a
   parenthesis after a name (subscripts, reference modification, a separate
   item), a word after TO in ADD, and a word followed by OF that may start a
   procedure-name or a qualified data-name (reduce/reduce, decided by rule
   order). The actions confirm trials as the COBOL identifier rules do. */
%code top {
#include "tests/parser/grammar_test_support.h"
}
%%
program: statements { $$ = Make("program", {$1}); }
  ;
statements: %empty { $$ = Make("stmts", {}); }
  | statements statement { $$ = Append($1, $2); }
  ;
statement: RW_MOVE identifier RW_TO identifier SEP_DOT { $$ = Make("move", {$2, $4}); }
  | RW_ADD operand add_tail SEP_DOT { $$ = Make("add", {$2, $3}); }
  | RW_DISPLAY items SEP_DOT { $$ = Make("display", {$2}); }
  | RW_PERFORM procedure SEP_DOT { QMK_VALIDATING; $$ = Make("perform-proc", {$2}); }
  | RW_PERFORM identifier RW_TIMES SEP_DOT { $$ = Make("perform-times", {$2}); }
  | error SEP_DOT { $$ = ErrorRule(); }
  ;

/* ADD: after TO a word is a receiving item of the TO form (tried first) or
   the operand of the GIVING form with TO as a noise word. */
add_tail: RW_TO add_targets { QMK_VALIDATING; $$ = Make("to", {$2}); }
  | optional_to operand RW_GIVING giving_marker identifier { $$ = Make("giving", {$2, $5}); }
  ;
optional_to: RW_TO
  | %empty
  ;
giving_marker: %empty { QMK_VALIDATING; }
  ;
add_targets: identifier { $$ = Make("targets", {$1}); }
  | add_targets identifier { $$ = Append($1, $2); }
  ;

/* DISPLAY items: a word followed by a parenthesis is tried as one item; no
   rule validates, so such a trial runs to the end of the input. */
items: item { $$ = Make("items", {$1}); }
  | items item { $$ = Append($1, $2); }
  ;
item: TK_USER_DEFD_WORD { $$ = $1; }
  | TK_USER_DEFD_WORD SEP_LEFT_PAR TK_INT_NUM_LIT SEP_RIGHT_PAR { $$ = Make("elt", {$1, $3}); }
  | SEP_LEFT_PAR TK_INT_NUM_LIT SEP_RIGHT_PAR { $$ = Make("par", {$2}); }
  | error { $$ = ErrorRule(); }
  ;

/* Procedure-names come before the qualified data-names: at OF the
   procedure reading is tried first. */
procedure: proc_word { $$ = Make("proc", {$1}); }
  | proc_word RW_OF TK_USER_DEFD_WORD { $$ = Make("proc", {$1, $3}); }
  ;
proc_word: TK_USER_DEFD_WORD { $$ = $1; }
  ;

/* A parenthesised operand may follow an identifier (in subscripts, and
   after the first operand of ADD), which makes the reference-modification
   parenthesis a conflict point. */
operand: identifier { $$ = $1; }
  | TK_INT_NUM_LIT { $$ = $1; }
  | SEP_LEFT_PAR operand SEP_RIGHT_PAR { $$ = Make("paren", {$2}); }
  ;

/* Identifiers as in COBOL: subscripts are tried before the name ends, a
   reference modification before the identifier ends. */
identifier: base_identifier {
      QMK_TRIAL_ACTION;
      if (!yyact.inTrial) {
        $$ = $1;
      } else if (!$1.IsNull()) {
        $1 = QmkGrammarValue();
        if (yyact.trialDepth == 1) QMK_CONFIRM_TRIAL();
      }
    }
  | base_identifier SEP_LEFT_PAR refmod_start operand SEP_COLON operand SEP_RIGHT_PAR {
      QMK_TRIAL_ACTION;
      if (!yyact.inTrial) $$ = Make("refmod", {$1, $4, $6});
      else if (yyact.trialDepth == 1) QMK_CONFIRM_TRIAL();
    }
  ;
base_identifier: qualified_name {
      QMK_TRIAL_ACTION;
      if (!yyact.inTrial) {
        $$ = $1;
      } else if (!$1.IsNull()) {
        $1 = QmkGrammarValue();
        if (yyact.trialDepth == 1) QMK_CONFIRM_TRIAL();
      }
    }
  | qualified_name SEP_LEFT_PAR subscript_start subscripts SEP_RIGHT_PAR {
      QMK_TRIAL_ACTION;
      if (!yyact.inTrial) $$ = Make("table", {$1, $4});
      else if (yyact.trialDepth == 1) QMK_CONFIRM_TRIAL();
    }
  ;
/* In a trial the markers mark the name in front of the parenthesis. */
subscript_start: %empty { QMK_TRIAL_ACTION; if (yyact.inTrial) $-1 = QmkGrammarValue::Number(1); }
  ;
refmod_start: %empty { QMK_TRIAL_ACTION; if (yyact.inTrial) $-1 = QmkGrammarValue::Number(1); }
  ;
subscripts: operand { $$ = Make("subs", {$1}); }
  | subscripts operand { $$ = Append($1, $2); }
  ;
qualified_name: qualifier_list { $$ = Make("name", {$1}); }
  ;
qualifier_list: TK_USER_DEFD_WORD { $$ = Make("q", {$1}); }
  | qualifier_list RW_OF TK_USER_DEFD_WORD { $$ = Append($1, $3); }
  ;
