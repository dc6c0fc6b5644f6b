/* The ENVIRONMENT DIVISION down to its paragraphs: the CONFIGURATION SECTION
   with SOURCE-COMPUTER, OBJECT-COMPUTER, SPECIAL-NAMES and REPOSITORY (any
   order, each once, assembled in a clause collector), and the names that
   SPECIAL-NAMES defines together with their uses. A division or section of
   which nothing is written leaves no node. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence QMK_PREC_NO_CONFIGURATION_HEADER
%precedence RW_CONFIGURATION
%%
environment-division: environment-division-header configuration-section input-output-section
    {
      $$ = QmkFrameNode(DIVISION_ENVIRONMENT, {&$1, &$2, &$3});
      QmkReduced($$);
    }
  ;

environment-division-header: %empty { $$ = new QmkNullExpr; }
  | RW_ENVIRONMENT_DIVISION SEP_DOT { $$ = new QmkExprOper(DIVISION_ENVIRONMENT_HEADER); }
  ;

/* A COPY marker after the paragraphs stays in the section (the precedence
   makes the parser shift it). */
configuration-section: configuration-section-header configuration-section-start configuration-paragraph-list
                       %prec QMK_PREC_NO_COPY_MARKER
    {
      // An absent header stays on the stack only: the section holds a copy.
      QmkExpr* header = N($1);
      const bool unowned = header && !header->Parent();
      $$ = QmkConfigurationSection(yyact);
      if (unowned) delete header;
    }
  ;

/* The header may also follow a COPY marker (the marker then stands in front
   of it, as written): the precedence takes the header as the section's own
   where it comes first. */
configuration-section-header: %empty %prec QMK_PREC_NO_CONFIGURATION_HEADER { $$ = new QmkNullExpr; }
  | RW_CONFIGURATION RW_SECTION SEP_DOT { $$ = new QmkExprOper(SECTION_CONFIGURATION_HEADER); }
  ;

configuration-section-start: %empty
    {
      QmkConfigSectionCollector.SetNode(new QmkExprOper(SECTION_CONFIGURATION));
      QmkTakeLeadingMarkers(QmkConfigSectionCollector, CS_UNINLINED_COPY);
      // A header that is absent goes in as a node of its own: a header found
      // later (after a COPY marker) replaces it, and the parser stack still
      // holds the value of the empty rule.
      QmkExpr* header = N($0);
      QmkConfigSectionCollector.SetClause(CS_HEADER, header && header->IsNull() ? new QmkNullExpr : header);
    }
  ;

configuration-paragraph-list: %empty
  | configuration-paragraph-list configuration-paragraph
  ;

configuration-paragraph: source-computer-paragraph { QmkStoreClause(yyact, QmkConfigSectionCollector, CS_SOURCE_COMPUTER, N($1)); }
  | object-computer-paragraph { QmkStoreClause(yyact, QmkConfigSectionCollector, CS_OBJECT_COMPUTER, N($1)); }
  | special-names-paragraph { QmkStoreClause(yyact, QmkConfigSectionCollector, CS_SPEC_NAMES, N($1)); }
  | repository-paragraph { QmkStoreClause(yyact, QmkConfigSectionCollector, CS_REPOSITORY, N($1)); }
  | RW_CONFIGURATION RW_SECTION SEP_DOT
    { QmkStoreClause(yyact, QmkConfigSectionCollector, CS_HEADER, new QmkExprOper(SECTION_CONFIGURATION_HEADER)); }
  | SEP_INLINED_COPY { QmkStoreMarker(yyact, QmkConfigSectionCollector, CS_UNINLINED_COPY, N($1)); }
  | SEP_UNINLINED_COPY { QmkStoreMarker(yyact, QmkConfigSectionCollector, CS_UNINLINED_COPY, N($1)); }
  /* A SOURCE-COMPUTER or OBJECT-COMPUTER paragraph abandoned here may have
     left the name lookup off (its computer-name is read as text): it is on
     again for what follows, the token the recovery holds included. */
  | error
    {
      P().nameLookup = 1;
      QMK_READ_LOOKAHEAD_AGAIN();
      QmkStoreClause(yyact, QmkConfigSectionCollector, CS_UNINLINED_COPY, QmkErrorRule(yyact));
    }
  ;

