       IDENTIFICATION DIVISION.
       PROGRAM-ID. F4.
       AUTHOR. ME.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A           PIC X(10).
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE A TO A.
           STOP RUN.
