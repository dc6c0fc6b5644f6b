       IDENTIFICATION DIVISION.
       PROGRAM-ID. SHARED.
      * ELEMENTS OF A TABLE OF SIGNED NUMBERS PASSED TO A CALLED PROGRAM
      * BESIDE THEIR TABLE, AND TWICE BY SUBSCRIPTS THAT NAME ONE ELEMENT
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-QUEUES.
           05  WS-QLEN       PIC S9(3) OCCURS 3.
       01  WS-TOTAL          PIC S9(4) VALUE 0.
       01  I                 PIC 9 VALUE 2.
       01  J                 PIC 9 VALUE 2.
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE 4 TO WS-QLEN (1).
           MOVE -7 TO WS-QLEN (2).
           MOVE 2 TO WS-QLEN (3).
           CALL "SHJOIN" USING WS-QLEN (2) WS-QUEUES WS-TOTAL.
           DISPLAY "QUEUE 2 " WS-QLEN (2) " ALL " WS-TOTAL.
           CALL "SHPAIR" USING WS-QLEN (I) WS-QLEN (J).
           DISPLAY "PAIR " WS-QLEN (2).
           MOVE 1 TO J.
           CALL "SHPAIR" USING WS-QLEN (I) WS-QLEN (J).
           DISPLAY "PAIR " WS-QLEN (1) " " WS-QLEN (2).
           CALL "SHPAIR" USING WS-QLEN (I) WS-QLEN (I + 1).
           DISPLAY "NEXT " WS-QLEN (2) " " WS-QLEN (3).
           IF WS-QLEN (I) > WS-QLEN (J)
               DISPLAY "GREATER " WS-QLEN (I) " " WS-QLEN (J)
           END-IF.
           ADD WS-QLEN (J) TO WS-QLEN (I).
           MOVE WS-QLEN (I) TO WS-QLEN (J).
           DISPLAY "SUMS " WS-QLEN (1) " " WS-QLEN (2).
           STOP RUN.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. SHJOIN.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-I              PIC 9.
       LINKAGE SECTION.
       01  LK-LEN            PIC S9(3).
       01  LK-QUEUES.
           05  LK-QLEN       PIC S9(3) OCCURS 3.
       01  LK-TOTAL          PIC S9(4).
       PROCEDURE DIVISION USING LK-LEN LK-QUEUES LK-TOTAL.
       JOIN-PARA.
           ADD 1 TO LK-LEN.
           MOVE 0 TO LK-TOTAL.
           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 3
               ADD LK-QLEN (WS-I) TO LK-TOTAL
           END-PERFORM.
           EXIT PROGRAM.
       END PROGRAM SHJOIN.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. SHPAIR.
       DATA DIVISION.
       LINKAGE SECTION.
       01  LK-A              PIC S9(3).
       01  LK-B              PIC S9(3).
       PROCEDURE DIVISION USING LK-A LK-B.
       PAIR-PARA.
           ADD 10 TO LK-A.
           ADD 1 TO LK-B.
           EXIT PROGRAM.
       END PROGRAM SHPAIR.
       END PROGRAM SHARED.