/* SOURCE-COMPUTER. [computer-name] [WITH DEBUGGING MODE].  The computer-name
   is text, not a name of the program: the marker after the period turns the
   name lookup off; the paragraph's reduction turns it on again. */
source-computer-paragraph: RW_SOURCE_COMPUTER SEP_DOT source-computer-name-start paragraph-copy-marker-list
                           optional-computer-name debugging-mode-phrase SEP_DOT
    {
      QMK_LEXER_SWITCH;
      P().nameLookup = 1;
      $$ = new QmkExprOper(PARA_SOURCE_COMPUTER, N($5), N($6));
    }
  ;

/* A COPY (or REPLACE) that brings the body of a SOURCE-COMPUTER or
   OBJECT-COMPUTER paragraph: the marker goes to the section's marker slot
   and takes the paragraph's header words in front of it, so that the
   section holds the text in the order written. */
paragraph-copy-marker-list: %empty
  | paragraph-copy-marker-list paragraph-copy-marker
  ;

paragraph-copy-marker: SEP_INLINED_COPY { QmkParagraphBodyMarker(yyact, N($1)); }
  | SEP_UNINLINED_COPY { QmkParagraphBodyMarker(yyact, N($1)); }
  ;

source-computer-name-start: %empty { QMK_LEXER_SWITCH; P().nameLookup = 0; }
  ;

optional-computer-name: %empty { $$ = new QmkNullExpr; }
  | computer-name { $$ = $1; }
  ;

computer-name: TK_CHAR_STRING { $$ = $1; }
  ;

/* From here on, source lines marked D are read as code. */
debugging-mode-phrase: %empty { $$ = new QmkNullExpr; }
  | optional-with RW_DEBUGGING RW_MODE
    {
      QMK_LEXER_SWITCH;
      P().lexer.debuggingMode = 1;
      $$ = new QmkExprOper(EX_CC_DEBUGGING_MODE);
    }
  ;

object-computer-paragraph: RW_OBJECT_COMPUTER SEP_DOT object-computer-name-start paragraph-copy-marker-list
                           computer-name object-computer-name-end object-computer-clause-list SEP_DOT
    { $$ = new QmkExprOper(PARA_OBJECT_COMPUTER, N($5), N($7)); }
  ;

object-computer-name-start: %empty { QMK_LEXER_SWITCH; P().nameLookup = 0; }
  ;

object-computer-name-end: %empty { QMK_LEXER_SWITCH; P().nameLookup = 1; }
  ;

object-computer-clause-list: %empty { $$ = new QmkNullExpr; }
  | object-computer-clause-list object-computer-clause { $$ = QmkListExpr(EX_CC_CLAUSE_LIST, N($1), N($2)); }
  ;

object-computer-clause: RW_MEMORY optional-size integer memory-size-unit
    { $$ = new QmkExprOper(EX_CC_MEMORY_SIZE, N($3), N($4)); }
  | optional-program optional-collating RW_SEQUENCE optional-is alphabet-name
    { $$ = new QmkExprOper(EX_CC_COLLATING_SEQUENCE, N($5)); }
  | RW_SEGMENT_LIMIT optional-is integer { $$ = new QmkExprOper(EX_CC_SEGMENT_LIMIT, N($3)); }
  ;

memory-size-unit: %empty { $$ = new QmkNullExpr; }
  | RW_WORDS { $$ = new QmkExprOper(EX_CC_WORDS); }
  | RW_CHARACTERS { $$ = new QmkExprOper(EX_CC_CHARACTERS); }
  | RW_MODULES { $$ = new QmkExprOper(EX_CC_MODULES); }
  ;

repository-paragraph: RW_REPOSITORY SEP_DOT repository-specifier-list SEP_DOT
    { $$ = new QmkExprOper(PARA_REPOSITORY, N($3)); }
  ;

