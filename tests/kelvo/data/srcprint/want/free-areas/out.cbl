       IDENTIFICATION DIVISION.
       PROGRAM-ID. AREAS.
       AUTHOR. SOMEBODY
                  WHO WROTE THIS.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A           PIC X(10).
       01  B           PIC X(10).
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE A TO
           B.
           MOVE
           A TO B.
      D   DISPLAY A.
           STOP RUN.
