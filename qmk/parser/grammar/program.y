/* Program structure and the identification division: the programs of a
   source file with the END PROGRAM headers between them (nesting follows
   from the order of program starts and END PROGRAM headers, kept by the
   parser's program stack), and the PROGRAM-ID paragraph. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
source-file: first-program further-program-list
  ;

first-program: program-start-marker first-identification-division environment-division data-division
               procedure-division
    { QmkFillProgram(N($1), N($2), N($3), N($4), N($5)); }
  ;

further-program-list: %empty
  | further-program-list further-program-entry
  ;

further-program-entry: program-start-marker identification-division environment-division data-division
                       procedure-division
    { QmkFillProgram(N($1), N($2), N($3), N($4), N($5)); }
  | RW_END_PROGRAM end-program-name SEP_DOT
    {
      QmkGrammarValue header = new QmkExprOper(END_COBOL_PROGRAM, N($2));
      QmkDistributeNow(yyact, N(header));
      QmkReduced(header);
      P().EndProgram(N(header));
    }
  ;

program-start-marker: %empty { $$ = P().StartProgram(); }
  ;

/* COPY and REPLACE markers may follow the PROGRAM-ID paragraph (the
   precedence makes the parser shift them into the division). */
first-identification-division: optional-identification-header optional-program-id-paragraph
                               identification-marker-list %prec QMK_PREC_NO_COPY_MARKER
    {
      $$ = new QmkExprOper(DIVISION_IDENTIFICATION, N($1), N($2));
      QmkReduced($$);
    }
  ;

identification-division: identification-division-header program-id-paragraph identification-marker-list
                         %prec QMK_PREC_NO_COPY_MARKER
    {
      $$ = new QmkExprOper(DIVISION_IDENTIFICATION, N($1), N($2));
      QmkReduced($$);
    }
  ;

/* A REPLACE statement here has no slot: its text stays in the division's
   tokens. A COPY goes on to the configuration section, in front of its
   header. */
identification-marker-list: %empty
  | identification-marker-list identification-marker
  ;

identification-marker: SEP_INLINED_COPY { QmkIdentificationMarker(yyact, N($1)); }
  | SEP_UNINLINED_COPY { QmkIdentificationMarker(yyact, N($1)); }
  ;

optional-identification-header: %empty
    {
      $$ = new QmkNullExpr;
      if (!QmkHasDialect(P().dialects, QMK_DIALECT_MF))
        QmkParserImpl::ParserError(MSG_WARN, "IDENTIFICATION DIVISION header is missing");
    }
  | identification-division-header { $$ = $1; }
  ;

identification-division-header: RW_ID_DIVISION SEP_DOT { $$ = new QmkExprOper(DIVISION_IDENTIFICATION_HEADER); }
  ;

optional-program-id-paragraph: %empty
    {
      $$ = new QmkNullExpr;
      if (!QmkHasDialect(P().dialects, QMK_DIALECT_MF))
        QmkParserImpl::ParserError(MSG_WARN, "PROGRAM-ID paragraph is missing");
    }
  | program-id-paragraph { $$ = $1; }
  ;

/* PROGRAM-ID [.] program-name [IS] [attributes] [PROGRAM] [.]; the name is
   read with reserved words off, so that it may be spelled like one. */
program-id-paragraph: RW_PROGRAM_ID program-name-keywords-off-marker optional-period program-name-definition
                      program-name-keywords-on-marker optional-is program-attributes optional-program optional-period
    { $$ = new QmkExprOper(PARA_PROGRAM_ID, N($4), N($7)); }
  ;

program-name-keywords-off-marker: %empty { QMK_LEXER_SWITCH; P().lexer.reservedWords = 0; }
  ;

program-name-keywords-on-marker: %empty { QMK_LEXER_SWITCH; P().lexer.reservedWords = 1; }
  ;

program-name-definition: TK_USER_DEFD_WORD { $$ = P().SymTabDefine(N($1), QMK_CAT_PROGRAM_NAME, 0); }
  | TK_NONNUM_LIT { $$ = P().SymTabDefine(QmkProgramNameForImage(&$1), QMK_CAT_PROGRAM_NAME, 0); }
  ;

end-program-name: TK_USER_DEFD_WORD
    {
      $$ = QmkNewNamedObjUseForSte(static_cast<QmkSymTabElt*>(N($1)), QMK_CAT_PROGRAM_NAME, @1);
    }
  | TK_NONNUM_LIT { $$ = QmkNewNamedObjUseForSte(QmkProgramNameForImage(&$1), QMK_CAT_PROGRAM_NAME, @1); }
  ;

program-attributes: %empty { $$ = new QmkNullExpr; }
  | RW_COMMON { $$ = new QmkExprOper(EX_PROG_COMMON); }
  | RW_INITIAL { $$ = new QmkExprOper(EX_PROG_INITIAL); }
  | RW_COMMON RW_INITIAL { $$ = new QmkExprOper(EX_PROG_COMMON_INITIAL); }
  | RW_INITIAL RW_COMMON { $$ = new QmkExprOper(EX_PROG_COMMON_INITIAL); }
  ;
