       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTREFN.
      * A reference modification inside a CICS option's parentheses, and
      * a national literal.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-REC                PIC X(80).
       01  W-NAT PIC N(5) VALUE N"ABCDE".
       01  W-BIN PIC S9(4) VALUE +4 COMP-5.
       PROCEDURE DIVISION.
       P1.
           EXEC CICS READ FILE('F') INTO(WS-REC(1:10)) END-EXEC.
           DISPLAY W-BIN.
           EXEC CICS RETURN END-EXEC.
