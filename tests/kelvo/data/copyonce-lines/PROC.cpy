      * Statements of the procedure copybook.
           MOVE "ABC" TO WS-NAME.
           READ IX-FILE NEXT RECORD
               AT END MOVE "Y" TO WS-FLAG.
           IF WS-FLAG = "N"
               ADD 1 TO WS-TOTAL.
