       IDENTIFICATION DIVISION.
       PROGRAM-ID. SPAN.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A           PIC X(10).
       01  B           PIC X(10).
       01  C           PIC X(10).
       PROCEDURE DIVISION.
       MAIN-PARA.
           REPLACE ==MSG-ONE MSG-TWO== BY ==C==.
           DISPLAY MSG-ONE
      *    between the words
               MSG-TWO.
           REPLACE OFF.
      * === Enter copylib ./SPAN.cpy ===
           DISPLAY 
      *    between the words
                   A B.
      * === Exit copylib ./SPAN.cpy ===
           STOP RUN.
