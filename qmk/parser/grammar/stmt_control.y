/* The statements that decide or transfer control (IF, EVALUATE, GO TO,
   ALTER, ENTER, PERFORM, ON) and the SET and TRANSFORM statements. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence RW_ELSE RW_OTHERWISE RW_END_IF RW_WHEN RW_END_EVALUATE RW_END_PERFORM
%%
/* IF: the marker after the condition (and THEN) makes the statement node;
   ELSE and END-IF go to the innermost IF that can take them. */
statement: RW_IF if-condition then-word if-marker imperative-statement else-branch end-if-bracket
    { $$ = QmkFillStatement(STMT_IF, $4, {&$2, &$5, &$6, &$7}); }
  | RW_EVALUATE evaluate-subject-list evaluate-marker when-block-list when-other-phrase end-evaluate-bracket
    { $$ = QmkFillStatement(STMT_EVALUATE, $3, {&$2, &$4, &$5, &$6}); }
  | RW_GO optional-to procedure-name-list go-to-depending-phrase { $$ = QmkGoToStatement(&$3, &$4); }
  | RW_ALTER alter-item-list { $$ = new QmkExprOper(STMT_ALTER, N($2)); }
  | RW_ENTER
    {
      QmkParserImpl::ParserError(MSG_WARN, "ENTER statement is ignored");
      $$ = nullptr;
    }
  ;

if-marker: %empty { $$ = new QmkExprOper(STMT_IF); }
  ;

then-word: %empty
  | RW_THEN
  ;

else-branch: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | else-word else-marker imperative-statement { $$ = QmkFillPhrase(EX_ELSE, $2, $3); }
  ;

else-marker: %empty { $$ = new QmkExprOper(EX_ELSE); }
  ;

else-word: RW_ELSE
  | RW_OTHERWISE
  ;

end-if-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_IF { $$ = new QmkExprOper(EX_END_IF); }
  ;

/* EVALUATE */
evaluate-marker: %empty { $$ = new QmkExprOper(STMT_EVALUATE); }
  ;

evaluate-subject-list: evaluate-operand { $$ = QmkListExpr(EX_EVAL_SUBJ_LIST, N($1), nullptr); }
  | evaluate-subject-list RW_ALSO evaluate-operand { $$ = QmkListExpr(EX_EVAL_SUBJ_LIST, N($1), N($3)); }
  ;

evaluate-operand: condition { $$ = $1; }
  | RW_ANY { $$ = new QmkExprOper(EX_ANY); }
  | RW_TRUE { $$ = new QmkExprOper(EX_TRUE); }
  | RW_FALSE { $$ = new QmkExprOper(EX_FALSE); }
  ;

when-block-list: when-block { $$ = QmkListExpr(EX_EVAL_WHEN_BLOCK_LIST, N($1), nullptr); }
  | when-block-list when-block { $$ = QmkListExpr(EX_EVAL_WHEN_BLOCK_LIST, N($1), N($2)); }
  ;

/* Several WHEN phrases in a row share the statements after the last. */
when-block: when-phrase-list imperative-statement { $$ = new QmkExprOper(EX_EVAL_WHEN_BLOCK, N($1), N($2)); }
  ;

when-phrase-list: when-phrase { $$ = QmkListExpr(EX_EVAL_WHEN_PHRASE_LIST, N($1), nullptr); }
  | when-phrase-list when-phrase { $$ = QmkListExpr(EX_EVAL_WHEN_PHRASE_LIST, N($1), N($2)); }
  ;

when-phrase: RW_WHEN evaluate-object-list { $$ = new QmkExprOper(EX_EVAL_WHEN_PHRASE, N($2)); }
  ;

evaluate-object-list: evaluate-object { $$ = QmkListExpr(EX_EVAL_OBJ_LIST, N($1), nullptr); }
  | evaluate-object-list RW_ALSO evaluate-object { $$ = QmkListExpr(EX_EVAL_OBJ_LIST, N($1), N($3)); }
  ;

evaluate-object: evaluate-operand { $$ = new QmkExprOper(EX_EXPR_RANGE, N($1), nullptr); }
  | condition thru arithmetic-expression { $$ = new QmkExprOper(EX_EXPR_RANGE, N($1), N($3)); }
  ;

when-other-phrase: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_WHEN RW_OTHER when-other-marker imperative-statement { $$ = QmkFillPhrase(EX_EVAL_WHEN_OTHER, $3, $4); }
  ;

when-other-marker: %empty { $$ = new QmkExprOper(EX_EVAL_WHEN_OTHER); }
  ;

end-evaluate-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_EVALUATE { $$ = new QmkExprOper(EX_END_EVALUATE); }
  ;

/* GO TO and ALTER */
go-to-depending-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_DEPENDING optional-on identifier { $$ = new QmkExprOper(EX_DEPENDING_ON, N($3)); }
  ;

