/* Optional words and small keyword categories: each builds no node; the
   words' tokens travel with the position bookkeeping to the neighbouring
   slots. */
%%
optional-is: %empty
  | RW_IS
  ;

optional-program: %empty
  | RW_PROGRAM
  ;

optional-period: %empty
  | SEP_DOT
  ;
