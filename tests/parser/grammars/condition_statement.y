/* Test-only: a statement that shows a condition, so that the condition
   rules can be tested before the statements that take them exist. IF
   followed by a condition; the sentence holds the condition's tree. */
%%
statement: RW_IF if-condition { $$ = $2; }
  ;
