/* An empty stub that takes part in a conflict its row does not count. */
%%
entries: %empty | entries entry ;
entry: TK_USER_DEFD_WORD | stub-part TK_USER_DEFD_WORD SEP_DOT ;
stub-part: %empty ;
