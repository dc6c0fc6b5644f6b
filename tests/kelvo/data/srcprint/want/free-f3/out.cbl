       IDENTIFICATION DIVISION.
       PROGRAM-ID. F3.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A           PIC X(10).
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE A TO A. *> inline comment
           STOP RUN.
