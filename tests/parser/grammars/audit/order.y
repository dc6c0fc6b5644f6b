/* A reduce/reduce conflict whose table lists the later rule first. */
%%
statement: name_a SEP_DOT | name_b SEP_DOT RW_TO ;
name_a: TK_USER_DEFD_WORD ;
name_b: TK_USER_DEFD_WORD ;
