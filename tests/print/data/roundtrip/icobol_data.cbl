       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTDATA.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IX-FILE ASSIGN TO DISK WS-NAME
               ORGANIZATION IS INDEXED
               ACCESS MODE IS SEQUENTIAL
               RECORD KEY IS IX-KEY
               ALTERNATE RECORD KEY IS IX-ALT ORDER BY ALPHABETIC-UPPER
                   SUPPRESS WHEN SPACES VALUES ARE DESCENDING
                   WITH DUPLICATES
               FILE STATUS IS WS-STAT.
           SELECT LS-FILE ASSIGN TO PRINT "LSFILE"
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  IX-FILE
           RECORD IS VARYING IN SIZE FROM 10 TO 80 CHARACTERS
               DEPENDING ON WS-LEN.
       01  IX-REC.
           05  IX-KEY              PIC X(8).
           05  IX-ALT              PIC X(8).
           05  IX-DATA             PIC X(64).
       FD  LS-FILE.
       01  LS-REC                  PIC X(80).
       WORKING-STORAGE SECTION.
       01  WS-NAME                 PIC X(30) VALUE "IXFILE".
       01  WS-STAT                 PIC XX.
       01  WS-LEN                  PIC 9(4) COMP.
       01  WS-CNT                  PIC 9(4) COMP VALUE 3.
       01  WS-TAB.
           05  WS-ELT OCCURS 1 TO 20 TIMES DEPENDING ON WS-CNT
                   INDEXED BY WS-I WS-J.
               10  WS-E1           PIC X(4) VALUE ALL "*".
               10  WS-E2           PIC S9(4)V9(2) COMP-3.
       01  WS-ED                   PIC ZZ,ZZ9.99-.
       01  WS-EDIT                 PIC $$$,$$9.99CR.
       01  WS-LIT                  PIC X(40) VALUE "A LONG LITERAL THAT
      -    "IS CONTINUED".
       01  WS-HEX                  PIC X(2) VALUE X"0D0A".
       01  WS-Q                    PIC X VALUE QUOTE.
       01  WS-H                    PIC X VALUE HIGH-VALUES.
       01  WS-FLAGS.
           05  WS-FLAG             PIC 9 VALUE 0.
               88  FLAG-ON         VALUE 1.
               88  FLAG-OFF        VALUE 0 THRU 0.
       PROCEDURE DIVISION.
       MAIN-PARA.
           OPEN INPUT IX-FILE OUTPUT LS-FILE
           MOVE WS-E1(WS-I) TO LS-REC(1:4)
           MOVE WS-E2(WS-J + 1) TO WS-ED
           MOVE ALL "-" TO LS-REC
           WRITE LS-REC AFTER ADVANCING PAGE
           CLOSE IX-FILE LS-FILE
           STOP RUN.