repository-specifier-list: repository-specifier { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | repository-specifier-list repository-specifier { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

repository-specifier: RW_CLASS class-name-definition class-as-phrase
    { $$ = new QmkExprOper(EX_SPECIFIER_CLASS, N($2), N($3)); }
  | RW_PROPERTY class-name-definition property-as-phrase
    { $$ = new QmkExprOper(EX_SPECIFIER_PROPERTY, N($2), N($3)); }
  ;

class-as-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_AS literal { $$ = new QmkExprOper(EX_AS, N($2)); }
  ;

property-as-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_AS literal { $$ = new QmkExprOper(EX_AS, N($2)); }
  ;

/* SPECIAL-NAMES. The context keywords (SWITCH, TAB, FORMFEED, ...) are
   reserved words from the marker after the header up to the paragraph's end. */
special-names-paragraph: RW_SPECIAL_NAMES SEP_DOT empty-placeholder special-names-start special-names-clause-list
                         optional-period
    {
      $$ = QmkTakeEntry(yyact, QmkSpecialNamesCollector);
      P().lexer.contextKeywords = 0;
    }
  ;

empty-placeholder: %empty { $$ = new QmkNullExpr; }
  ;

special-names-start: %empty
    {
      QMK_LEXER_SWITCH;
      QmkSpecialNamesCollector.SetNode(new QmkExprOper(PARA_SPECIAL_NAMES));
      QmkSpecialNamesCollector.SetClause(SN_NOT_USED, N($0));
      P().lexer.contextKeywords = 1;
    }
  ;

special-names-clause-list: %empty
  | special-names-clause-list special-names-clause
  ;

special-names-clause: switch-name optional-mnemonic-definition switch-clause-start switch-status-list
    {
      QmkStoreListClause(yyact, QmkSpecialNamesCollector, SN_FUNC_SWITCH, SNX_FUNC_SWITCH_LIST,
                         QmkSubClauseCollector.TakeNode());
    }
  | device-name device-mnemonic-phrase { QmkDeviceClause(yyact, N($1), N($2)); }
  | RW_ALPHABET alphabet-name-definition optional-is alphabet-value
    {
      QmkStoreListClause(yyact, QmkSpecialNamesCollector, SN_ALPHABET, SNX_ALPHABET_LIST,
                         new QmkExprOper(SNX_ALPHABET, N($2), N($4)));
    }
  | RW_SYMBOLIC optional-characters symbolic-character-list optional-is-are integer-list symbolic-characters-in-phrase
    {
      QmkStoreListClause(yyact, QmkSpecialNamesCollector, SN_SYMB_CHARS, SNX_SYMB_CHARS_LIST,
                         new QmkExprOper(SNX_SYMB_CHARS, N($3), N($5), N($6)));
    }
  | RW_SYMBOLIC RW_CONSTANT symbolic-constant-list
    {
      QmkStoreListClause(yyact, QmkSpecialNamesCollector, SN_SYMBOLIC_CONSTANT, SNX_SYMBOLIC_CONSTANT_LIST,
                         new QmkExprOper(SNX_SYMBOLIC_CONSTANT, N($3)));
    }
  | RW_CLASS class-name-definition optional-is literal-range-list
    {
      QmkStoreListClause(yyact, QmkSpecialNamesCollector, SN_CLASS, SNX_CLASS_LIST,
                         new QmkExprOper(SNX_CLASS, N($2), N($4)));
    }
  | RW_CURRENCY optional-sign optional-is currency-sign-literal
    {
      // Only a clause that is stored sets the sign; a second one is refused.
      const QmkExpr* paragraph = QmkSpecialNamesCollector.Node();
      const bool stored = paragraph && QmkAbsent(paragraph->Args(SN_CURRENCY_SIGN));
      QmkExpr* clause = new QmkExprOper(SNX_CURRENCY_SIGN, N($4));
      QmkStoreClause(yyact, QmkSpecialNamesCollector, SN_CURRENCY_SIGN, clause);
      if (stored) QmkCurrencySignClause(clause);
    }
  | RW_DECIMAL_POINT optional-is RW_COMMA
    {
      /* The clause keeps its tokens, as every clause does: the paragraph is
         printed back with its clauses in the order written. */
      QMK_LEXER_SWITCH;
      P().lexer.decimalPoint = ',';
      QmkStoreClause(yyact, QmkSpecialNamesCollector, SN_DECIMAL_POINT, new QmkExprOper(SNX_DECIMAL_POINT));
    }
  | RW_NUMERIC RW_SIGN optional-is RW_TRAILING RW_SEPARATE
    {
      QmkStoreClause(yyact, QmkSpecialNamesCollector, SN_NUMERIC_SIGN, new QmkExprOper(SNX_NUMERIC_SIGN_IS_TS));
    }
  | RW_CALL_CONVENTION integer-literal optional-is mnemonic-name-definition
    {
      QmkStoreListClause(yyact, QmkSpecialNamesCollector, SN_CALL_CONVENTION, SNX_CALL_CONV_LIST,
                         new QmkExprOper(SNX_CALL_CONVENTION, N($2), N($4)));
    }
  | RW_CURSOR optional-is simple-data-name
    { QmkStoreClause(yyact, QmkSpecialNamesCollector, SN_CURSOR, new QmkExprOper(SNX_CURSOR, N($3))); }
  | RW_CRT RW_STATUS optional-is simple-data-name
    { QmkStoreClause(yyact, QmkSpecialNamesCollector, SN_CRT_STATUS, new QmkExprOper(SNX_CRT_STATUS, N($4))); }
  | SEP_INLINED_COPY { QmkStoreMarker(yyact, QmkSpecialNamesCollector, SN_UNINLINED_COPY, N($1)); }
  | SEP_UNINLINED_COPY { QmkStoreMarker(yyact, QmkSpecialNamesCollector, SN_UNINLINED_COPY, N($1)); }
  | error { QmkStoreClause(yyact, QmkSpecialNamesCollector, SN_UNINLINED_COPY, QmkErrorRule(yyact)); }
  ;

/* A switch clause: the switch and its mnemonic-name, then the ON and OFF
   STATUS phrases in either order, each once. */
switch-clause-start: %empty
    {
      QmkSubClauseCollector.SetNode(new QmkExprOper(SNX_FUNC_SWITCH));
      QmkSubClauseCollector.SetClause(SNX_FUNC_SWITCH__SW_IOF, N($-1));
      QmkSubClauseCollector.SetClause(SNX_FUNC_SWITCH__MNEM, N($0));
    }
  ;

switch-status-list: %empty
  | switch-status-list switch-status-phrase
  ;

switch-status-phrase: RW_ON optional-status optional-is switch-condition-name-definition
    {
      QmkStoreClause(yyact, QmkSubClauseCollector, SNX_FUNC_SWITCH__ON_STATUS,
                     new QmkExprOper(SNX_ON_STATUS, N($4)));
    }
  | RW_OFF optional-status optional-is switch-condition-name-definition
    {
      QmkStoreClause(yyact, QmkSubClauseCollector, SNX_FUNC_SWITCH__OFF_STATUS,
                     new QmkExprOper(SNX_OFF_STATUS, N($4)));
    }
  ;

switch-condition-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_SWITCH_COND_NAME, 0); }
  ;

