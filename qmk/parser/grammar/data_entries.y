/* Data description entries and their clauses. Each entry is collected clause
   by clause (any order, each once) and then placed into the record hierarchy
   by its level number (QmkParserImpl::ProcessDataEntry), which also turns 78
   and 88 entries and VALUE clauses into their final shapes. The same entries
   make the record descriptions of FD and SD entries and of the storage and
   linkage sections. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
/* A COPY marker after the entries is one more entry (the precedence makes
   the parser shift it). */
record-description-entries: data-description-entry-list %prec QMK_PREC_NO_COPY_MARKER
    {
      P().ProcessDataEntry(0, nullptr, 1);
      QmkExpr* entries = P().TakePendingEntries();
      $$ = entries ? entries : new QmkNullExpr;
    }
  ;

data-description-entry-list: %empty
  | data-description-entry-list data-description-entry
  ;

data-description-entry: integer-literal copy-before-name data-name-or-filler data-entry-start data-clause-list SEP_DOT
    { QmkPlaceDataEntry(yyact, N($1)); }
  | SEP_INLINED_COPY
    {
      QmkDistributeNow(yyact, N($1));
      P().ProcessDataEntry(99, N($1), DECL_DD);
    }
  | SEP_UNINLINED_COPY { QmkDataListItem(yyact, N($1)); }
  | error { QmkDataListItem(yyact, QmkErrorRule(yyact)); }
  ;

/* A COPY marker right after the level number stands before the name. */
copy-before-name: %empty %prec QMK_PREC_NO_COPY_MARKER
  | SEP_INLINED_COPY { $$ = $1; }
  | SEP_UNINLINED_COPY { $$ = $1; }
  ;

data-name-or-filler: %empty { $$ = new QmkNullExpr; }
  | RW_FILLER { $$ = new QmkExprOper(EX_FILLER); }
  | data-name-definition { $$ = $1; }
  ;

data-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_DATA_NAME, 1); }
  | UW_CONSTANT_NAME
    {
      QmkParserImpl::ParserError(MSG_WARN, "Double definition of 78-level constant. Second definition is ignored.");
      $$ = QmkDefineWord($1, QMK_CAT_CONSTANT_NAME, 1);
    }
  ;

/* The entry's node, with the level number, a COPY marker in front of the
   name and the name, before the clauses are read. */
data-entry-start: %empty
    {
      if (QmkExpr* level = N($-2)) P().QmkCheckLevelNumber(level);
      const bool wang = QmkHasDialect(P().dialects, QMK_DIALECT_WANG);
      QmkDataEntryCollector.SetNode(new QmkExprOper(wang ? DECL_DD_ENTRY_WANG_DISPLAY : DECL_DD_ENTRY));
      QmkDataEntryCollector.SetClause(DD_LEVEL, N($-2));
      QmkDataEntryCollector.SetClause(DD_COPY_BEF_NAME, N($-1));
      QmkDataEntryCollector.SetClause(DD_DATA_NAME, N($0));
    }
  ;

data-clause-list: %empty
  | data-clause-list data-clause
  ;

