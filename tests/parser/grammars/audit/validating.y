/* A rule that the conflict table lists as validating but that is not
   marked, and a marked rule that the table does not list. */
%%
sentence: marker TK_USER_DEFD_WORD other ;
marker: %empty ;
other: %empty { QMK_VALIDATING; } ;
