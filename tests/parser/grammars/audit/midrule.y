/* A mid-rule action. */
%%
statement: RW_MOVE { (void)0; } TK_USER_DEFD_WORD ;
