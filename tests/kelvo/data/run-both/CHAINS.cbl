       IDENTIFICATION DIVISION.
       PROGRAM-ID. CHAINS.
      * A SIGNED NUMBER USED AS A SUBSCRIPT AND A POSITION IN RECEIVING
      * ITEMS (ALSO WITH + AND -), MOVED INTO IN PART, AND HANDED ON FROM
      * STATEMENT TO STATEMENT, ALSO FROM A MOVE CORRESPONDING
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A                 PIC S9(3).
       01  B                 PIC S9(5).
       01  T.
           05  TX            PIC X OCCURS 9 VALUE ".".
       01  W                 PIC X(9).
       01  NT.
           05  NX            PIC 9 OCCURS 9 VALUE 0.
       01  GA.
           05  AMT           PIC 9(3) VALUE 5.
       01  GB.
           05  AMT           PIC S9(3).
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE -4 TO A.
           COMPUTE A = A + 7.
           DISPLAY "A " A.
           MOVE 5 TO A.
           MOVE "X" TO TX (A - 1).
           MOVE "Y" TO TX (A + 1).
           MOVE TX (A - 1) TO TX (A + 3).
           DISPLAY "T " T.
           MOVE 2 TO A.
           MOVE "ABCDEFGHI" TO W.
           MOVE "*" TO W (A : 1).
           MOVE "#" TO W (A + 3 : A).
           MOVE W (A : A) TO W (A + 5 : A).
           DISPLAY "W " W.
           MOVE -12 TO A.
           MOVE A TO A.
           COMPUTE A = A * A - A.
           MOVE "Z" TO TX (A - 150).
           DISPLAY "A " A " T " T.
           MOVE 1 TO A
           COMPUTE A = A + 1
           COMPUTE A = A * 3
           MOVE A TO B
           COMPUTE A = B - 10
           DISPLAY "A " A " B " B.
           MOVE -123 TO A.
           MOVE "9" TO A (1:1).
           MOVE "8" TO A (2:1).
           DISPLAY "A " A.
           MOVE 3 TO A.
           MOVE A TO TX (A) TX (A + 1).
           COMPUTE NX (A - 2) = A.
           COMPUTE NX (A + 2) NX (A) = A + 1.
           DISPLAY "T " T " NT " NT.
           MOVE CORRESPONDING GA TO GB.
           COMPUTE AMT OF GB = AMT OF GB + 1.
           DISPLAY "AMT " AMT OF GB.
           STOP RUN.
