/* A reduce/reduce conflict that the conflict table does not list. */
%%
statement: move_form | copy_form ;
move_form: RW_MOVE TK_USER_DEFD_WORD ;
copy_form: RW_MOVE TK_USER_DEFD_WORD ;
