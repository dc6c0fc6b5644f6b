       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTREFU.
      * CICS options that the parse refuses (one that the command does
      * not take, one given twice, one that it does not know) are kept
      * where they were written.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A                     PIC X(10).
       01  B                     PIC X(10).
       01  WS-RESP               PIC S9(8) COMP.
       PROCEDURE DIVISION.
       PARA-1.
           EXEC CICS WRITEQ TS QUEUE('Q') FROM(A) INTO(B) END-EXEC.
           EXEC CICS SEND TEXT FROM(A) INTO(B) END-EXEC.
           EXEC CICS
                RETURN TRANSID('T1')
                       COMMAREA(A)
                       TRANSID('T2')
           END-EXEC.
           IF WS-RESP NOT = 0
              EXEC CICS SYNCPOINT ROLLBACK END-EXEC
           END-IF
           STOP RUN.
