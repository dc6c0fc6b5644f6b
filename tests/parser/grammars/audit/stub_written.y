/* A stub whose grammar has been written while its stub row stayed. */
%%
section: RW_FILE optional-part SEP_DOT ;
optional-part: %empty | TK_USER_DEFD_WORD ;
