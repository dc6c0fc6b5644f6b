/* EXEC blocks: EXEC subsystem ... END-EXEC, wherever a statement can stand
   and among the data description entries. An SQL block holds one SQL
   statement (sql-statement); the CICS block is an alternative of exec-block
   of its own, with the CICS command grammar (cics_commands.y). The text of
   a block of any other subsystem is set aside by the lexer and kept as lines
   of words.

   The blocks confirm a trial. No SQL rule does, and a trial that ran on
   past END-EXEC would read the COBOL after the block without the lexer
   switches that the grammar's markers set (they do nothing during a trial),
   and across END PROGRAM into the next program. The text of another
   subsystem's block waits in the parser's pending list from the time the
   lexer reads it: a trial that read a second block ahead would give the
   first block the text of both. */
%code top {
#include "qmk/parser/grammar/sql_support.h"
}
/* EXEC starts a statement: after a statement sequence it continues the
   sequence, like every statement verb (see stmt_core.y). */
%precedence RW_EXEC
%%
statement: exec-block { $$ = $1; }
  ;

data-description-entry: exec-block optional-period { QmkExecBlockEntry(yyact, N($1)); }
  ;

exec-block: RW_EXEC TK_SQL sql-statement RW_END_EXEC
    {
      QMK_VALIDATING;
      $$ = new QmkExprOper(STMT_EXEC_SQL, N($3));
    }
  | RW_EXEC RW_END_EXEC
    {
      QMK_VALIDATING;
      $$ = QmkExecStatement(yyact);
    }
  ;
