/* A lexer-switching marker that is reduced only after the next token is read. */
%%
statement: RW_MOVE marker TK_USER_DEFD_WORD | RW_MOVE SEP_DOT ;
marker: %empty { QMK_LEXER_SWITCH; } ;
