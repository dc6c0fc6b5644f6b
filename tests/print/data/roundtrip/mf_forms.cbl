      * OPTIONS: -lang=mf
       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTMF.
       ENVIRONMENT DIVISION.
       CONFIGURATION SECTION.
       SPECIAL-NAMES.
           CONSOLE IS CRT
           CURSOR IS WS-CURSOR
           CRT STATUS IS WS-CRT.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT LS-FILE ASSIGN TO "LSFILE"
               ORGANIZATION IS LINE SEQUENTIAL
               LOCK MODE IS MANUAL WITH LOCK ON MULTIPLE RECORDS.
           SELECT IX-FILE ASSIGN TO "IXFILE"
               ORGANIZATION IS INDEXED ACCESS IS DYNAMIC
               RECORD KEY IS IX-KEY.
       DATA DIVISION.
       FILE SECTION.
       FD  LS-FILE.
       01  LS-REC                  PIC X(80).
       FD  IX-FILE.
       01  IX-REC.
           05  IX-KEY              PIC X(8).
           05  IX-DATA             PIC X(8).
       WORKING-STORAGE SECTION.
       01  WS-CURSOR               PIC 9(4).
       01  WS-CRT                  PIC X(3).
       01  WS-PTR                  POINTER.
       01  WS-X                    PIC X(10).
       01  WS-N                    PIC 9(4) COMP-5.
       01  WS-Y                    PIC 9(4) COMP-X.
       78  WS-CONST                VALUE 10.
       78  WS-MASK                 VALUE 12 AND 10 OR 1.
       78  WS-SUM                  VALUE WS-CONST + 2 * 3.
       78  WS-LEN                  VALUE LENGTH OF WS-X.
       LINKAGE SECTION.
       01  LK-X                    PIC X(10).
       PROCEDURE DIVISION.
       DECLARATIVES.
       LBL-SEC SECTION.
           USE AFTER STANDARD EXCEPTION PROCEDURE ON INPUT.
       LBL-PARA.
           CONTINUE.
       END DECLARATIVES.
       MAIN SECTION.
       MAIN-PARA.
           CALL "SUB" USING BY VALUE WS-N RETURNING ADDRESS OF LK-X
           CALL "SUB2" USING WS-X RETURNING INTO WS-N
           PERFORM UNTIL WS-N > 5
               ADD 1 TO WS-N
               IF WS-N = 3
                   EXIT PERFORM
               END-IF
           END-PERFORM
           PERFORM 2 TIMES
               EXIT PERFORM CYCLE
           END-PERFORM
           EVALUATE WS-N
               WHEN 1 WHEN 2
                   CONTINUE
               WHEN WS-CONST
                   DISPLAY "TEN"
           END-EVALUATE
           DISPLAY "HELLO" AT 0101
           DISPLAY (1, 1) ERASE
           DISPLAY (2, 5) WS-X WITH HIGHLIGHT
           ACCEPT WS-X FROM DATE YYYYMMDD
           ACCEPT WS-X FROM COMMAND-LINE
           DISPLAY "PATH" UPON ENVIRONMENT-NAME
           ACCEPT WS-X FROM ENVIRONMENT-VALUE
           CALL "SUB3" USING BY VALUE WS-N SIZE 2
           ACCEPT WS-X AT 0201
           OPEN EXTEND LS-FILE
           OPEN EXCLUSIVE I-O IX-FILE
           START IX-FILE FIRST KEY IS IX-KEY WITH SIZE 4
           START IX-FILE KEY >= IX-KEY WITH REVERSED ORDER
           READ LS-FILE WITH NO LOCK AT END CONTINUE END-READ
           UNLOCK LS-FILE
           CLOSE LS-FILE
           SET WS-PTR TO NULL
           MOVE LENGTH OF WS-X TO WS-N
           EXIT PARAGRAPH.
       SECOND-PARA.
           EXIT SECTION.
       LAST-PARA.
           GOBACK RETURNING WS-N.
       ENTRY-PARA.
           ENTRY "RTMF2" USING LK-X
           EXIT PROGRAM GIVING WS-N.
