       01  ITEM-REC.
           05  ITEM-KEY     PIC X(8).
           05  ITEM-QTY     PIC 9(5) VALUE ZERO.
           05  ITEM-NAME    PIC X(20) VALUE "OLD".
           05  ITEM         PIC X.
