       IDENTIFICATION DIVISION.
       PROGRAM-ID. SHVIEW.
      * A READING AND A VIEW OF ITS GROUP WITH A BAND CONDITION; A
      * COUNTER WITH A SECOND NAME (RENAMES)
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-READ.
           05  WS-READING    PIC S9(3)V9.
           05  WS-UNIT       PIC X VALUE "C".
       01  WS-VIEW REDEFINES WS-READ.
           05  WS-BAND       PIC S9(3)V9.
               88  BAND-COLD VALUE -99.9 THRU 4.0.
           05  FILLER        PIC X.
       01  WS-COUNTS.
           05  WS-COUNT      PIC S9(3) VALUE -3.
           05  WS-TAG        PIC X(2) VALUE "CT".
       66  WS-TALLY RENAMES WS-COUNT.
       01  WS-SHOW           PIC -ZZ9.9.
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE -21.5 TO WS-READING.
           PERFORM SHOW-BAND.
           MOVE 12.5 TO WS-READING.
           PERFORM SHOW-BAND.
           SUBTRACT 4 FROM WS-COUNT.
           DISPLAY "TALLY " WS-TALLY " " WS-TAG.
           ADD 10 TO WS-TALLY.
           DISPLAY "COUNT " WS-COUNT.
           STOP RUN.
       SHOW-BAND.
           MOVE WS-BAND TO WS-SHOW.
           IF BAND-COLD
               DISPLAY WS-SHOW " COLD"
           ELSE
               DISPLAY WS-SHOW " WARM"
           END-IF.
