           END-IF
