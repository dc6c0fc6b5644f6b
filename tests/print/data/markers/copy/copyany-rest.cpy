      * THE REST OF A MOVE STATEMENT
               WS-C.