optional-mnemonic-definition: %empty
  | mnemonic-name-definition { $$ = new QmkExprOper(SNX_IS, N($1)); }
  | RW_IS mnemonic-name-definition { $$ = new QmkExprOper(SNX_IS, N($2)); }
  ;

device-mnemonic-phrase: optional-is mnemonic-name-definition { $$ = new QmkExprOper(SNX_IS, N($2)); }
  | optional-is RW_CRT { $$ = new QmkExprOper(IOF_CRT); }
  ;

switch-name: RW_SWITCH_0 { $$ = new QmkExprOper(SW_SWITCH_0); }
  | RW_SWITCH_1 { $$ = new QmkExprOper(SW_SWITCH_1); }
  | RW_SWITCH_2 { $$ = new QmkExprOper(SW_SWITCH_2); }
  | RW_SWITCH_3 { $$ = new QmkExprOper(SW_SWITCH_3); }
  | RW_SWITCH_4 { $$ = new QmkExprOper(SW_SWITCH_4); }
  | RW_SWITCH_5 { $$ = new QmkExprOper(SW_SWITCH_5); }
  | RW_SWITCH_6 { $$ = new QmkExprOper(SW_SWITCH_6); }
  | RW_SWITCH_7 { $$ = new QmkExprOper(SW_SWITCH_7); }
  | RW_SWITCH_8 { $$ = new QmkExprOper(SW_SWITCH_8); }
  | RW_UPSI_0 { $$ = new QmkExprOper(SW_UPSI_0); }
  | RW_UPSI_1 { $$ = new QmkExprOper(SW_UPSI_1); }
  | RW_UPSI_2 { $$ = new QmkExprOper(SW_UPSI_2); }
  | RW_UPSI_3 { $$ = new QmkExprOper(SW_UPSI_3); }
  | RW_UPSI_4 { $$ = new QmkExprOper(SW_UPSI_4); }
  | RW_UPSI_5 { $$ = new QmkExprOper(SW_UPSI_5); }
  | RW_UPSI_6 { $$ = new QmkExprOper(SW_UPSI_6); }
  | RW_UPSI_7 { $$ = new QmkExprOper(SW_UPSI_7); }
  | RW_SWITCH TK_NONNUM_LIT { $$ = new QmkExprOper(SW_SWITCH, N($2)); }
  | RW_SWITCH integer { $$ = QmkSwitchNumber(yyact, &$2); }
  ;

