       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTCICS.
      * EXEC CICS commands: handlers, ASSIGN, the time, maps, a file
      * read, written and browsed, program control and a syncpoint,
      * some written over several lines, with EXEC SQL blocks beside
      * them.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-MAP-AREA             PIC X(200).
       01  WS-REC.
           05  WS-KEY              PIC X(8).
           05  WS-DATA             PIC X(72).
       01  WS-RESP                 PIC S9(8) COMP.
       01  WS-RESP2                PIC S9(8) COMP.
       01  WS-LEN                  PIC S9(4) COMP.
       01  WS-COMM                 PIC X(100).
       01  WS-USER                 PIC X(8).
       01  WS-SYS                  PIC X(4).
       01  WS-TIME                 PIC S9(15) COMP-3.
       01  WS-DATE                 PIC X(10).
       01  WS-CLOCK                PIC X(8).
       01  WS-AID                  PIC X.
           EXEC SQL BEGIN DECLARE SECTION END-EXEC.
       01  H-KEY                   PIC X(8).
       01  H-NAME                  PIC X(30).
           EXEC SQL END DECLARE SECTION END-EXEC.
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE EIBAID TO WS-AID.
           EXEC CICS HANDLE CONDITION
                MAPFAIL(MAP-FAIL)
                NOTFND(NOT-FOUND)
                ERROR
           END-EXEC.
      * AID keys, with and without a paragraph.
           EXEC CICS HANDLE AID
                PF3(END-PARA) CLEAR(END-PARA) ANYKEY
           END-EXEC.
           EXEC CICS HANDLE ABEND LABEL(ABEND-PARA) END-EXEC.
           EXEC CICS IGNORE CONDITION LENGERR DUPREC END-EXEC.
           EXEC CICS ASSIGN USERID(WS-USER) SYSID(WS-SYS) END-EXEC.
           EXEC CICS ASKTIME ABSTIME(WS-TIME) END-EXEC.
           EXEC CICS FORMATTIME ABSTIME(WS-TIME)
                YYYYMMDD(WS-DATE) DATESEP('-')
                TIME(WS-CLOCK) TIMESEP
           END-EXEC.
           EXEC CICS RECEIVE MAP('CICMAP1') MAPSET('CICSET')
                INTO(WS-MAP-AREA) RESP(WS-RESP)
           END-EXEC.
           EXEC CICS SEND MAP('CICMAP1') MAPSET('CICSET')
                FROM(WS-MAP-AREA) ERASE CURSOR
           END-EXEC.
           EXEC SQL SELECT NAME INTO :H-NAME FROM CUST
                WHERE ID = :H-KEY
           END-EXEC.
           EXEC CICS READ FILE('CUSTFILE') INTO(WS-REC)
      * a comment among the options
                RIDFLD(WS-KEY) UPDATE RESP(WS-RESP) RESP2(WS-RESP2)
           END-EXEC.
           EXEC CICS REWRITE FILE('CUSTFILE') FROM(WS-REC)
                LENGTH(LENGTH OF WS-REC)
           END-EXEC.
           EXEC CICS WRITE FILE('CUSTFILE') FROM(WS-REC)
                RIDFLD(WS-KEY) NOHANDLE END-EXEC.
           EXEC CICS DELETE DATASET('CUSTFILE') RIDFLD(WS-KEY)
                RESP(WS-RESP) END-EXEC.
           EXEC CICS STARTBR FILE('CUSTFILE') RIDFLD(WS-KEY) GTEQ
           END-EXEC.
           EXEC CICS READNEXT FILE('CUSTFILE') INTO(WS-REC)
                RIDFLD(WS-KEY) LENGTH(WS-LEN) END-EXEC.
           EXEC CICS ENDBR FILE('CUSTFILE') END-EXEC.
           EXEC SQL COMMIT END-EXEC.
           EXEC CICS LINK PROGRAM('SUBPGM') COMMAREA(WS-COMM)
                LENGTH(100) END-EXEC.
           EXEC CICS SYNCPOINT END-EXEC.
           IF WS-RESP NOT = 0
               EXEC CICS XCTL PROGRAM('NEXTPGM') COMMAREA(WS-COMM)
               END-EXEC
           END-IF.
       END-PARA.
           EXEC CICS RETURN TRANSID('CIC1') COMMAREA(WS-COMM)
                LENGTH(LENGTH OF WS-COMM) END-EXEC.
       MAP-FAIL.
           EXEC CICS SEND TEXT FROM(WS-DATA) ERASE FREEKB END-EXEC.
       NOT-FOUND.
           EXEC CICS RETURN END-EXEC.
       ABEND-PARA.
           EXEC CICS ABEND ABCODE('RTAB') NODUMP END-EXEC.
