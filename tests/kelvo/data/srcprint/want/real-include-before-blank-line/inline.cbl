       IDENTIFICATION DIVISION.
       PROGRAM-ID. INCT.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
      * === Enter copylib ./CPYA.cpy ===
       01  A-REC.
           05 A-FLD                   PIC X(4).
      * === Exit copylib ./CPYA.cpy ===

       01 X PIC X.
       PROCEDURE DIVISION.
           DISPLAY A-FLD X.
           STOP RUN.
