       IDENTIFICATION DIVISION.
       PROGRAM-ID. FREE1.
      * a comment in free format
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A           PIC X(10).
       01  B           PIC X(10).
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE A TO B.
           STOP RUN.
