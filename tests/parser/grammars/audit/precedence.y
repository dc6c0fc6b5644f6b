/* A listed conflict point that precedence resolves silently. */
%left RW_TO
%%
expression: expression RW_TO expression | TK_USER_DEFD_WORD ;