device-name: RW_CONSOLE { $$ = new QmkExprOper(IOF_CONSOLE); }
  | RW_CRT { $$ = new QmkExprOper(IOF_CRT); }
  | RW_CRT_UNDER { $$ = new QmkExprOper(IOF_CRT_UNDER); }
  | RW_TAB { $$ = new QmkExprOper(IOF_TAB); }
  | RW_PRINTER { $$ = new QmkExprOper(IOF_PRINTER); }
  | RW_FORMFEED { $$ = new QmkExprOper(IOF_FORMFEED); }
  | RW_COMMAND_LINE { $$ = new QmkExprOper(IOF_COMMAND_LINE); }
  | RW_ARGUMENT_NUMBER { $$ = new QmkExprOper(IOF_ARG_NUMBER); }
  | RW_ARGUMENT_VALUE { $$ = new QmkExprOper(IOF_ARG_VALUE); }
  | RW_ENVIRONMENT_NAME { $$ = new QmkExprOper(IOF_ENV_NAME); }
  | RW_ENVIRONMENT_VALUE { $$ = new QmkExprOper(IOF_ENV_VALUE); }
  | RW_SYSIN { $$ = new QmkExprOper(IOF_SYSIN); }
  | RW_SYSIPT { $$ = new QmkExprOper(IOF_SYSIN); }
  | RW_SYSOUT { $$ = new QmkExprOper(IOF_SYSOUT); }
  | RW_SYSLIST { $$ = new QmkExprOper(IOF_SYSOUT); }
  | RW_SYSLST { $$ = new QmkExprOper(IOF_SYSOUT); }
  | RW_SYSPCH { $$ = new QmkExprOper(IOF_SYSPUNCH); }
  | RW_SYSPUNCH { $$ = new QmkExprOper(IOF_SYSPUNCH); }
  | RW_C01 { $$ = new QmkExprOper(IOF_C01); }
  | RW_C02 { $$ = new QmkExprOper(IOF_C02); }
  | RW_C03 { $$ = new QmkExprOper(IOF_C03); }
  | RW_C04 { $$ = new QmkExprOper(IOF_C04); }
  | RW_C05 { $$ = new QmkExprOper(IOF_C05); }
  | RW_C06 { $$ = new QmkExprOper(IOF_C06); }
  | RW_C07 { $$ = new QmkExprOper(IOF_C07); }
  | RW_C08 { $$ = new QmkExprOper(IOF_C08); }
  | RW_C09 { $$ = new QmkExprOper(IOF_C09); }
  | RW_C10 { $$ = new QmkExprOper(IOF_C010); }
  | RW_C11 { $$ = new QmkExprOper(IOF_C011); }
  | RW_C12 { $$ = new QmkExprOper(IOF_C012); }
  | RW_CSP { $$ = new QmkExprOper(IOF_CSP); }
  | RW_S01 { $$ = new QmkExprOper(IOF_S01); }
  | RW_S02 { $$ = new QmkExprOper(IOF_S02); }
  | RW_S03 { $$ = new QmkExprOper(IOF_S03); }
  | RW_S04 { $$ = new QmkExprOper(IOF_S04); }
  | RW_S05 { $$ = new QmkExprOper(IOF_S05); }
  ;

