           MOVE SOURCE-A TO TARGET-B.
           ADD 1 TO COUNTER GIVING TOTAL.
      * a comment line inside the copybook
           DISPLAY "OLD" "KEEP".
