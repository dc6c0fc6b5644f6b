       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTERRL.
      * Text that does not parse is kept as written and where it was
      * written: an unknown CICS command nested in IF statements, and an
      * EVALUATE whose subject does not parse, with the statements that
      * stand between the phrases it skips.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-PROGRAM-NAME       PIC X(8).
       01  WS-RESP               PIC S9(8) COMP.
       01  WS-STATUS             PIC S9(8) COMP.
       PROCEDURE DIVISION.
       P1.
           IF WS-RESP = 0
              IF WS-STATUS = 0
                 EXEC CICS INQUIRE PROGRAM(WS-PROGRAM-NAME)
                      STATUS(WS-STATUS)
                      NOHANDLE
                 END-EXEC
              END-IF
           END-IF.
           EVALUATE FUNCTION ACOS(0)
           WHEN 1.57076 THRU 1.57082
                          PERFORM P2
           WHEN OTHER
                          PERFORM P3.
       P2.
           EXIT.
       P3.
           STOP RUN.
