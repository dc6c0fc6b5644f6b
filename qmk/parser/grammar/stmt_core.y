/* The statement core: references to procedure names, the imperative
   statements of the conditional phrases, the size-error and invalid-key
   phrases, the statements that stand alone (NEXT SENTENCE, the trace and
   transaction statements ...), a COPY statement where a statement may stand,
   and the error statement through which the parser recovers from a statement
   that does not parse.

   Nesting. A conditional phrase ends with a statement sequence, and the
   statement that holds the phrase may itself stand in such a sequence, so the
   end of an inner sequence is ambiguous. It is decided statically, always in
   favour of the innermost statement: a sequence goes on as long as statements
   follow, and a phrase word (ELSE, WHEN, INVALID, an END- bracket ...) goes to
   the innermost statement that can still take it. The rules that end a
   sequence or leave a phrase out have the lowest precedence below; the words
   that continue the inner statement have the precedence above it. Every
   statement verb must be listed there (the grammar audit reports an unlisted
   conflict otherwise). The NOT phrases that the conflict table lists are not
   decided here: their empty rules carry no precedence, so those conflicts
   stay in the tables and are tried at run time.

   This fragment comes before the procedure division frame, so that its
   levels lie below the ones there (the COPY statement tokens and the error
   token continue a sequence too), and so that a procedure name qualified by
   IN or OF is tried before a qualified data name. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence QMK_PREC_PHRASE_END
%precedence RW_ADD RW_ALTER RW_CALL RW_CANCEL RW_CHAIN RW_CLOSE RW_COMMIT RW_COMPUTE RW_CONTINUE RW_DELETE
            RW_DISABLE RW_DIVIDE RW_ENABLE RW_ENTER RW_ENTRY RW_EVALUATE RW_EXIT RW_EXIT_PERFORM RW_GENERATE
            RW_GO RW_GOBACK RW_IF RW_INITIATE RW_INVOKE RW_MULTIPLY RW_NEXT_SENTENCE RW_ON RW_OPEN RW_PERFORM
            RW_READ RW_READY RW_RELEASE RW_RESET RW_RETURN RW_REWRITE RW_ROLLBACK RW_SERVICE RW_SET RW_START
            RW_MOVE RW_STOP RW_SUBTRACT RW_SUPPRESS RW_TERMINATE RW_TRANSFORM RW_UNDELETE RW_UNLOCK RW_WRITE
            RW_ACCEPT RW_DISPLAY RW_EXHIBIT RW_EXAMINE RW_INITIALIZE RW_INSPECT RW_MERGE RW_SEARCH RW_SORT RW_STRING
            RW_UNSTRING RW_USE
%precedence RW_NOTE
%%
/* A procedure name, a THRU range of them, and lists of them. */
procedure-range: procedure-name { $$ = new QmkExprOper(EX_PROC_RANGE, N($1), nullptr); }
  | procedure-name thru procedure-name { $$ = new QmkExprOper(EX_PROC_RANGE, N($1), N($3)); }
  ;

procedure-name-list: %empty { $$ = new QmkNullExpr; }
  | procedure-name-list procedure-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

procedure-name: procedure-name-qualification { $$ = QmkNewNamedObjUse(N($1), QMK_CAT_PROC_NAME, 0); }
  ;

procedure-name-qualification: procedure-reference-word { $$ = QmkListExpr(OF_IN_LIST, N($1), nullptr); }
  | procedure-reference-word of-or-in procedure-reference-word { $$ = QmkListExpr(OF_IN_LIST, N($1), N($3)); }
  ;

/* A paragraph or section name written with digits only is entered in the
   symbol table under its text; the name use takes the literal's tokens. */
procedure-reference-word: user-word { $$ = $1; }
  | integer-literal
    {
      QmkTokenList tokens;
      if (N($1)) tokens.AppendList(N($1)->OwnTokens());
      QmkExpr* use = new QmkNameUse(QmkLink(QmkElementForImage(&$1), -1));
      use->OwnTokens().AppendList(tokens);
      $$ = use;
    }
  ;

