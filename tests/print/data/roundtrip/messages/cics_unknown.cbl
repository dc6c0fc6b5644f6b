       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTCICSX.
      * A CICS command this converter does not know is kept as it was
      * written; the commands around it parse as usual.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-REC                  PIC X(80).
       01  WS-RESP                 PIC S9(8) COMP.
       PROCEDURE DIVISION.
       MAIN-PARA.
           EXEC CICS INQUIRE FILE('CUSTFILE')
                OPENSTATUS(WS-RESP)
           END-EXEC.
           EXEC CICS READ FILE('CUSTFILE') INTO(WS-REC) END-EXEC.
           EXEC CICS RETURN END-EXEC.