data-clause: RW_REDEFINES preceding-data-name
    { QmkStoreClause(yyact, QmkDataEntryCollector, DD_REDEFINES, new QmkExprOper(DX_REDEFINES, N($2))); }
  | RW_RENAMES renames-range
    { QmkStoreClause(yyact, QmkDataEntryCollector, DD_RENAMES, new QmkExprOper(DX_RENAMES, N($2))); }
  | optional-is RW_EXTERNAL { QmkStoreClause(yyact, QmkDataEntryCollector, DD_EXTERNAL, new QmkExprOper(DX_EXTERNAL)); }
  | optional-is RW_GLOBAL { QmkStoreClause(yyact, QmkDataEntryCollector, DD_GLOBAL, new QmkExprOper(DX_GLOBAL)); }
  | picture-keyword optional-is picture-string
    { QmkStoreClause(yyact, QmkDataEntryCollector, DD_PICTURE, new QmkExprOper(DX_PICTURE, N($3))); }
  | usage-is usage-keyword
    { QmkStoreClause(yyact, QmkDataEntryCollector, DD_USAGE, new QmkExprOper(DX_USAGE, N($2))); }
  | RW_OCCURS optional-integer-range optional-times depending-on-phrase occurs-key-list indexed-by-phrase
    {
      QmkStoreClause(yyact, QmkDataEntryCollector, DD_OCCURS,
                     new QmkExprOper(DX_OCCURS, N($2), N($4), N($5), N($6), nullptr));
    }
  | sign-is sign-position sign-separate-phrase
    { QmkStoreClause(yyact, QmkDataEntryCollector, DD_SIGN, new QmkExprOper(DX_SIGN, N($2), N($3))); }
  | sync-keyword sync-direction
    { QmkStoreClause(yyact, QmkDataEntryCollector, DD_SYNCHRONIZED, new QmkExprOper(DX_SYNCHRONIZED, N($2))); }
  | justified-keyword optional-right
    { QmkStoreClause(yyact, QmkDataEntryCollector, DD_JUSTIFIED, new QmkExprOper(DX_JUSTIFIED)); }
  | RW_BLANK optional-when zero-keyword
    { QmkStoreClause(yyact, QmkDataEntryCollector, DD_BWZ, new QmkExprOper(DX_BWZ)); }
  | value-keyword value-range-list when-false-phrase
    { QmkStoreClause(yyact, QmkDataEntryCollector, DD_VALUE, new QmkExprOper(EX_COND_VALUE, N($2), N($3))); }
  | SEP_INLINED_COPY { QmkStoreMarker(yyact, QmkDataEntryCollector, DD_UNINLINED_COPY, N($1)); }
  | SEP_UNINLINED_COPY { QmkStoreMarker(yyact, QmkDataEntryCollector, DD_UNINLINED_COPY, N($1)); }
  | error { QmkStoreClause(yyact, QmkDataEntryCollector, DD_UNINLINED_COPY, QmkErrorRule(yyact)); }
  ;

renames-range: preceding-data-name { $$ = new QmkExprOper(EX_RENAMES_THRU, N($1), nullptr); }
  | preceding-data-name thru preceding-data-name { $$ = new QmkExprOper(EX_RENAMES_THRU, N($1), N($3)); }
  ;

picture-keyword: RW_PIC
  | RW_PICTURE
  ;

picture-string: TK_PIC_CHAR_STRING { $$ = $1; }
  ;

usage-is: %empty
  | RW_USAGE optional-is
  ;

usage-keyword: RW_DISPLAY { $$ = new QmkExprOper(DU_DISPLAY); }
  | RW_COMPUTATIONAL { $$ = QmkUsageNode(RW_COMP); }
  | RW_COMP { $$ = QmkUsageNode(RW_COMP); }
  | RW_COMPUTATIONAL_0 { $$ = new QmkExprOper(DU_COMP_0); }
  | RW_COMP_0 { $$ = new QmkExprOper(DU_COMP_0); }
  | RW_COMPUTATIONAL_1 { $$ = QmkUsageNode(RW_COMP_1); }
  | RW_COMP_1 { $$ = QmkUsageNode(RW_COMP_1); }
  | RW_COMPUTATIONAL_2 { $$ = QmkUsageNode(RW_COMP_2); }
  | RW_COMP_2 { $$ = QmkUsageNode(RW_COMP_2); }
  | RW_COMPUTATIONAL_3 { $$ = new QmkExprOper(DU_COMP_3); }
  | RW_COMP_3 { $$ = new QmkExprOper(DU_COMP_3); }
  | RW_COMPUTATIONAL_4 { $$ = new QmkExprOper(DU_COMP_4); }
  | RW_COMP_4 { $$ = new QmkExprOper(DU_COMP_4); }
  | RW_COMPUTATIONAL_5 { $$ = new QmkExprOper(DU_COMP_5); }
  | RW_COMP_5 { $$ = new QmkExprOper(DU_COMP_5); }
  | RW_COMPUTATIONAL_6 { $$ = new QmkExprOper(DU_COMP_6); }
  | RW_COMP_6 { $$ = new QmkExprOper(DU_COMP_6); }
  | RW_COMPUTATIONAL_X { $$ = new QmkExprOper(DU_COMP_X); }
  | RW_COMP_X { $$ = new QmkExprOper(DU_COMP_X); }
  | RW_BINARY { $$ = new QmkExprOper(DU_BINARY); }
  | RW_PACKED_DECIMAL { $$ = new QmkExprOper(DU_PACKED_DECIMAL); }
  | RW_BIT { $$ = new QmkExprOper(DU_BIT); }
  | RW_INDEX { $$ = new QmkExprOper(DU_INDEX); }
  | RW_DISPLAY_1 { $$ = new QmkExprOper(DU_DISPLAY_1); }
  | RW_POINTER { $$ = new QmkExprOper(DU_POINTER); }
  | RW_PROCEDURE_POINTER { $$ = new QmkExprOper(DU_PROC_POINTER); }
  ;