alter-item-list: alter-item { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | alter-item-list alter-item { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

alter-item: procedure-name RW_TO proceed-to-words procedure-name
    { $$ = new QmkExprOper(EX_ALTER_ITEM, N($1), N($4)); }
  ;

proceed-to-words: %empty
  | RW_PROCEED RW_TO
  ;

/* PERFORM: out of line (a procedure range) or in line (statements). A
   word followed by IN or OF is first tried as a qualified procedure name;
   both forms confirm a trial. */
statement: RW_PERFORM procedure-range perform-repeat-phrase
    { QMK_VALIDATING; $$ = new QmkExprOper(STMT_PERFORM_PROC, N($2), N($3)); }
  | RW_PERFORM perform-repeat-phrase perform-block-marker optional-imperative-statement end-perform-bracket
    { $$ = QmkFillStatement(STMT_PERFORM_BLOCK, $3, {&$2, &$4, &$5}); }
  ;

perform-block-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(STMT_PERFORM_BLOCK); }
  ;

perform-repeat-phrase: %empty { $$ = new QmkNullExpr; }
  | operand RW_TIMES { $$ = new QmkExprOper(EX_PERF_TIMES, N($1)); }
  | perform-test-phrase RW_UNTIL condition { $$ = new QmkExprOper(EX_PERF_UNTIL, N($1), N($3)); }
  | perform-test-phrase RW_VARYING perform-variation-list { $$ = new QmkExprOper(EX_PERF_VARYING, N($1), N($3)); }
  ;

perform-test-phrase: %empty { $$ = new QmkNullExpr; }
  | optional-with RW_TEST before-or-after { $$ = new QmkExprOper(EX_PERF_WITH_TEST, N($3)); }
  ;

perform-variation-list: perform-variation { $$ = QmkListExpr(EX_PERF_VARN_LIST, N($1), nullptr); }
  | perform-variation-list RW_AFTER perform-variation { $$ = QmkListExpr(EX_PERF_VARN_LIST, N($1), N($3)); }
  ;

perform-variation: identifier RW_FROM operand RW_BY operand RW_UNTIL condition
    { $$ = new QmkExprOper(EX_PERF_VARIATION, N($1), N($3), N($5), N($7)); }
  ;

end-perform-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_PERFORM { $$ = new QmkExprOper(EX_END_PERFORM); }
  ;

/* ON count [AND EVERY n] [UNTIL m] statements [ELSE statements] */
statement: RW_ON operand on-every-phrase on-until-phrase imperative-statement on-else-phrase
    { $$ = new QmkExprOper(STMT_ON, N($2), N($3), N($4), N($5), N($6)); }
  ;

on-every-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_AND RW_EVERY operand { $$ = new QmkExprOper(EX_ON_ANDEVERY, N($3)); }
  ;

on-until-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_UNTIL operand { $$ = new QmkExprOper(EX_ON_UNTIL, N($2)); }
  ;

on-else-phrase: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | else-word imperative-statement { $$ = new QmkExprOper(EX_ON_ELSE, N($2)); }
  ;

/* SET and TRANSFORM */
statement: RW_SET set-to-clause-list { $$ = new QmkExprOper(STMT_SET_TO, N($2)); }
  | RW_SET identifier-list set-direction operand
    { $$ = new QmkExprOper(STMT_SET_UP_DOWN_BY, N($2), N($3), N($4)); }
  | RW_SET RW_ADDRESS RW_OF identifier RW_TO operand { $$ = new QmkExprOper(STMT_SET_ADDRESS, N($4), N($6)); }
  | RW_TRANSFORM identifier optional-characters RW_FROM operand RW_TO operand
    { $$ = new QmkExprOper(STMT_TRANSFORM, N($2), N($5), N($7)); }
  ;

set-to-clause-list: set-to-clause { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | set-to-clause-list set-to-clause { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

set-to-clause: identifier-list RW_TO set-value { $$ = new QmkExprOper(EX_SET_TO_CLAUSE, N($1), N($3)); }
  ;

set-value: operand { $$ = $1; }
  | RW_ON { $$ = new QmkExprOper(EX_ON); }
  | RW_OFF { $$ = new QmkExprOper(EX_OFF); }
  | RW_TRUE { $$ = new QmkExprOper(EX_TRUE); }
  | RW_FALSE { $$ = new QmkExprOper(EX_FALSE); }
  | RW_ENTRY operand { $$ = new QmkExprOper(EX_PTR_ENTRY, N($2)); }
  ;

// BY belongs to the direction node, whose text is "UP BY" or "DOWN BY": a
// statement printed anew around a direction copied from the source keeps it.
set-direction: RW_UP RW_BY { $$ = new QmkExprOper(EX_SET_UP_BY); }
  | RW_DOWN RW_BY { $$ = new QmkExprOper(EX_SET_DOWN_BY); }
  ;
