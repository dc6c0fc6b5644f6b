       IDENTIFICATION DIVISION.
       PROGRAM-ID. F1.
       AUTHOR. SOMEBODY
                   WHO WROTE THIS.
      * star comment
      / slash comment
      D DISPLAY "DEBUG LINE".
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A           PIC X(10).
       01  B           PIC X(10).
       01  LONGLIT                        PIC X(100) 
           VALUE
             "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF
      -    "GHIJKLMNOPQRSTUVWXYZ".
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE A TO B.
           MOVE B TO A.
           MOVE "CONTINUED                                              
      -         "       LITERAL"
                     TO A.
           STOP RUN.