occurs-key-list: %empty { $$ = new QmkNullExpr; }
  | occurs-key-list occurs-key-phrase { $$ = QmkListExpr(DX_OCCURS_KEY_LIST, N($1), N($2)); }
  ;

occurs-key-phrase: key-order optional-key optional-is data-name-list
    { $$ = new QmkExprOper(DX_OCCURS_KEY, N($1), N($4)); }
  ;

indexed-by-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_INDEXED optional-by index-name-list { $$ = new QmkExprOper(DX_INDEXED_BY, N($3)); }
  ;

index-name-list: index-name-definition { $$ = QmkListExpr(DX_INDEX_DEFS_LIST, N($1), nullptr); }
  | index-name-list index-name-definition { $$ = QmkListExpr(DX_INDEX_DEFS_LIST, N($1), N($2)); }
  ;

index-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_INDEX_NAME, 1); }
  ;

sign-is: %empty
  | RW_SIGN optional-is
  ;

sign-position: RW_LEADING { $$ = new QmkExprOper(DX_SIGN_LEADING); }
  | RW_TRAILING { $$ = new QmkExprOper(DX_SIGN_TRAILING); }
  ;

sign-separate-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_SEPARATE optional-character { $$ = new QmkExprOper(DX_SIGN_SEPARATE); }
  ;

sync-keyword: RW_SYNC
  | RW_SYNCHRONIZED
  ;

sync-direction: %empty { $$ = new QmkNullExpr; }
  | RW_LEFT { $$ = new QmkExprOper(DX_SYNC_LEFT); }
  | RW_RIGHT { $$ = new QmkExprOper(DX_SYNC_RIGHT); }
  ;

justified-keyword: RW_JUST
  | RW_JUSTIFIED
  ;

optional-right: %empty
  | RW_RIGHT
  ;

optional-when: %empty
  | RW_WHEN
  ;

zero-keyword: RW_ZERO
  | RW_ZEROS
  | RW_ZEROES
  ;

value-keyword: RW_VALUE optional-is
  | RW_VALUES optional-are
  ;

value-range-list: value-range { $$ = QmkListExpr(EX_VALUE_RANGE_LIST, N($1), nullptr); }
  | value-range-list value-range { $$ = QmkListExpr(EX_VALUE_RANGE_LIST, N($1), N($2)); }
  ;

value-range: value-expression { $$ = new QmkExprOper(EX_VALUE_RANGE, N($1), nullptr); }
  | value-expression thru literal { $$ = new QmkExprOper(EX_VALUE_RANGE, N($1), N($3)); }
  ;

/* Value expressions have one level of operators, applied left to right;
   AND and OR are bitwise here. */
value-expression: value-term { $$ = $1; }
  | value-expression OP_PLUS value-term { $$ = QmkListExpr(AR_ADD, N($1), N($3)); }
  | value-expression OP_MINUS value-term { $$ = QmkListExpr(AR_SUB, N($1), N($3)); }
  | value-expression OP_MUL value-term { $$ = QmkListExpr(AR_MUL, N($1), N($3)); }
  | value-expression OP_DIV value-term { $$ = QmkListExpr(AR_DIV, N($1), N($3)); }
  | value-expression RW_AND value-term { $$ = QmkListExpr(BIT_AND, N($1), N($3)); }
  | value-expression RW_OR value-term { $$ = QmkListExpr(BIT_OR, N($1), N($3)); }
  ;

value-term: literal { $$ = $1; }
  | simple-data-name
    {
      QmkParserImpl::ParserError(MSG_WARN, "Undefined 78-level constant");
      $$ = $1;
    }
  | RW_NEXT { $$ = new QmkExprOper(EX_VAL_NEXT); }
  | RW_START optional-of identifier { $$ = new QmkExprOper(EX_VAL_START_OF, N($3)); }
  | RW_LENGTH optional-of identifier { $$ = new QmkExprOper(EX_VAL_LENGTH_OF, N($3)); }
  ;

when-false-phrase: %empty { $$ = new QmkNullExpr; }
  | optional-when optional-set optional-to RW_FALSE literal { $$ = new QmkExprOper(EX_VALUE_WHEN_FALSE, N($5)); }
  ;

optional-set: %empty
  | RW_SET
  ;
