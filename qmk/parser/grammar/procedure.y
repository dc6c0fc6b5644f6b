/* The frame of the PROCEDURE DIVISION: its header, the COPY markers before
   and after the declaratives, and the sequence of section headers,
   paragraph headers and sentences, each filed by the parser (which opens
   implicit sections and paragraphs where the source has none).

   A COPY marker (or an error) right after the header, or after the
   declaratives, belongs to the optional COPY marker there rather than to
   what follows, and one at the start of a sentence is a procedure element
   rather than the first statement of the sentence: the precedence below
   makes the parser shift it there. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence QMK_PREC_NO_COPY_MARKER
%precedence SEP_INLINED_COPY SEP_UNINLINED_COPY error
%%
procedure-division: RW_PROCEDURE RW_DIVISION optional-mnemonic-name with-linkage-phrase procedure-using-phrase
                    giving-phrase SEP_DOT procedure-division-marker optional-copy-marker optional-declaratives
                    procedure-body-marker optional-copy-marker procedure-element-list
    {
      if (QmkExpr* d = N($8)) {
        d->SetArg(PD_COPY_BEFORE_DECL, N($9));
        d->SetArg(PD_DECLARATIVES, N($10));
        d->SetArg(PD_COPY_BEFORE_SECTIONS, N($12));
      } else {
        QmkDiscardOperands({&$3, &$4, &$5, &$6, &$9, &$10, &$12});
      }
      $$ = $8;
      P().inProcedureDivision = 0;
      P().procContainer = nullptr;
      P().ResetProcState();
    }
  ;

/* Right after the header's period: the division node, before the first
   name of the division is read (the Area A rule of names applies from then
   on). The four header phrases are the values below it on the stack. */
procedure-division-marker: %empty
    {
      QMK_LEXER_SWITCH;
      QmkGrammarValue d = new QmkExprOper(DIVISION_PROCEDURE, N($-4), N($-3), N($-2), N($-1), nullptr, nullptr, nullptr,
                                          nullptr);
      QmkReduced(d);
      $$ = d;
      P().inProcedureDivision = 1;
    }
  ;

procedure-body-marker: %empty
    {
      P().procContainer = N($-2);
      P().procContainerSlot = PD_SECTIONS;
    }
  ;

optional-mnemonic-name: %empty { $$ = new QmkNullExpr; }
  | mnemonic-name { $$ = $1; }
  ;

with-linkage-phrase: %empty { $$ = new QmkNullExpr; }
  ;

procedure-using-phrase: %empty { $$ = new QmkNullExpr; }
  ;

giving-phrase: %empty { $$ = new QmkNullExpr; }
  ;

optional-declaratives: %empty { $$ = new QmkNullExpr; }
  ;

optional-copy-marker: %empty %prec QMK_PREC_NO_COPY_MARKER { $$ = new QmkNullExpr; }
  | SEP_INLINED_COPY { $$ = $1; }
  | SEP_UNINLINED_COPY { $$ = $1; }
  | error { $$ = QmkErrorRule(yyact); }
  ;

procedure-element-list: %empty
  | procedure-element-list procedure-element
  ;

procedure-element: procedure-header-name RW_SECTION optional-segment-number SEP_DOT
    { QmkFileProcedureHeader(yyact, SECTION_PROC, QMK_CAT_SECTION_NAME, N($3)); }
  | procedure-header-name SEP_DOT { QmkFileProcedureHeader(yyact, PARA_PROC, QMK_CAT_PARA_NAME, nullptr); }
  | SEP_DOT { QmkFileProcedureElement(yyact, new QmkExprOper(SENTENCE_EMPTY)); }
  | sentence-start-marker statement-sequence SEP_DOT
    { QmkFileProcedureElement(yyact, new QmkExprOper(SENTENCE, N($2))); }
  | SEP_INLINED_COPY { QmkFileProcedureElement(yyact, N($1)); }
  | SEP_UNINLINED_COPY { QmkFileProcedureElement(yyact, N($1)); }
  | error { QmkFileProcedureElement(yyact, QmkErrorRule(yyact)); }
  ;

procedure-header-name: TK_AREA_A_NAME { $$ = $1; QmkPassFirstPosn(yyact); }
  | TK_USER_DEFD_WORD { $$ = $1; QmkPassFirstPosn(yyact); }
  | TK_INT_NUM_LIT { $$ = QmkElementForImage(&$1); QmkPassFirstPosn(yyact); }
  ;

optional-segment-number: %empty { $$ = new QmkNullExpr; }
  | integer { $$ = $1; }
  ;

sentence-start-marker: %empty %prec QMK_PREC_NO_COPY_MARKER
  ;
