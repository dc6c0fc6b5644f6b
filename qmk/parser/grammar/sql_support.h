// What the actions of the EXEC blocks and the embedded SQL grammar share:
// the EXEC statements, the names that SQL takes from the COBOL program (host
// variables, WHENEVER procedures) and the few SQL nodes an action assembles.
#pragma once

#include "qmk/parser/grammar/grammar_support.h"

// EXEC ... END-EXEC of a subsystem that is not parsed: the statement built
// from the text the lexer set aside, the reduction's tokens placed, and the
// word EXEC (with what stands in front of it) moved in front of the
// subsystem word.
QmkExpr* QmkExecStatement(QmkGrammarAction& yyact);
// An EXEC block among data description entries: the open records are
// closed, an SQL block or one of another subsystem becomes its
// in-data-division operation (a CICS block stays as it is), and it follows
// the records of the section.
void QmkExecBlockEntry(QmkGrammarAction& yyact, QmkExpr* block);

// A NAME_USE of the program's symbol-table element named by an SQL
// identifier (added when the program has none); the identifier's leaf is
// deleted.
QmkExpr* QmkSqlNameUse(QmkGrammarValue* ident);
// A host variable: SQL_HOST_VAR_REF over a data-name use of the names (an
// SQL_VAR_NAME_LIST, the item last), the reduction's tokens placed. The colon
// (with what stands in front of it) is the reference's own, in front of the
// name use: a conversion that replaces the use keeps it.
QmkExpr* QmkSqlHostVariable(QmkGrammarAction& yyact, QmkExpr* names);
// The procedure of WHENEVER ... GO TO or PERFORM: a procedure-name use of
// the name (a NAME_USE).
QmkExpr* QmkSqlProcedure(QmkExpr* name);
// A comparison of the operation code that sql-comparison-operator carries.
QmkExpr* QmkSqlComparison(const QmkGrammarValue& code, QmkExpr* left, QmkExpr* right);
// A row of VALUES: a row constructor as it is, a single value wrapped in one.
QmkExpr* QmkSqlValuesRow(QmkExpr* row);
