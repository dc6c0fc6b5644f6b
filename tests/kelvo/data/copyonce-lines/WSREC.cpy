      * Items of the record copybook.
       01  WS-NAME             PIC X(10).
       01  WS-TOTAL            PIC 9(5).
       01  WS-FLAG             PIC X VALUE "N".
       01  WS-BIN              PIC 9(4) COMP.