/* The statements of a conditional phrase. */
imperative-statement: statement-sequence %prec QMK_PREC_PHRASE_END { $$ = $1; QmkPassFirstPosn(yyact); }
  ;

optional-imperative-statement: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | imperative-statement { $$ = $1; }
  ;

/* [ON] SIZE ERROR and NOT [ON] SIZE ERROR of the arithmetic statements. The
   phrase node is made by the marker after the keywords; the empty forms and
   the markers confirm a trial (NOT ON SIZE ERROR goes to the innermost
   arithmetic statement that can take it). */
on-size-error-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | optional-on-combined RW_SIZE RW_ERROR on-size-error-marker imperative-statement
    { $$ = QmkFillPhrase(EX_ON_SIZE_ERROR, $4, $5); }
  ;

on-size-error-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_ON_SIZE_ERROR); }
  ;

not-on-size-error-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | CMB_NOT_ON_AT optional-on-combined RW_SIZE RW_ERROR not-on-size-error-marker imperative-statement
    { $$ = QmkFillPhrase(EX_NOT_ON_SIZE_ERROR, $5, $6); }
  ;

not-on-size-error-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_NOT_ON_SIZE_ERROR); }
  ;

/* INVALID [KEY] and NOT INVALID [KEY] of the keyed input-output statements:
   decided statically, always for the innermost statement. INVALID KEY may
   have no statement. */
invalid-key-phrase: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_INVALID optional-key invalid-key-marker optional-imperative-statement { $$ = QmkFillPhrase(EX_ON_INVALID_KEY, $3, $4); }
  ;

invalid-key-marker: %empty { $$ = new QmkExprOper(EX_ON_INVALID_KEY); }
  ;

not-invalid-key-phrase: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | CMB_NOT_ON_AT RW_INVALID optional-key not-invalid-key-marker imperative-statement { $$ = QmkFillPhrase(EX_NOT_ON_INVALID_KEY, $4, $5); }
  ;

not-invalid-key-marker: %empty { $$ = new QmkExprOper(EX_NOT_ON_INVALID_KEY); }
  ;

/* The statements without parts of their own, a COPY statement where a
   statement may stand (the lexer's node, unchanged), and the error
   statement: the current error node, which collects what recovery skips. */
statement: RW_NEXT_SENTENCE { $$ = new QmkExprOper(STMT_NEXT_SENTENCE); }
  | RW_NOTE TK_END_NOTE { $$ = QmkNoteStatement(yyact); }
  | RW_READY RW_TRACE { $$ = new QmkExprOper(STMT_READY_TRACE); }
  | RW_RESET RW_TRACE { $$ = new QmkExprOper(STMT_RESET_TRACE); }
  | RW_COMMIT { $$ = new QmkExprOper(STMT_COMMIT); }
  | RW_ROLLBACK { $$ = new QmkExprOper(STMT_ROLLBACK); }
  | RW_SERVICE RW_RELOAD identifier { $$ = new QmkExprOper(STMT_SERVICE_RELOAD, N($3)); }
  | RW_SUPPRESS printing-word { $$ = new QmkExprOper(STMT_SUPPRESS_PRINTING); }
  | SEP_INLINED_COPY { $$ = $1; }
  | SEP_UNINLINED_COPY { $$ = $1; }
  | error { $$ = QmkErrorRule(yyact); }
  ;

printing-word: %empty
  | RW_PRINTING
  ;

/* DECLARATIVES . sections END DECLARATIVES . : the marker makes the node
   into which the sections are filed while the declaratives are read. */
optional-declaratives: RW_DECLARATIVES SEP_DOT declaratives-marker procedure-element-list end-declaratives-header
    { $$ = QmkFinishDeclaratives(yyact, $3, $5); }
  ;

declaratives-marker: %empty
    {
      QmkExpr* node = new QmkExprOper(DECLARATIVE_SECTIONS);
      $$ = node;
      P().inDeclaratives = 1;
      P().procContainer = node;
      P().procContainerSlot = DECLS_SECTIONS;
    }
  ;

end-declaratives-header: RW_END_DECLARATIVES SEP_DOT { $$ = new QmkExprOper(END_DECLARATIVES); }
  ;
