       IDENTIFICATION DIVISION.
       PROGRAM-ID. P.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A                              PIC X(10).
       01  B                              PIC X(10).
       01  C                              PIC X(10).
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE A
      *   comment inside statement
           TO B.
      *   comment between statements
           MOVE B TO C
      *   comment before period
           .
           STOP RUN.
