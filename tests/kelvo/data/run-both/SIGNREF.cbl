       IDENTIFICATION DIVISION.
       PROGRAM-ID. SIGNREF.
      * SIGNED NUMBERS ON BOTH SIDES OF AN ARITHMETIC STATEMENT THROUGH
      * SUBSCRIPTS THAT NAME ONE ELEMENT, AND READ AND WRITTEN THROUGH
      * REFERENCE MODIFICATIONS THAT COVER THEIR SIGN BYTES; ELEMENTS
      * WHOSE SUBSCRIPT THE STATEMENT WRITES FIRST, TABLES OF ONE NAME
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-TAB.
           05  T             PIC S9(3) OCCURS 3.
       01  I                 PIC 9 VALUE 2.
       01  J                 PIC 9 VALUE 2.
       01  S-ITEM            PIC S9(3) VALUE -123.
       01  L-ITEM            PIC S9(3) SIGN LEADING VALUE -45.
       01  P-ITEM            PIC S9(4) VALUE 1234.
       01  X                 PIC X(4).
       01  N                 PIC 9 VALUE 3.
       01  K                 PIC 9 VALUE 2.
       01  G-ONE.
           05  AMT           PIC S9(3)V99 OCCURS 2.
       01  G-TWO.
           05  AMT           PIC S9(5) OCCURS 2.
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE 4 TO T (1).
           MOVE -7 TO T (2).
           MOVE 2 TO T (3).
           ADD T (I) TO T (J).
           DISPLAY "ADD " T (2).
           SUBTRACT T (I) FROM T (J) GIVING T (3).
           DISPLAY "SUBTRACT " T (2) " " T (3).
           MULTIPLY T (I) BY T (J).
           DISPLAY "MULTIPLY " T (2).
           DIVIDE T (J) INTO T (I) ROUNDED
               ON SIZE ERROR DISPLAY "SIZE"
           END-DIVIDE.
           DISPLAY "DIVIDE " T (2).
           MOVE 3 TO J.
           ADD T (I) TO T (J).
           DISPLAY "OTHER " T (2) " " T (3).
           MOVE S-ITEM (3:1) TO X.
           DISPLAY "SIGN BYTE " X.
           MOVE S-ITEM (1:3) TO X.
           DISPLAY "ALL BYTES " X.
           MOVE P-ITEM (1:4) TO X.
           DISPLAY "POSITIVE " X.
           DISPLAY "LEADING " L-ITEM (1:1) " AT N " S-ITEM (N:1).
           IF S-ITEM (3:1) = "L"
               DISPLAY "IS L"
           ELSE
               DISPLAY "NOT L " S-ITEM (3:1)
           END-IF.
           MOVE S-ITEM (2:2) TO P-ITEM (3:2).
           DISPLAY "PART " P-ITEM.
           ADD 1 TO S-ITEM.
           MOVE S-ITEM (3:1) TO X.
           DISPLAY "AFTER ADD " X " " S-ITEM.
           MOVE 5 TO S-ITEM.
           DISPLAY "AFTER MOVE " S-ITEM (1:3) " " S-ITEM.
           MOVE "12R" TO S-ITEM (1:3).
           DISPLAY "WRITTEN " S-ITEM.
           MOVE 1 TO I.
           ADD 1 TO I T (I).
           DISPLAY "SUBSCRIPT " I " " T (1) " " T (2).
           MOVE 1.25 TO AMT OF G-ONE (1).
           MOVE 2.5 TO AMT OF G-ONE (2).
           MOVE 4321 TO AMT OF G-TWO (1).
           MOVE 1234 TO AMT OF G-TWO (2).
           MOVE 1 TO I J.
           ADD AMT OF G-ONE (K) TO AMT OF G-ONE (I) AMT OF G-ONE (J).
           ADD AMT OF G-TWO (K) TO AMT OF G-TWO (I) AMT OF G-TWO (J).
           DISPLAY "ONE NAME " AMT OF G-ONE (1) " " AMT OF G-TWO (1).
           STOP RUN.