mnemonic-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_MNEMONIC_NAME, 0); }
  ;

/* A use of a mnemonic-name (a calling convention after CALL, ENTRY and the
   procedure division header); optional-mnemonic-name is empty otherwise. */
mnemonic-name: TK_USER_DEFD_WORD { $$ = QmkNewNamedObjUseForSte(E($1), QMK_CAT_MNEMONIC_NAME, @1); }
  ;

alphabet-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_ALPHABET_NAME, 0); }
  ;

alphabet-name: TK_USER_DEFD_WORD { $$ = QmkNewNamedObjUseForSte(E($1), QMK_CAT_ALPHABET_NAME, @1); }
  ;

alphabet-value: RW_STANDARD_1 { $$ = new QmkExprOper(SNX_STANDARD_1); }
  | RW_ASCII { $$ = new QmkExprOper(SNX_STANDARD_1); }
  | RW_STANDARD_2 { $$ = new QmkExprOper(SNX_STANDARD_2); }
  | RW_NATIVE { $$ = new QmkExprOper(SNX_NATIVE); }
  | RW_EBCDIC { $$ = new QmkExprOper(SNX_EBCDIC); }
  | literal-range-list { $$ = $1; }
  ;

literal-range-list: literal-range { $$ = QmkListExpr(SNX_ALPHA_RANGE_LIST, N($1), nullptr); }
  | literal-range-list literal-range { $$ = QmkListExpr(SNX_ALPHA_RANGE_LIST, N($1), N($2)); }
  ;

literal-range: literal thru literal { $$ = new QmkExprOper(EX_ALPH_LITER_RANGE, N($1), N($3)); }
  | also-literal-list { $$ = new QmkExprOper(EX_ALPH_LITER_RANGE, N($1), nullptr); }
  ;

also-literal-list: literal { $$ = QmkListExpr(EX_ALPH_ALSO_LIST, N($1), nullptr); }
  | also-literal-list RW_ALSO literal { $$ = QmkListExpr(EX_ALPH_ALSO_LIST, N($1), N($3)); }
  ;

symbolic-character-list: symbolic-character-definition { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | symbolic-character-list symbolic-character-definition { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

symbolic-character-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_SYMBOLIC_CHAR, 0); }
  ;

symbolic-characters-in-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_IN alphabet-name { $$ = new QmkExprOper(SNX_SYMB_CHARS_IN, N($2)); }
  ;

symbolic-character: UW_SYMBOLIC_CHAR { $$ = QmkNewNamedObjUseForSte(E($1), QMK_CAT_SYMBOLIC_CHAR, @1); }
  ;

symbolic-constant-list: symbolic-constant-entry { $$ = QmkListExpr(SNX_SYMB_CONST_LIST, N($1), nullptr); }
  | symbolic-constant-list symbolic-constant-entry { $$ = QmkListExpr(SNX_SYMB_CONST_LIST, N($1), N($2)); }
  ;

symbolic-constant-entry: symbolic-constant-definition RW_IS plain-literal
    { $$ = new QmkExprOper(SNX_SYMB_CONST, N($1), N($3)); }
  ;

symbolic-constant-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_SYMBOLIC_CONSTANT, 0); }
  ;

symbolic-constant: UW_SYMBOLIC_CONSTANT
    { $$ = QmkNewNamedObjUseForSte(E($1), QMK_CAT_SYMBOLIC_CONSTANT, @1); }
  ;

class-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_CLASS_NAME, 0); }
  ;

currency-sign-literal: plain-literal { $$ = $1; }
  ;

optional-sign: %empty
  | RW_SIGN
  ;
